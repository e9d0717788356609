// The official .NET SignalR client as a test peer.
//   run   --hub <url> --token <t> --session <id> --transport <name>: hosts one whole live test run on the
//         demo backend's hub over exactly that transport and checks every step; prints "ok <transport>: <step>"
//         per step, or "FAIL: <reason>" on stderr with exit code 1.
//   bench --hub <url> --transport <name> [--token <t>] [calls] [batch] [batches]: Echo round trips and
//         Flood message rates, printed as one JSON line (the same measurement as bench-signalr.cjs).
// Both take --log <level>: the client's own log lines from that level up go to stderr (Warning by default).
using System.Diagnostics;
using System.Globalization;
using System.Text.Json;
using Microsoft.AspNetCore.Http.Connections;
using Microsoft.AspNetCore.SignalR;
using Microsoft.AspNetCore.SignalR.Client;
using Microsoft.Extensions.Logging;

namespace QvSignalrDotnetClient;

public static class Program
{
    private const string Usage =
        "usage: QvSignalrDotnetClient run --hub <url> --token <token> --session <id> --transport <WebSockets|ServerSentEvents|LongPolling>\n" +
        "       QvSignalrDotnetClient bench --hub <url> --transport <name> [--token <token>] [calls=2000] [batch=1000] [batches=20]\n" +
        "       either with [--log <Trace|Debug|Information|Warning|Error>] (the client's log on stderr; Warning by default)";

    public static async Task<int> Main(string[] args)
    {
        if (args.Length == 0)
        {
            Console.Error.WriteLine(Usage);
            return 2;
        }
        if (!Arguments.TryParse(args[1..], out var arguments, out var error))
        {
            Console.Error.WriteLine($"{error}\n{Usage}");
            return 2;
        }
        try
        {
            switch (args[0])
            {
                case "run":
                    return await LiveRun.RunAsync(arguments);
                case "bench":
                    return await Bench.RunAsync(arguments);
                default:
                    Console.Error.WriteLine(Usage);
                    return 2;
            }
        }
        catch (StepFailed e)
        {
            Console.Error.WriteLine($"FAIL: {e.Message}");
            return 1;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine($"FAIL: {e.GetType().Name}: {e.Message}");
            return 1;
        }
    }
}

public sealed class StepFailed(string message) : Exception(message);

// "--name value" or "--name=value" options, then positional numbers.
public sealed class Arguments
{
    public Dictionary<string, string> Options { get; } = new(StringComparer.Ordinal);
    public List<string> Positional { get; } = [];

    public string Required(string name) =>
        Options.TryGetValue(name, out var value) && value.Length > 0
            ? value
            : throw new StepFailed($"--{name} is missing");

    public string? Optional(string name) => Options.GetValueOrDefault(name);

    public int Count(int position, int fallback)
    {
        if (position >= Positional.Count)
            return fallback;
        return int.TryParse(Positional[position], NumberStyles.None, CultureInfo.InvariantCulture, out var n) && n > 0
            ? n
            : throw new StepFailed($"not a positive count: {Positional[position]}");
    }

    // --log <Trace|Debug|Information|Warning|Error>: the client's log lines shown on stderr, Warning by default.
    public LogLevel ClientLogLevel()
    {
        var name = Optional("log") ?? "Warning";
        return Enum.TryParse<LogLevel>(name, ignoreCase: true, out var level)
            ? level
            : throw new StepFailed($"unknown log level {name}");
    }

    public HttpTransportType Transport()
    {
        var name = Required("transport");
        return name switch
        {
            "WebSockets" => HttpTransportType.WebSockets,
            "ServerSentEvents" => HttpTransportType.ServerSentEvents,
            "LongPolling" => HttpTransportType.LongPolling,
            _ => throw new StepFailed($"unknown transport {name}"),
        };
    }

    public static bool TryParse(string[] args, out Arguments parsed, out string error)
    {
        parsed = new Arguments();
        error = "";
        for (var i = 0; i < args.Length; ++i)
        {
            var arg = args[i];
            if (!arg.StartsWith("--", StringComparison.Ordinal))
            {
                parsed.Positional.Add(arg);
                continue;
            }
            var equals = arg.IndexOf('=');
            if (equals > 0)
            {
                parsed.Options[arg[2..equals]] = arg[(equals + 1)..];
            }
            else if (i + 1 < args.Length)
            {
                parsed.Options[arg[2..]] = args[++i];
            }
            else
            {
                error = $"{arg} needs a value";
                return false;
            }
        }
        return true;
    }
}

