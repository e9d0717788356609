using System.Net;
using Microsoft.AspNetCore.Authentication;
using Microsoft.AspNetCore.DataProtection.KeyManagement;
using Microsoft.AspNetCore.Hosting.Server;
using Microsoft.AspNetCore.Hosting.Server.Features;
using Microsoft.AspNetCore.Http.Connections;
using Qv.SignalrPeer;

// The real ASP.NET Core SignalR server with the hubs our client is tested against. Prints one line,
// "PEER http://127.0.0.1:<port>", once it listens; ends when its standard input closes or on SIGTERM.

PeerOptions options;
try
{
    options = PeerOptions.Parse(args);
}
catch (ArgumentException e)
{
    Console.Error.WriteLine(e.Message);
    Console.Error.WriteLine(PeerOptions.Usage);
    return 2;
}

// The command line is ours alone: none of it reaches the host's configuration.
var builder = WebApplication.CreateBuilder(new WebApplicationOptions { ContentRootPath = AppContext.BaseDirectory });

// Standard output carries only the PEER line: every log goes to standard error.
builder.Logging.ClearProviders();
builder.Logging.AddConsole(o => o.LogToStandardErrorThreshold = LogLevel.Trace);
builder.Logging.SetMinimumLevel(LogLevel.Warning);
// It warns that keys kept in memory are not encrypted.
builder.Logging.AddFilter("Microsoft.AspNetCore.DataProtection", LogLevel.Error);

builder.WebHost.ConfigureKestrel(k => k.Listen(IPAddress.Loopback, options.Port));
builder.Services.Configure<HostOptions>(o => o.ShutdownTimeout = TimeSpan.FromSeconds(5));

// Authentication brings data protection, whose keys nothing here uses: kept in memory, not in the user's home.
builder.Services.Configure<KeyManagementOptions>(o => o.XmlRepository = new MemoryXmlRepository());
builder.Services.AddSingleton(TimeProvider.System);
builder.Services.AddSingleton(new RunClock(options.ClockSkew));
builder.Services.AddSingleton(new TokenIssuer(options.SigningKey));
builder.Services.AddSingleton<NegotiationLog>();
builder.Services.AddSingleton<LiveRuns>();
builder.Services.AddAuthentication(BearerToken.Scheme)
    .AddScheme<AuthenticationSchemeOptions, BearerHandler>(BearerToken.Scheme, null);
builder.Services.AddAuthorization();
builder.Services.AddSignalR(o =>
{
    // As in production: clients see no exception details beyond what a HubException says.
    o.EnableDetailedErrors = false;
    // Room for a 1 MiB string in JSON escapes.
    o.MaximumReceiveMessageSize = 4 * 1024 * 1024;
    o.KeepAliveInterval = options.KeepAlive;
    o.ClientTimeoutInterval = options.ClientTimeout;
    o.HandshakeTimeout = options.HandshakeTimeout;
});

var app = builder.Build();

var negotiations = app.Services.GetRequiredService<NegotiationLog>();
app.Use(negotiations.Record);
app.UseAuthentication();
app.UseAuthorization();

void ConfigureHub(HttpConnectionDispatcherOptions o, bool authenticated)
{
    o.Transports = HttpTransportType.WebSockets | HttpTransportType.ServerSentEvents | HttpTransportType.LongPolling;
    o.LongPolling.PollTimeout = options.PollTimeout;
    // A connection ends with its token (Close with allowReconnect), so clients must reconnect with a fresh one.
    o.CloseOnAuthenticationExpiration = authenticated;
}
app.MapHub<ProtocolHub>("/hubs/protocol", o => ConfigureHub(o, true));
app.MapHub<BenchHub>("/hubs/bench", o => ConfigureHub(o, false));
app.MapHub<LiveTestHub>("/hubs/study/livetest", o => ConfigureHub(o, true));
TestEndpoints.Map(app);

await app.StartAsync();

var addresses = app.Services.GetRequiredService<IServer>().Features.Get<IServerAddressesFeature>()!.Addresses;
var port = new Uri(addresses.First()).Port;
Console.Out.WriteLine($"PEER http://127.0.0.1:{port}");
Console.Out.Flush();

// The test that started us may die without a word: our standard input closing ends us too.
var lifetime = app.Services.GetRequiredService<IHostApplicationLifetime>();
new Thread(() =>
{
    try
    {
        using var input = Console.OpenStandardInput();
        var buffer = new byte[256];
        while (input.Read(buffer, 0, buffer.Length) > 0)
        {
        }
    }
    catch (IOException)
    {
    }
    lifetime.StopApplication();
})
{ IsBackground = true, Name = "stdin watcher" }.Start();

await app.WaitForShutdownAsync();
return 0;
