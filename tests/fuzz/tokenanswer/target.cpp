// Answers of the auth service's token endpoint: status, "date" header and body, for a sign-in or a refresh.
// A session taken from an answer must survive being stored and read back.
#include "../support/answerinput.h"
#include "api/graphqlexception.h"
#include "core/networkexception.h"
#include "auth/authexception.h"
#include "auth/tokenanswer.h"
#include "auth/storedsession.h"

using namespace qv;

namespace {

void useSession(const AuthSession &session)
{
    (void)session.email();
    (void)session.displayName();
    (void)session.companyId();
    (void)session.permissionList();
    (void)session.canRunLiveTests();
    (void)session.expiresWithin(std::chrono::minutes(1));
    const std::optional<AuthSession> stored = sessionFromStoredText(QString::fromUtf8(session.toJsonText()));
    if (!stored || stored->accessToken() != session.accessToken() ||
        stored->refreshToken() != session.refreshToken())
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    const TokenGrant grant = input.pick(2) == 0 ? TokenGrant::Password : TokenGrant::RefreshToken;
    try {
        useSession(readTokenAnswer(qv::fuzz::takeHttpAnswer(input), grant));
    } catch (const AuthException &error) {
        if (error.message().trimmed().isEmpty())
            abort(); // the sign-in form shows this text as it is
    } catch (const GraphqlException &error) {
        qv::fuzz::checkShownMessage(error);
    } catch (const NetworkException &error) {
        qv::fuzz::checkShownMessage(error);
    }
    return 0;
}
