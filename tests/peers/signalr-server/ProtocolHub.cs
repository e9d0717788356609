using System.Text.Json;
using Microsoft.AspNetCore.Authorization;
using Microsoft.AspNetCore.Connections.Features;
using Microsoft.AspNetCore.SignalR;

namespace Qv.SignalrPeer;

// The protocol surface our client must handle: results of every JSON kind, errors as the server words them,
// server-to-client messages, and each way the server ends a connection.
[Authorize]
public sealed class ProtocolHub : Hub
{
    public override Task OnConnectedAsync()
    {
        // A hub that turns a client away while connecting: the server answers with a Close carrying the error.
        if (Context.GetHttpContext()?.Request.Query["refuse"].ToString() == "1")
            throw new HubException("Refused on connect.");
        return base.OnConnectedAsync();
    }

    public JsonElement Echo(JsonElement value) => value;

    public int Add(int a, int b) => a + b;

    public Task Nothing() => Task.CompletedTask;

    public object WhoAmI() => new { user = Context.UserIdentifier, connectionId = Context.ConnectionId };

    public void FailWith(string message) => throw new HubException(message);

    public void Crash() => throw new InvalidOperationException("internal detail that must not leak");

    [Authorize(Roles = "host")]
    public string Restricted() => "ok";

    public async Task SendArguments()
    {
        await Clients.Caller.SendCoreAsync("zero", []);
        await Clients.Caller.SendCoreAsync("one", ["a"]);
        await Clients.Caller.SendCoreAsync("several", [1, "two", new { three = 3 }, new[] { 4, 5 }, null, true]);
    }

    public async Task<int> Burst(int count)
    {
        // Awaited one by one: the order on the wire is the order here, whatever the transport.
        for (var i = 0; i < count; i++)
            await Clients.Caller.SendAsync("burst", i);
        return count;
    }

    public async Task CloseMe(string how)
    {
        switch (how)
        {
            case "plain":
                Context.Abort();
                break;
            case "reconnect":
                // The way the server closes a connection whose authentication expired.
                Context.Features.Get<IConnectionLifetimeNotificationFeature>()?.RequestClose();
                break;
            case "error-reconnect":
                // The server cannot write this message and ends the connection for it.
                await Clients.Caller.SendAsync("unwritable", new Unwritable());
                break;
            default:
                throw new HubException($"Unknown way to close: {how}.");
        }
    }

    public async Task<int> Slow(int ms)
    {
        await Task.Delay(ms);
        return ms;
    }

    private sealed class Unwritable
    {
        public string Value => throw new InvalidOperationException("This value cannot be written.");
    }
}
