#pragma once

namespace qv {

class SignalrHub;

// The hub the JavaScript conformance script talks to. Tokens "token-<user>" are accepted as <user>.
// Methods: Echo(x) -> x, Add(a, b) -> a + b, Nothing() -> no result, WhoAmI() -> {connectionId, user},
// Fail(reason) -> hub error, Crash() -> unexpected error, SlowEcho(x) -> x after 20 ms,
// Notify(x) -> "notice"(x) to the caller, Join(group), NotifyGroup(group, x) -> "groupMessage"(x) to the
// group, CloseMe(reason) -> Close with that error and allowReconnect after the completion.
void scriptConformanceHub(SignalrHub &hub);

} // namespace qv
