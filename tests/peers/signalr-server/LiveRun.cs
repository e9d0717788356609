using System.Globalization;
using System.Text.Json.Nodes;

namespace Qv.SignalrPeer;

internal enum RunStatus { Lobby, Running, Finished, Cancelled }

internal enum QuestionState { None, Open, Locked, Revealed }

internal sealed record RunAnswer(string[] OptionIds, double? Numeric, long ElapsedMs, bool Correct, int Points);

// The state of one run and the payloads the host is sent, in the demo backend's shapes and key names. Not
// thread-safe: LiveRuns guards every run with its lock.
internal sealed class LiveRun(string id, string owner, int runNumber, long startedAt)
{
    public const long TimeLimitMs = ScriptedTest.SecondsPerQuestion * 1000L;
    public const long AutoRevealDelayMs = 2000;
    public const int RevealSeconds = 8;

    public string Id { get; } = id;
    public string Owner { get; } = owner;
    public int RunNumber { get; } = runNumber;
    public long StartedAt { get; } = startedAt;
    public long FinishedAt { get; set; }
    public RunStatus Status { get; set; } = RunStatus.Lobby;
    public List<string> Joined { get; } = [];
    public int Current { get; set; } = -1;
    public QuestionState State { get; set; } = QuestionState.None;
    public long OpenedAt { get; set; }
    public long Deadline { get; set; }
    public long RevealedAt { get; set; }
    public List<Dictionary<string, RunAnswer>> Answers { get; } =
        ScriptedTest.Questions.Select(_ => new Dictionary<string, RunAnswer>()).ToList();
    public List<int> Asked { get; } = [];
    public HashSet<string> Hosts { get; } = [];
    public bool ClassInvited { get; set; }

    // Auto mode is on for every run but starts paused, so a run only moves by itself once a test resumes it.
    public bool AutoPaused { get; set; } = true;
    public string? AutoNext { get; set; }
    public long AutoNextAt { get; set; }
    public long AutoFloorAt { get; set; }

    public bool IsLive => Status is RunStatus.Lobby or RunStatus.Running;
    public ScriptedQuestion? Question => Current >= 0 ? ScriptedTest.Questions[Current] : null;

    public string Phase => Status switch
    {
        RunStatus.Finished => "finished",
        RunStatus.Cancelled => "cancelled",
        _ => State switch
        {
            QuestionState.Open => "question",
            QuestionState.Locked => "locked",
            QuestionState.Revealed => "revealed",
            _ => "lobby",
        },
    };

    public static string Name(string studentId) =>
        ScriptedTest.Students.First(s => s.Id == studentId).Name;

    public static RunAnswer Score(ScriptedQuestion q, ScriptedAnswer given)
    {
        bool correct;
        if (q.IsNumeric)
        {
            correct = given.Numeric is { } n && q.CorrectNumeric is { } right && Math.Abs(n - right) <= 1e-9;
        }
        else
        {
            var picked = given.OptionIds.Distinct().Order(StringComparer.Ordinal).ToArray();
            correct = picked.Length > 0 && picked.SequenceEqual(q.CorrectOptionIds.Order(StringComparer.Ordinal));
        }
        var points = 0;
        if (correct)
        {
            // Right answers earn 500 to 1000 points: the faster, the more.
            var share = Math.Clamp((double)given.ElapsedMs / TimeLimitMs, 0.0, 1.0);
            points = (int)Math.Round(1000.0 * (1.0 - share / 2.0), MidpointRounding.AwayFromZero);
        }
        return new RunAnswer(q.IsNumeric ? [] : given.OptionIds.Distinct().ToArray(), q.IsNumeric ? given.Numeric : null,
            given.ElapsedMs, correct, points);
    }

    private static string StatusText(RunStatus s) => s switch
    {
        RunStatus.Lobby => "LOBBY",
        RunStatus.Running => "RUNNING",
        RunStatus.Finished => "FINISHED",
        _ => "CANCELLED",
    };

    private static JsonNode? IsoOrNull(long ms) =>
        ms <= 0 ? null
            : DateTimeOffset.FromUnixTimeMilliseconds(ms).UtcDateTime
                .ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'", CultureInfo.InvariantCulture);

    private static JsonArray Strings(IEnumerable<string> values) => new(values.Select(v => (JsonNode?)v).ToArray());

