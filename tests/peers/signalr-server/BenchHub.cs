using System.Text.Json;
using Microsoft.AspNetCore.SignalR;

namespace Qv.SignalrPeer;

// Round trips and a stream of server messages for the benchmarks; open to anyone, so no token costs time.
public sealed class BenchHub : Hub
{
    public JsonElement Echo(JsonElement x) => x;

    public async Task<int> Flood(int n)
    {
        for (var i = 0; i < n; i++)
            await Clients.Caller.SendAsync("tick", i, "payload");
        return n;
    }
}
