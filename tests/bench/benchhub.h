#pragma once

namespace qv {

class SignalrHub;

// The hub both benchmark clients talk to. Methods: Echo(x) -> x; Flood(n) -> n "tick"(i, "payload") messages
// to the caller, then completes with n (the completion goes out after the last message).
void scriptBenchHub(SignalrHub &hub);

} // namespace qv
