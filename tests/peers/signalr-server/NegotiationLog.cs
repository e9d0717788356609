using System.Text.Json.Nodes;

namespace Qv.SignalrPeer;

// Every negotiate request in order of arrival, with the token it carried and how it was answered: tests read
// it to check that a client asked for a fresh token per attempt and saw the refusals they expected.
internal sealed class NegotiationLog
{
    private sealed class Entry(string path, string? tokenId)
    {
        public string Path { get; } = path;
        public string? TokenId { get; } = tokenId;
        public int Status { get; set; }
    }

    private readonly Lock _gate = new();
    private readonly List<Entry> _entries = [];

    public static bool IsNegotiate(HttpRequest request) =>
        HttpMethods.IsPost(request.Method) && request.Path.StartsWithSegments("/hubs") &&
        request.Path.Value!.EndsWith("/negotiate", StringComparison.Ordinal);

    // Wraps the rest of the pipeline, authentication included, so refusals are logged too.
    public async Task Record(HttpContext context, RequestDelegate next)
    {
        if (!IsNegotiate(context.Request))
        {
            await next(context);
            return;
        }
        var token = BearerToken.Of(context.Request);
        var entry = new Entry(context.Request.Path.Value!, token is null ? null : TokenIssuer.UncheckedId(token));
        lock (_gate)
            _entries.Add(entry);
        try
        {
            await next(context);
        }
        finally
        {
            lock (_gate)
                entry.Status = context.Response.StatusCode;
        }
    }

    public JsonArray ToJson()
    {
        lock (_gate)
        {
            return new JsonArray(_entries
                .Select(e => (JsonNode)new JsonObject { ["path"] = e.Path, ["jti"] = e.TokenId, ["status"] = e.Status })
                .ToArray());
        }
    }

    public void Clear()
    {
        lock (_gate)
            _entries.Clear();
    }
}
