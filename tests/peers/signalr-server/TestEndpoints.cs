using System.Globalization;
using System.Text.Json.Nodes;

namespace Qv.SignalrPeer;

// Plain HTTP endpoints the tests use to set the scene: tokens, the negotiation log and scripted runs.
internal static class TestEndpoints
{
    public static void Map(WebApplication app)
    {
        app.MapGet("/test/token", (HttpRequest request, TokenIssuer tokens, TimeProvider clock) =>
        {
            string? user = request.Query["user"];
            if (string.IsNullOrEmpty(user))
                return Results.Text("user is required", statusCode: StatusCodes.Status400BadRequest);
            long lifetime = 3600;
            string? lifetimeText = request.Query["lifetime"];
            if (lifetimeText is not null &&
                !long.TryParse(lifetimeText, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out lifetime))
                return Results.Text("lifetime takes whole seconds", statusCode: StatusCodes.Status400BadRequest);
            var token = tokens.Issue(user, lifetime, request.Query["role"], request.Query["wrongKey"].ToString() == "1",
                clock.GetUtcNow());
            return Results.Text(token, "text/plain");
        });

        app.MapGet("/test/negotiations", (NegotiationLog log) => Json(log.ToJson()));
        app.MapDelete("/test/negotiations", (NegotiationLog log) =>
        {
            log.Clear();
            return Results.NoContent();
        });

        app.MapPost("/test/runs", (HttpRequest request, LiveRuns runs) =>
        {
            string? owner = request.Query["owner"];
            if (string.IsNullOrEmpty(owner))
                return Results.Text("owner is required", statusCode: StatusCodes.Status400BadRequest);
            return Json(new JsonObject { ["sessionId"] = runs.Create(owner) });
        });
        app.MapGet("/test/runs/{id}", (string id, LiveRuns runs) =>
            runs.Describe(id) is { } state ? Json(state) : Results.Text($"No run with id {id}.", statusCode: 404));
    }

    private static IResult Json(JsonNode node) => Results.Text(node.ToJsonString(), "application/json");
}