    public JsonObject SessionJson() => new()
    {
        ["id"] = Id,
        ["testId"] = ScriptedTest.TestId,
        ["title"] = ScriptedTest.Title,
        ["status"] = StatusText(Status),
        ["startedAt"] = IsoOrNull(StartedAt),
        ["finishedAt"] = IsoOrNull(FinishedAt),
        ["batchNames"] = Strings([ScriptedTest.BatchName]),
        ["invited"] = ScriptedTest.Students.Length,
        ["joined"] = Joined.Count,
        ["averagePercent"] = Status == RunStatus.Finished ? ResultsJson()["averagePercent"]?.DeepClone() : null,
        ["questionCount"] = ScriptedTest.Questions.Length,
        ["secondsPerQuestion"] = ScriptedTest.SecondsPerQuestion,
        ["runNumber"] = RunNumber,
        ["hostName"] = Owner,
        ["wholeCourse"] = false,
    };

    public JsonObject LobbyJson() => new()
    {
        ["invited"] = ScriptedTest.Students.Length,
        ["joined"] = Joined.Count,
        ["joinedNames"] = Strings(Joined.Select(Name)),
        ["notJoinedNames"] = Strings(ScriptedTest.Students.Where(s => !Joined.Contains(s.Id)).Select(s => s.Name)),
    };

    public JsonObject QuestionJson(long now)
    {
        var q = Question!;
        return new JsonObject
        {
            ["index"] = Current,
            ["total"] = ScriptedTest.Questions.Length,
            ["questionId"] = q.Id,
            ["text"] = q.Text,
            ["type"] = q.Type,
            ["options"] = new JsonArray(q.Options.Select(o => (JsonNode)new JsonObject { ["id"] = o.Id, ["text"] = o.Text }).ToArray()),
            ["timeLimitMs"] = TimeLimitMs,
            ["serverStartTs"] = OpenedAt,
            ["deadlineTs"] = Deadline,
            ["mediaKind"] = null,
            ["mediaUrl"] = null,
            ["passage"] = null,
            ["serverNow"] = now,
        };
    }

    public JsonObject AnsweredJson()
    {
        var count = Current >= 0 ? Answers[Current].Count : 0;
        return new JsonObject
        {
            ["questionId"] = Question?.Id ?? "",
            ["count"] = count,
            ["of"] = Math.Max(count, Joined.Count),
        };
    }

    public JsonObject RevealedJson()
    {
        var q = Question!;
        var given = Answers[Current];
        var list = new JsonArray();
        int right = 0, wrong = 0, none = 0;
        foreach (var (sid, a) in given.OrderBy(p => p.Value.ElapsedMs).ThenBy(p => p.Key, StringComparer.Ordinal))
        {
            if (a.Correct) right++; else wrong++;
            list.Add(new JsonObject
            {
                ["studentId"] = sid,
                ["name"] = Name(sid),
                ["optionIds"] = Strings(a.OptionIds),
                ["numeric"] = a.Numeric,
                ["correct"] = a.Correct,
                ["points"] = a.Points,
            });
        }
        foreach (var sid in Joined.Where(s => !given.ContainsKey(s)))
        {
            none++;
            list.Add(new JsonObject
            {
                ["studentId"] = sid,
                ["name"] = Name(sid),
                ["optionIds"] = new JsonArray(),
                ["numeric"] = null,
                ["correct"] = false,
                ["points"] = 0,
            });
        }
        return new JsonObject
        {
            ["questionId"] = q.Id,
            ["correctOptionIds"] = Strings(q.CorrectOptionIds),
            ["correctNumeric"] = q.CorrectNumeric,
            ["correctCount"] = right,
            ["wrongCount"] = wrong,
            ["noAnswerCount"] = none,
            ["answers"] = list,
        };
    }

    public JsonObject AutoJson() => new()
    {
        ["autoReveal"] = true,
        ["autoNext"] = true,
        ["revealSeconds"] = RevealSeconds,
        ["autoStartSeconds"] = 0,
        ["paused"] = AutoPaused,
        ["next"] = AutoNext,
        ["nextAt"] = AutoNext is null || AutoNextAt <= 0 || AutoPaused ? null : AutoNextAt,
    };

    private sealed record Standing(string StudentId, string Name)
    {
        public int Points { get; set; }
        public int Correct { get; set; }
        public int Answered { get; set; }
        public long TotalMs { get; set; }
        public int BestStreak { get; set; }
    }

