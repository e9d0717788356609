namespace Qv.SignalrPeer;

// The command line. Defaults are the server's stock timings, so a test only names what it changes.
internal sealed record PeerOptions
{
    public const string DefaultSigningKey = "qv-peer-test-signing-key-0123456789abcdef";

    public int Port { get; init; }
    // Fixed by default: tokens issued before a restart stay valid after it.
    public string SigningKey { get; init; } = DefaultSigningKey;
    public TimeSpan KeepAlive { get; init; } = TimeSpan.FromSeconds(15);
    public TimeSpan ClientTimeout { get; init; } = TimeSpan.FromSeconds(30);
    public TimeSpan HandshakeTimeout { get; init; } = TimeSpan.FromSeconds(15);
    public TimeSpan PollTimeout { get; init; } = TimeSpan.FromSeconds(90);
    // How far the live test hub's clock runs ahead of the machine's (negative: behind).
    public TimeSpan ClockSkew { get; init; }

    public const string Usage =
        "usage: dotnet QvSignalrPeer.dll [--port N] [--signing-key K] [--keep-alive-ms N] " +
        "[--client-timeout-ms N] [--handshake-timeout-ms N] [--poll-timeout-ms N] [--clock-skew-ms N]";

    // Throws ArgumentException with a message fit for the user.
    public static PeerOptions Parse(IReadOnlyList<string> args)
    {
        var options = new PeerOptions();
        for (var i = 0; i < args.Count; i++)
        {
            var name = args[i];
            string? value = null;
            var equals = name.IndexOf('=');
            if (name.StartsWith("--", StringComparison.Ordinal) && equals > 0)
            {
                value = name[(equals + 1)..];
                name = name[..equals];
            }
            else if (i + 1 < args.Count)
            {
                value = args[++i];
            }
            if (value is null)
                throw new ArgumentException($"{name} needs a value.");

            options = name switch
            {
                "--port" => options with { Port = Number(name, value, 0, 65535) },
                "--signing-key" => options with { SigningKey = Key(value) },
                "--keep-alive-ms" => options with { KeepAlive = Milliseconds(name, value) },
                "--client-timeout-ms" => options with { ClientTimeout = Milliseconds(name, value) },
                "--handshake-timeout-ms" => options with { HandshakeTimeout = Milliseconds(name, value) },
                "--poll-timeout-ms" => options with { PollTimeout = Milliseconds(name, value) },
                "--clock-skew-ms" => options with { ClockSkew = TimeSpan.FromMilliseconds(Signed(name, value)) },
                _ => throw new ArgumentException($"Unknown option {name}."),
            };
        }
        return options;
    }

    private static int Number(string name, string value, int min, int max)
    {
        if (!int.TryParse(value, System.Globalization.NumberStyles.None, System.Globalization.CultureInfo.InvariantCulture,
                out var n) || n < min || n > max)
            throw new ArgumentException($"{name} takes a whole number from {min} to {max}, not \"{value}\".");
        return n;
    }

    private static long Signed(string name, string value)
    {
        if (!long.TryParse(value, System.Globalization.NumberStyles.AllowLeadingSign,
                System.Globalization.CultureInfo.InvariantCulture, out var n) || Math.Abs(n) > 365L * 24 * 3600 * 1000)
            throw new ArgumentException($"{name} takes whole milliseconds, at most a year either way, not \"{value}\".");
        return n;
    }

    private static TimeSpan Milliseconds(string name, string value) =>
        TimeSpan.FromMilliseconds(Number(name, value, 1, int.MaxValue));

    private static string Key(string value)
    {
        // HS256 wants a key at least as long as its hash.
        if (System.Text.Encoding.UTF8.GetByteCount(value) < 32)
            throw new ArgumentException("--signing-key must be at least 32 bytes long.");
        return value;
    }
}
