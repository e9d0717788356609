using System.Text.Json.Nodes;
using Microsoft.AspNetCore.Authorization;
using Microsoft.AspNetCore.SignalR;

namespace Qv.SignalrPeer;

// The backend's live test hub as the real server binds it: strictly typed arguments, errors as HubException.
[Authorize]
internal sealed class LiveTestHub(LiveRuns runs) : Hub
{
    private string Caller => Context.UserIdentifier ?? "";

    public async Task<JsonObject> Host(string sessionId)
    {
        runs.CheckHost(Caller, sessionId);
        // In the group before the snapshot is taken, so no event falls between the two.
        await Groups.AddToGroupAsync(Context.ConnectionId, LiveRuns.GroupOf(sessionId));
        return runs.Host(Context.ConnectionId, sessionId);
    }

    public Task ShowQuestion(string sessionId, int index) => runs.ShowQuestion(Caller, sessionId, index);

    public Task Lock(string sessionId) => runs.Lock(Caller, sessionId);

    public Task Reveal(string sessionId) => runs.Reveal(Caller, sessionId);

    public Task Finish(string sessionId) => runs.Finish(Caller, sessionId);

    public Task Cancel(string sessionId) => runs.Cancel(Caller, sessionId);

    public Task PauseAuto(string sessionId) => runs.PauseAuto(Caller, sessionId);

    public Task ResumeAuto(string sessionId) => runs.ResumeAuto(Caller, sessionId);

    public override Task OnDisconnectedAsync(Exception? exception)
    {
        runs.Disconnected(Context.ConnectionId);
        return base.OnDisconnectedAsync(exception);
    }
}
