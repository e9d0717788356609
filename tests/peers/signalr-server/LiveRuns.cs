using System.Text.Json.Nodes;
using Microsoft.AspNetCore.SignalR;

namespace Qv.SignalrPeer;

// The runs of the live test hub and the scripted class that plays them. One lock guards all run state, since
// hub methods, the class's moves and auto steps run concurrently. Events of a run go out one after another in
// the order they were made; a hub command returns only once its events are out, so the host sees them before
// the command's completion, as with the demo backend.
internal sealed class LiveRuns(IHubContext<LiveTestHub> hub, RunClock clock, ILogger<LiveRuns> log)
{
    // The class joins shortly after the first Host has been answered, one student at a time.
    private const int FirstJoinMs = 50;
    private const int JoinStepMs = 20;
    // After a question opens, students answer in script order, this far apart.
    private const int AnswerStepMs = 30;
    // A resumed run gives the class a moment before the next automatic step.
    private const long ResumeGraceMs = 2000;

    private readonly Lock _gate = new();
    private readonly Dictionary<string, LiveRun> _runs = [];
    private readonly Dictionary<string, Task> _outbox = [];
    private readonly Dictionary<string, CancellationTokenSource> _autoTimers = [];
    private int _created;

    public static string GroupOf(string runId) => "run:" + runId;

    private long Now() => clock.GetUtcNow().ToUnixTimeMilliseconds();

    public string Create(string owner)
    {
        lock (_gate)
        {
            var number = ++_created;
            var run = new LiveRun($"peer-run-{number}", owner, number, Now());
            _runs.Add(run.Id, run);
            _outbox.Add(run.Id, Task.CompletedTask);
            return run.Id;
        }
    }

    public JsonObject? Describe(string runId)
    {
        lock (_gate)
        {
            if (!_runs.TryGetValue(runId, out var r))
                return null;
            return new JsonObject { ["phase"] = r.Phase, ["questionIndex"] = r.Current, ["hosts"] = r.Hosts.Count };
        }
    }

    // Throws the hub error that refuses this user as host of this run.
    public void CheckHost(string user, string runId)
    {
        lock (_gate)
            Owned(user, runId);
    }

    public JsonObject Host(string connectionId, string runId)
    {
        lock (_gate)
        {
            var r = _runs[runId];
            r.Hosts.Add(connectionId);
            var snapshot = r.SnapshotJson(Now());
            if (!r.ClassInvited)
            {
                r.ClassInvited = true;
                var joins = ScriptedTest.Students.Select((s, i) =>
                    (i == 0 ? FirstJoinMs : JoinStepMs, (Action<LiveRun>)(run => Join(run, s.Id))));
                _ = Play(runId, joins.ToList());
            }
            return snapshot;
        }
    }

    public void Disconnected(string connectionId)
    {
        lock (_gate)
        {
            foreach (var r in _runs.Values)
                r.Hosts.Remove(connectionId);
        }
    }

    public Task ShowQuestion(string user, string runId, int index) => Command(user, runId, r =>
    {
        if (index != r.Current + 1 || index >= ScriptedTest.Questions.Length || r.State == QuestionState.Open)
            throw new HubException($"Question {(long)index + 1} cannot be shown now.");
        OpenQuestion(r, index);
    });

    public Task Lock(string user, string runId) => Command(user, runId, r =>
    {
        if (r.State != QuestionState.Open)
            throw new HubException("No open question to lock.");
        LockQuestion(r);
    });

    public Task Reveal(string user, string runId) => Command(user, runId, r =>
    {
        if (r.State is not (QuestionState.Open or QuestionState.Locked))
            throw new HubException("No question to reveal.");
        RevealQuestion(r);
    });

    public Task Finish(string user, string runId) => Command(user, runId, r => EndRun(r, RunStatus.Finished));

    public Task Cancel(string user, string runId) => Command(user, runId, r => EndRun(r, RunStatus.Cancelled));

    public Task PauseAuto(string user, string runId) => Command(user, runId, r => SetAutoPaused(r, true));

    public Task ResumeAuto(string user, string runId) => Command(user, runId, r => SetAutoPaused(r, false));

    private LiveRun Owned(string user, string runId)
    {
        if (!_runs.TryGetValue(runId, out var r))
            throw new HubException($"No run with id {runId}.");
        if (r.Owner != user)
            throw new HubException("Only the teacher who started this run may host it.");
        return r;
    }

    private Task Command(string user, string runId, Action<LiveRun> act)
    {
        lock (_gate)
        {
            var r = Owned(user, runId);
            if (!r.IsLive)
                throw new HubException("This run has ended.");
            act(r);
            return _outbox[r.Id];
        }
    }

    private void Emit(LiveRun r, string name, JsonObject payload)
    {
        payload["serverNow"] = Now();
        _outbox[r.Id] = Send(_outbox[r.Id], GroupOf(r.Id), name, payload);
    }

    private async Task Send(Task previous, string group, string name, JsonObject payload)
    {
        await previous;
        try
        {
            await hub.Clients.Group(group).SendAsync(name, payload);
        }
        catch (Exception e)
        {
            log.LogWarning(e, "Sending {Name} to {Group} failed", name, group);
        }
    }

    // Runs the steps one after another, each after its delay, under the lock; stops when the run is gone.
    private async Task Play(string runId, IReadOnlyList<(int DelayMs, Action<LiveRun> Step)> steps)
    {
        foreach (var (delayMs, step) in steps)
        {
            await Task.Delay(delayMs);
            lock (_gate)
            {
                if (!_runs.TryGetValue(runId, out var r))
                    return;
                try
                {
                    step(r);
                }
                catch (Exception e)
                {
                    log.LogWarning(e, "A scripted step of {Run} failed", runId);
                }
            }
        }
    }

