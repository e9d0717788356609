/*
 * Builds a registry whose loads sleep briefly, then return a list or throw as their key dictates;
 * readError turns what was thrown into a message and an expired flag.
 */
#include "scriptedentries.h"

#include "api/messageof.h"
#include "api/sessionexpiredexception.h"
#include "core/networkexception.h"

#include <QCoroTimer>
#include <QHash>
#include <chrono>

namespace qv::test {

namespace {

using namespace std::chrono_literals;

QCoro::Task<QVariant> load(QVariant key)
{
    static QHash<QString, int> attempts;
    const QString text = key.toString();
    const QString outcome = text.section(QLatin1Char(':'), 0, 0);
    // Counted per full key for the whole process: "failsOnce:a" throws on attempt 1 and returns
    // two items on attempt 2, while "failsOnce:b" counts separately.
    const int attempt = ++attempts[text];
    co_await QCoro::sleepFor(30ms);
    if (outcome == QLatin1String("fails") || (outcome == QLatin1String("failsOnce") && attempt == 1))
        throw NetworkException(QStringLiteral("Connection refused"));
    if (outcome == QLatin1String("expired"))
        throw SessionExpiredException();
    if (outcome == QLatin1String("empty"))
        co_return QVariantList{};
    // Unrecognised outcomes also end here, as does "failsOnce" after its first attempt.
    co_return QVariantList{QStringLiteral("first"), QStringLiteral("second")};
}

LoadError readError(std::exception_ptr error)
{
    bool expired = false;
    try {
        // Rethrowing lets the catch clauses tell the exception's type.
        std::rethrow_exception(error);
    } catch (const SessionExpiredException &) {
        expired = true;
    } catch (...) {
    }
    return {messageOf(error), expired};
}

} // namespace

std::unique_ptr<EntryRegistry> scriptedEntries()
{
    auto registry = std::make_unique<EntryRegistry>(readError);
    registry->defineLoaded(QStringLiteral("scripted"), {.loader = load});
    return registry;
}

} // namespace qv::test