// The client says which transport it started only in its log (HttpConnection's "TransportStarted" event), so a
// logger provider keeps that, and passes the client's own warnings and errors on to stderr: they are where
// it reports what it disliked about the server.
public sealed class ClientLog(LogLevel shown) : ILoggerProvider
{
    private readonly LogLevel _shown = shown;
    private readonly object _gate = new();
    private readonly List<string> _startedTransports = [];
    private volatile bool _transportStarted;

    public IReadOnlyList<string> StartedTransports
    {
        get
        {
            lock (_gate)
                return [.. _startedTransports];
        }
    }

    public ILogger CreateLogger(string categoryName) => new Logger(this, categoryName);

    public void Dispose()
    {
    }

    private void Record<TState>(string category, LogLevel level, EventId id, TState state, Exception? exception,
        Func<TState, Exception?, string> formatter)
    {
        if (id.Name == "TransportStarted" && state is IReadOnlyList<KeyValuePair<string, object?>> values)
        {
            foreach (var (key, value) in values)
                if (key == "Transport" && value is not null)
                    lock (_gate)
                        _startedTransports.Add(value.ToString() ?? "");
            _transportStarted = true;
        }
        if (level >= _shown)
        {
            var text = formatter(state, exception);
            if (level == LogLevel.Warning && IsLongPollingStopRace(category, text))
                return;
            Console.Error.WriteLine(exception is null
                ? $"client {level} {category}: {text}"
                : $"client {level} {category}: {text} ({exception.GetType().Name}: {exception.Message})");
        }
    }

    // On stop over long polling the client posts its Close record and then sends DELETE; when the server
    // has already ended the connection on the Close, the DELETE gets 404. The ASP.NET Core server answers the
    // same, and the client itself takes it as "already closed", but its HTTP handler still warns about it.
    private static bool IsLongPollingStopRace(string category, string text) =>
        category.EndsWith(".LoggingHttpMessageHandler", StringComparison.Ordinal) &&
        text.StartsWith("Unsuccessful HTTP response NotFound return from DELETE ", StringComparison.Ordinal);

    private sealed class Logger(ClientLog owner, string category) : ILogger
    {
        public IDisposable? BeginScope<TState>(TState state) where TState : notnull => null;

        // Debug is needed for the transport event only; after it, the client's per-message Debug lines would
        // only slow the benchmark down.
        public bool IsEnabled(LogLevel logLevel) =>
            logLevel >= owner._shown || (logLevel >= LogLevel.Debug && !owner._transportStarted);

        public void Log<TState>(LogLevel logLevel, EventId eventId, TState state, Exception? exception,
            Func<TState, Exception?, string> formatter) =>
            owner.Record(category, logLevel, eventId, state, exception, formatter);
    }
}

public static class Connections
{
    public static HubConnection Build(string hub, HttpTransportType transport, string? token, ClientLog log) =>
        new HubConnectionBuilder()
            .WithUrl(hub, transport, options =>
            {
                if (token is not null)
                    options.AccessTokenProvider = () => Task.FromResult<string?>(token);
            })
            .ConfigureLogging(logging =>
            {
                logging.ClearProviders();
                logging.SetMinimumLevel(LogLevel.Trace);
                logging.AddProvider(log);
            })
            .Build();

    // The transport the client reports having started must be the one asked for: a client that quietly fell
    // back to another would hide a fault of the server's transport.
    public static void CheckTransport(ClientLog log, HttpTransportType asked)
    {
        var started = log.StartedTransports;
        if (started.Count != 1 || started[0] != asked.ToString())
            throw new StepFailed(
                $"the client started the transports [{string.Join(", ", started)}], not {asked} alone");
    }
}

// Hub events as they arrive, for waits on one that satisfies a condition.
public sealed class EventLog
{
    private readonly object _gate = new();
    private readonly List<(string Name, JsonElement Payload)> _events = [];
    private TaskCompletionSource _changed = new(TaskCreationOptions.RunContinuationsAsynchronously);

    public void Listen(HubConnection connection, params string[] names)
    {
        foreach (var name in names)
            connection.On<JsonElement>(name, payload => Add(name, payload));
    }

