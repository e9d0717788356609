namespace Qv.SignalrPeer;

// The live test hub's clock: the machine's, shifted by --clock-skew-ms, so a test can tell a client that
// reads the hub's serverNow from one that trusts its own clock. Tokens keep the machine's time, since the
// server closes connections when tokens expire by that time.
internal sealed class RunClock(TimeSpan skew) : TimeProvider
{
    public override DateTimeOffset GetUtcNow() => base.GetUtcNow() + skew;
}
