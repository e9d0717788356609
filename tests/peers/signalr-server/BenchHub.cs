using System.Text.Json;
using Microsoft.AspNetCore.SignalR;

namespace Qv.SignalrPeer;

// Round trips and a stream of server messages for the benchmarks; open to anyone, so no token costs time.
public sealed class BenchHub : Hub
{
    public JsonElement Echo(JsonElement x) => x;

    // The messages are queued without waiting for each write, so the server writes them in as few flushes as
    // it can: the clients' intake, not the server's pace, sets the rate. The completion goes after the last.
    public async Task<int> Flood(int n)
    {
        var sends = new Task[n];
        for (var i = 0; i < n; i++)
            sends[i] = Clients.Caller.SendAsync("tick", i, "payload");
        await Task.WhenAll(sends);
        return n;
    }
}