    public List<JsonElement> Of(string name)
    {
        lock (_gate)
            return _events.Where(e => e.Name == name).Select(e => e.Payload).ToList();
    }

    public async Task<JsonElement> WaitFor(string name, Func<JsonElement, bool> check, string what,
        TimeSpan timeout)
    {
        var deadline = Stopwatch.StartNew();
        while (true)
        {
            Task changed;
            lock (_gate)
            {
                foreach (var (n, payload) in _events)
                    if (n == name && check(payload))
                        return payload;
                changed = _changed.Task;
            }
            var left = timeout - deadline.Elapsed;
            if (left <= TimeSpan.Zero || await Task.WhenAny(changed, Task.Delay(left)) != changed)
                throw new StepFailed($"no {what} within {timeout.TotalSeconds} s");
        }
    }

    private void Add(string name, JsonElement payload)
    {
        TaskCompletionSource changed;
        lock (_gate)
        {
            _events.Add((name, payload));
            changed = _changed;
            _changed = new TaskCompletionSource(TaskCreationOptions.RunContinuationsAsynchronously);
        }
        changed.TrySetResult();
    }
}

public static class Json
{
    public static JsonElement Field(this JsonElement e, string name) =>
        e.ValueKind == JsonValueKind.Object && e.TryGetProperty(name, out var v)
            ? v
            : throw new StepFailed($"no \"{name}\" in {e.GetRawText()}");

    public static int Int(this JsonElement e, string name) =>
        e.Field(name) is { ValueKind: JsonValueKind.Number } v && v.TryGetInt32(out var n)
            ? n
            : throw new StepFailed($"\"{name}\" is not an integer in {e.GetRawText()}");

    public static string Str(this JsonElement e, string name) =>
        e.Field(name) is { ValueKind: JsonValueKind.String } v
            ? v.GetString()!
            : throw new StepFailed($"\"{name}\" is not a string in {e.GetRawText()}");

    public static int IntOr(this JsonElement e, string name, int fallback) =>
        e.ValueKind == JsonValueKind.Object && e.TryGetProperty(name, out var v) && v.TryGetInt32(out var n)
            ? n
            : fallback;

    public static string StrOr(this JsonElement e, string name) =>
        e.ValueKind == JsonValueKind.Object && e.TryGetProperty(name, out var v) &&
        v.ValueKind == JsonValueKind.String
            ? v.GetString()!
            : "";
}

public static class LiveRun
{
    private static readonly TimeSpan Watchdog = TimeSpan.FromSeconds(60);
    private static readonly TimeSpan StepTimeout = TimeSpan.FromSeconds(20);
    private static readonly TimeSpan AnswerWait = TimeSpan.FromSeconds(3);
    private const string EndedText = "HubException: This run has ended.";