    private void Join(LiveRun r, string studentId)
    {
        if (!r.IsLive || r.Joined.Contains(studentId))
            return;
        r.Joined.Add(studentId);
        Emit(r, "lobby", r.LobbyJson());
    }

    private void Answer(LiveRun r, int index, ScriptedAnswer given)
    {
        // Late answers are lost, as are those of students who have not joined.
        if (r.State != QuestionState.Open || r.Current != index || !r.Joined.Contains(given.StudentId) ||
            r.Answers[index].ContainsKey(given.StudentId))
            return;
        r.Answers[index][given.StudentId] = LiveRun.Score(ScriptedTest.Questions[index], given);
        Emit(r, "answered", r.AnsweredJson());
    }

    private void OpenQuestion(LiveRun r, int index)
    {
        var now = Now();
        r.Status = RunStatus.Running;
        r.Current = index;
        r.Asked.Add(index);
        r.State = QuestionState.Open;
        r.OpenedAt = now;
        r.Deadline = now + LiveRun.TimeLimitMs;
        r.RevealedAt = 0;
        r.AutoFloorAt = 0;
        Emit(r, "question", r.QuestionJson(now));
        Emit(r, "answered", r.AnsweredJson());
        var answers = ScriptedTest.Questions[index].Answers
            .Select(a => (AnswerStepMs, (Action<LiveRun>)(run => Answer(run, index, a))));
        _ = Play(r.Id, answers.ToList());
        UpdateAuto(r);
    }

    private void LockQuestion(LiveRun r)
    {
        r.State = QuestionState.Locked;
        Emit(r, "locked", new JsonObject { ["questionId"] = r.Question!.Id });
        UpdateAuto(r);
    }

    private void RevealQuestion(LiveRun r)
    {
        if (r.State == QuestionState.Open)
            LockQuestion(r);
        r.State = QuestionState.Revealed;
        r.RevealedAt = Now();
        r.AutoFloorAt = 0;
        Emit(r, "revealed", r.RevealedJson());
        UpdateAuto(r);
    }

    private void EndRun(LiveRun r, RunStatus status)
    {
        if (r.State == QuestionState.Open)
            r.State = QuestionState.Locked;
        r.Status = status;
        r.FinishedAt = Now();
        r.AutoNext = null;
        r.AutoNextAt = 0;
        StopAutoTimer(r.Id);
        Emit(r, status == RunStatus.Finished ? "finished" : "cancelled",
            status == RunStatus.Finished ? r.ResultsJson() : []);
    }

    private void SetAutoPaused(LiveRun r, bool paused)
    {
        if (r.AutoPaused != paused)
        {
            r.AutoPaused = paused;
            if (!paused)
                r.AutoFloorAt = Now() + ResumeGraceMs;
        }
        // Told even when nothing changed: the host asked and waits for the answer.
        UpdateAuto(r, announce: true);
    }

    // The next automatic step, its time and its timer; the host hears of every change.
    private void UpdateAuto(LiveRun r, bool announce = false)
    {
        string? next = null;
        long nextAt = 0;
        if (r.IsLive)
        {
            switch (r.State)
            {
                case QuestionState.Open:
                case QuestionState.Locked:
                    next = "reveal";
                    nextAt = r.Deadline + LiveRun.AutoRevealDelayMs;
                    break;
                case QuestionState.Revealed:
                    next = r.Current + 1 < ScriptedTest.Questions.Length ? "next" : "finish";
                    nextAt = r.RevealedAt + LiveRun.RevealSeconds * 1000L;
                    break;
            }
            if (next is not null)
                nextAt = Math.Max(nextAt, r.AutoFloorAt);
        }

        var before = r.AutoJson().ToJsonString();
        r.AutoNext = next;
        r.AutoNextAt = nextAt;
        if (!r.IsLive)
            return;
        StopAutoTimer(r.Id);
        if (next is not null && !r.AutoPaused)
            StartAutoTimer(r.Id, Math.Max(0, nextAt - Now()));
        if (announce || r.AutoJson().ToJsonString() != before)
            Emit(r, "auto", r.AutoJson());
    }

    private void StopAutoTimer(string runId)
    {
        if (_autoTimers.Remove(runId, out var timer))
            timer.Cancel();
    }

    private void StartAutoTimer(string runId, long delayMs)
    {
        var timer = new CancellationTokenSource();
        _autoTimers[runId] = timer;
        _ = Task.Delay(TimeSpan.FromMilliseconds(delayMs), timer.Token).ContinueWith(t =>
        {
            if (t.IsCanceled)
                return;
            lock (_gate)
            {
                if (!_autoTimers.TryGetValue(runId, out var current) || current != timer)
                    return;
                _autoTimers.Remove(runId);
                AutoStep(_runs[runId]);
            }
        }, TaskScheduler.Default);
    }

    private void AutoStep(LiveRun r)
    {
        if (!r.IsLive || r.AutoPaused || r.AutoNext is null)
            return;
        if (Now() < r.AutoNextAt)
        {
            StartAutoTimer(r.Id, r.AutoNextAt - Now());
            return;
        }
        switch (r.AutoNext)
        {
            case "reveal":
                RevealQuestion(r);
                break;
            case "next":
                OpenQuestion(r, r.Current + 1);
                break;
            case "finish":
                EndRun(r, RunStatus.Finished);
                break;
        }
    }
}