    private List<Standing> Standings()
    {
        var table = new List<Standing>();
        foreach (var sid in Joined)
        {
            var s = new Standing(sid, Name(sid));
            var streak = 0;
            foreach (var index in Asked)
            {
                if (!Answers[index].TryGetValue(sid, out var a))
                {
                    streak = 0;
                    continue;
                }
                s.Answered++;
                s.TotalMs += a.ElapsedMs;
                s.Points += a.Points;
                if (a.Correct)
                {
                    s.Correct++;
                    s.BestStreak = Math.Max(s.BestStreak, ++streak);
                }
                else
                {
                    streak = 0;
                }
            }
            table.Add(s);
        }
        return table
            .OrderByDescending(s => s.Points)
            .ThenByDescending(s => s.Correct)
            .ThenBy(s => s.TotalMs)
            .ThenBy(s => s.Name, StringComparer.Ordinal)
            .ToList();
    }

    // Leaderboard, awards, average and per-question figures over the questions asked.
    public JsonObject ResultsJson()
    {
        var table = Status == RunStatus.Cancelled ? [] : Standings();
        var leaderboard = new JsonArray();
        var rank = 0;
        for (var i = 0; i < table.Count; i++)
        {
            var s = table[i];
            // Equal points, right answers and time share a rank.
            if (i == 0 || s.Points != table[i - 1].Points || s.Correct != table[i - 1].Correct ||
                s.TotalMs != table[i - 1].TotalMs)
                rank = i + 1;
            var badge = s.Points > 0 && rank <= 3 ? rank switch { 1 => "GOLD", 2 => "SILVER", _ => "BRONZE" } : "NONE";
            leaderboard.Add(new JsonObject
            {
                ["rank"] = rank,
                ["studentId"] = s.StudentId,
                ["name"] = s.Name,
                ["points"] = s.Points,
                ["correct"] = s.Correct,
                ["answered"] = s.Answered,
                ["totalMs"] = s.TotalMs,
                ["badge"] = badge,
            });
        }

        // Fastest: lowest average answer time among those with at least one right answer.
        Standing? fastest = null, streak = null;
        foreach (var s in table)
        {
            if (s.Correct > 0 && s.Answered > 0 &&
                (fastest is null || s.TotalMs * fastest.Answered < fastest.TotalMs * s.Answered))
                fastest = s;
            if (s.BestStreak > 0 && (streak is null || s.BestStreak > streak.BestStreak))
                streak = s;
        }
        var awards = new JsonObject
        {
            ["fastest"] = fastest is null ? null : new JsonObject
            {
                ["studentId"] = fastest.StudentId,
                ["name"] = fastest.Name,
                ["averageMs"] = (long)Math.Round((double)fastest.TotalMs / fastest.Answered, MidpointRounding.AwayFromZero),
            },
            ["streak"] = streak is null ? null : new JsonObject
            {
                ["studentId"] = streak.StudentId,
                ["name"] = streak.Name,
                ["count"] = streak.BestStreak,
            },
        };

        double? average = null;
        if (table.Count > 0 && Asked.Count > 0)
        {
            var sum = table.Sum(s => 100.0 * s.Correct / Asked.Count);
            average = Math.Round(sum / table.Count * 10.0, MidpointRounding.AwayFromZero) / 10.0;
        }

        var stats = new JsonArray();
        foreach (var index in Asked)
        {
            var right = Answers[index].Values.Count(a => a.Correct);
            var percent = Joined.Count == 0 ? 0.0
                : Math.Round(1000.0 * right / Joined.Count, MidpointRounding.AwayFromZero) / 10.0;
            stats.Add(new JsonObject
            {
                ["index"] = index,
                ["text"] = ScriptedTest.Questions[index].Text,
                ["correctPercent"] = percent,
                ["answered"] = Answers[index].Count,
            });
        }
        return new JsonObject
        {
            ["leaderboard"] = leaderboard,
            ["awards"] = awards,
            ["averagePercent"] = average,
            ["questions"] = stats,
        };
    }

    public JsonObject SnapshotJson(long now) => new()
    {
        ["status"] = StatusText(Status),
        ["session"] = SessionJson(),
        ["serverNow"] = now,
        ["lobby"] = LobbyJson(),
        ["total"] = ScriptedTest.Questions.Length,
        ["questionCount"] = ScriptedTest.Questions.Length,
        ["question"] = Current >= 0 ? QuestionJson(now) : null,
        ["answered"] = AnsweredJson(),
        ["locked"] = State == QuestionState.Locked,
        ["questionState"] = State switch
        {
            QuestionState.Open => "OPEN",
            QuestionState.Locked => "LOCKED",
            QuestionState.Revealed => "REVEALED",
            _ => "",
        },
        ["revealed"] = State == QuestionState.Revealed ? RevealedJson() : null,
        ["finished"] = Status == RunStatus.Finished ? ResultsJson() : null,
        ["auto"] = AutoJson(),
    };
}