    public static async Task<int> RunAsync(Arguments arguments)
    {
        var hub = arguments.Required("hub");
        var token = arguments.Required("token");
        var session = arguments.Required("session");
        var transport = arguments.Transport();
        var name = transport.ToString();

        // A hung connection must not hang the test that started this program.
        using var watchdog = new Timer(_ =>
        {
            Console.Error.WriteLine($"FAIL: the run did not end within {Watchdog.TotalSeconds} s");
            Environment.Exit(1);
        }, null, Watchdog, Timeout.InfiniteTimeSpan);

        void Ok(string step) => Console.WriteLine($"ok {name}: {step}");

        var log = new ClientLog(arguments.ClientLogLevel());
        await using var connection = Connections.Build(hub, transport, token, log);
        var events = new EventLog();
        events.Listen(connection, "lobby", "question", "answered", "locked", "revealed", "finished", "cancelled",
            "auto");
        var stopping = false;
        var closedEarly = new TaskCompletionSource<string>(TaskCreationOptions.RunContinuationsAsynchronously);
        connection.Closed += error =>
        {
            if (!Volatile.Read(ref stopping))
                closedEarly.TrySetResult(error is null
                    ? "the connection closed without an error"
                    : $"the connection closed: {error.GetType().Name}: {error.Message}");
            return Task.CompletedTask;
        };

        // Every step races the connection's end, so a server that drops the client fails with the reason.
        async Task<T> Step<T>(Task<T> work)
        {
            if (await Task.WhenAny(work, closedEarly.Task) == closedEarly.Task)
                throw new StepFailed(await closedEarly.Task);
            try
            {
                return await work;
            }
            catch (HubException e)
            {
                throw new StepFailed($"the hub refused a command: {e.Message}");
            }
        }
        Task Invoke(string method, params object?[] args) =>
            Step(connection.InvokeCoreAsync<object?>(method, args));
        Task<JsonElement> Wait(string eventName, Func<JsonElement, bool> check, string what,
            TimeSpan? timeout = null) =>
            Step(events.WaitFor(eventName, check, what, timeout ?? StepTimeout));

        await connection.StartAsync();
        if (connection.State != HubConnectionState.Connected || string.IsNullOrEmpty(connection.ConnectionId))
            throw new StepFailed($"started but state {connection.State}, connection id '{connection.ConnectionId}'");
        Ok($"connected as {connection.ConnectionId}");
        Connections.CheckTransport(log, transport);
        Ok($"transport {transport}");

        var snapshot = await Step(connection.InvokeAsync<JsonElement>("Host", session));
        if (snapshot.Str("status") != "LOBBY")
            throw new StepFailed($"status {snapshot.Str("status")} after Host, not LOBBY");
        if (!(snapshot.Field("serverNow").TryGetDouble(out var serverNow) && serverNow > 0))
            throw new StepFailed($"serverNow is not a positive number: {snapshot.Field("serverNow").GetRawText()}");
        var classSize = snapshot.Field("lobby").Int("invited");
        var total = snapshot.Int("total");
        if (classSize <= 0 || total <= 0)
            throw new StepFailed($"nobody invited or no questions: {snapshot.GetRawText()}");
        Ok($"host: LOBBY, {classSize} invited, {total} questions");

        // The class may have joined before the snapshot was taken; then no lobby event follows.
        if (snapshot.Field("lobby").Int("joined") != classSize)
            await Wait("lobby", l => l.IntOr("joined", -1) == classSize && l.IntOr("invited", -1) == classSize,
                $"lobby with all {classSize} joined");
        Ok($"lobby: {classSize} joined");

        for (var index = 0; index < total; ++index)
        {
            var number = index + 1;
            await Invoke("ShowQuestion", session, index);
            var question = await Wait("question", q => q.IntOr("index", -1) == number - 1,
                $"question {number}");
            var questionId = question.Str("questionId");
            if (question.Int("total") != total)
                throw new StepFailed($"question {number} says total {question.Int("total")}, not {total}");
            Ok($"question {number} {questionId}");

            // The simulated class answers within moments, though now and then a student skips a question;
            // locking at once would leave every answer out and the leaderboard without points.
            try
            {
                await Wait("answered",
                    a => a.StrOr("questionId") == questionId && a.IntOr("count", -1) == classSize,
                    $"all answers to {questionId}", AnswerWait);
                Ok($"answered {number}: all {classSize}");
            }
            catch (StepFailed) when (!closedEarly.Task.IsCompleted)
            {
                var counts = events.Of("answered").Where(a => a.StrOr("questionId") == questionId)
                    .Select(a => a.IntOr("count", 0)).DefaultIfEmpty(0).Max();
                Ok($"answered {number}: {counts} of {classSize}");
            }

            await Invoke("Lock", session);
            await Wait("locked", l => l.StrOr("questionId") == questionId, $"locked for {questionId}");
            Ok($"locked {number}");

            await Invoke("Reveal", session);
            var revealed = await Wait("revealed", r => r.StrOr("questionId") == questionId,
                $"revealed for {questionId}");
            var answers = revealed.Field("answers").GetArrayLength();
            var counted = revealed.Int("correctCount") + revealed.Int("wrongCount") + revealed.Int("noAnswerCount");
            if (answers != classSize || counted != classSize)
                throw new StepFailed(
                    $"question {number} revealed {answers} answers and counts adding up to {counted}, not {classSize}");
            Ok($"revealed {number}: {revealed.Int("correctCount")} correct, {revealed.Int("wrongCount")} wrong, " +
               $"{revealed.Int("noAnswerCount")} without an answer");
        }

        await Invoke("Finish", session);
        var finished = await Wait("finished", _ => true, "finished");
        var board = finished.Field("leaderboard").EnumerateArray().ToList();
        if (board.Count != classSize)
            throw new StepFailed($"a leaderboard of {board.Count} rows for a class of {classSize}");
        for (var i = 1; i < board.Count; ++i)
            if (board[i].Int("rank") < board[i - 1].Int("rank"))
                throw new StepFailed($"the leaderboard is not sorted by rank: {finished.Field("leaderboard").GetRawText()}");
        if (board[0].StrOr("badge") != "GOLD")
            throw new StepFailed($"the first row's badge is not GOLD: {board[0].GetRawText()}");
        Ok($"finished: {board.Count} rows, first {board[0].StrOr("name")} GOLD");

        // A command after the end is refused with the hub's reason, and the connection stays up.
        var refusal = await Step(Refusal(connection.InvokeCoreAsync<object?>("Lock", [session])));
        if (refusal is null)
            throw new StepFailed("Lock after the end was accepted");
        if (!refusal.Contains(EndedText, StringComparison.Ordinal))
            throw new StepFailed($"Lock after the end failed with \"{refusal}\", not containing \"{EndedText}\"");
        Ok($"refused: {refusal}");
        var after = await Step(connection.InvokeAsync<JsonElement>("Host", session));
        if (after.Str("status") != "FINISHED")
            throw new StepFailed($"status {after.Str("status")} after the end, not FINISHED");
        Ok("host after the end: FINISHED");

        Volatile.Write(ref stopping, true);
        await connection.StopAsync();
        if (connection.State != HubConnectionState.Disconnected)
            throw new StepFailed($"state {connection.State} after StopAsync");
        Ok("stopped");
        return 0;
    }

