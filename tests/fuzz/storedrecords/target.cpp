// What the keychain gives back at start-up, whatever it holds: text that is not a JSON object starts signed
// out with the default settings, and a record that reads must read the same once written again.
#include "../support/fuzzinput.h"
#include "auth/storedsession.h"
#include "store/storedrecords.h"

#include <QJsonDocument>

using namespace qv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qv::fuzz::FuzzInput input(data, size);
    const bool session = input.pick(2) == 0;
    const QString text = QString::fromUtf8(input.rest());
    const bool isObject = QJsonDocument::fromJson(text.toUtf8()).isObject();
    if (session) {
        const std::optional<AuthSession> read = sessionFromStoredText(text);
        if (read.has_value() != isObject)
            abort();
        if (!read)
            return 0;
        (void)read->displayName();
        (void)read->permissionList();
        (void)read->canRunLiveTests();
        const std::optional<AuthSession> again = sessionFromStoredText(QString::fromUtf8(read->toJsonText()));
        if (!again || again->accessToken() != read->accessToken() || again->refreshToken() != read->refreshToken())
            abort();
        return 0;
    }
    const AppSettings settings = settingsFromStoredText(text);
    if (!isObject && settings != AppSettings{})
        abort();
    if (!(settings.textScale >= AppSettings::minTextScale && settings.textScale <= AppSettings::maxTextScale))
        abort();
    if (settingsFromStoredText(QString::fromUtf8(settings.toJsonText())) != settings)
        abort();
    return 0;
}
