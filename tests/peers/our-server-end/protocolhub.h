#pragma once

#include <QHash>
#include <QString>

namespace qv {
class SignalrHub;
}

namespace qv::test {

// The protocol hub of the conformance suite on our own server end, with the methods and the observable
// behaviour of the C# peer's hub of the same name (the suite runs the same table against both).
// `roles` maps a user to the role of the token it connected with.
void scriptProtocolHub(SignalrHub &hub, const QHash<QString, QString> *roles);

} // namespace qv::test