    // The hub's reason for refusing a call, or null when it went through.
    private static async Task<string?> Refusal(Task call)
    {
        try
        {
            await call;
            return null;
        }
        catch (HubException e)
        {
            return e.Message;
        }
    }
}

public static class Bench
{
    private const int WarmUpCalls = 100;

    // Nearest rank, as the other benchmark clients do.
    private static double Percentile(List<double> samples, double share)
    {
        var sorted = samples.Order().ToList();
        return sorted[Math.Max(1, (int)Math.Ceiling(share * sorted.Count)) - 1];
    }

    public static async Task<int> RunAsync(Arguments arguments)
    {
        var hub = arguments.Required("hub");
        var transport = arguments.Transport();
        var calls = arguments.Count(0, 2000);
        var batch = arguments.Count(1, 1000);
        var batches = arguments.Count(2, 20);

        var log = new ClientLog(arguments.ClientLogLevel());
        await using var connection = Connections.Build(hub, transport, arguments.Optional("token"), log);
        var received = 0;
        TaskCompletionSource? allReceived = null;
        connection.On<int, string>("tick", (_, _) =>
        {
            if (Interlocked.Increment(ref received) == batch)
                Volatile.Read(ref allReceived)?.TrySetResult();
        });
        await connection.StartAsync();
        Connections.CheckTransport(log, transport);

        long next = 0;
        for (var w = 0; w < WarmUpCalls; ++w)
            await connection.InvokeAsync<long>("Echo", ++next);
        var roundTrips = new List<double>(calls);
        for (var n = 0; n < calls; ++n)
        {
            var begin = Stopwatch.GetTimestamp();
            var echoed = await connection.InvokeAsync<long>("Echo", ++next);
            roundTrips.Add(Stopwatch.GetElapsedTime(begin).TotalMilliseconds);
            if (echoed != next)
                throw new StepFailed($"wrong echo {echoed} for {next}");
        }

        await connection.InvokeAsync<int>("Flood", batch);
        var rates = new List<double>(batches);
        for (var n = 0; n < batches; ++n)
        {
            var ticks = new TaskCompletionSource(TaskCreationOptions.RunContinuationsAsynchronously);
            Volatile.Write(ref received, 0);
            Volatile.Write(ref allReceived, ticks);
            var begin = Stopwatch.GetTimestamp();
            await Task.WhenAll(connection.InvokeAsync<int>("Flood", batch), ticks.Task);
            rates.Add(batch / Stopwatch.GetElapsedTime(begin).TotalSeconds);
            Volatile.Write(ref allReceived, null);
        }
        await connection.StopAsync();

        Console.WriteLine(JsonSerializer.Serialize(new Dictionary<string, object>
        {
            ["client"] = "dotnet",
            ["transport"] = transport.ToString(),
            ["median_ms"] = Percentile(roundTrips, 0.5),
            ["p95_ms"] = Percentile(roundTrips, 0.95),
            ["msgs_per_s"] = Percentile(rates, 0.5),
        }));
        return 0;
    }
}
