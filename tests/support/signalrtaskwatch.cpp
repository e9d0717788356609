/*
 * Turns a coroutine's result or exception into a plain outcome a test can poll. watchTask() starts
 * run(), which awaits the task, and record() sorts a caught exception into a kind and message.
 */
#include "signalrtaskwatch.h"

namespace qv {

namespace {

using namespace qv::signalr;

void record(SignalrTaskOutcome &o, std::exception_ptr error)
{
    // Rethrowing recovers the type of the error. The first matching handler wins, so they go from
    // specific to general.
    try {
        std::rethrow_exception(error);
    } catch (const HubException &e) {
        o.kind = QStringLiteral("hub");
        o.error = e.message();
    } catch (const ConnectionClosedException &e) {
        o.kind = QStringLiteral("closed");
        o.error = e.message();
    } catch (const NegotiateException &e) {
        o.kind = QStringLiteral("negotiate");
        o.error = e.message();
        o.statusCode = e.statusCode();
    } catch (const SignalrException &e) {
        o.kind = QStringLiteral("signalr");
        o.error = e.message();
    } catch (const std::exception &e) {
        o.kind = QStringLiteral("other");
        o.error = QString::fromUtf8(e.what());
    }
}

QCoro::Task<void> run(QCoro::Task<QJsonValue> task, std::shared_ptr<SignalrTaskOutcome> o)
{
    std::exception_ptr error;
    try {
        o->value = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        record(*o, error);
    // Set last, so a test that sees done also finds the value or error filled in.
    o->done = true;
}

QCoro::Task<void> run(QCoro::Task<void> task, std::shared_ptr<SignalrTaskOutcome> o)
{
    std::exception_ptr error;
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        record(*o, error);
    o->done = true;
}

} // namespace

std::shared_ptr<SignalrTaskOutcome> watchTask(QCoro::Task<QJsonValue> task)
{
    auto o = std::make_shared<SignalrTaskOutcome>();
    // A QCoro task starts at once and runs on when its handle is discarded; the shared pointer
    // keeps the outcome alive.
    run(std::move(task), o);
    return o;
}

std::shared_ptr<SignalrTaskOutcome> watchTask(QCoro::Task<void> task)
{
    auto o = std::make_shared<SignalrTaskOutcome>();
    run(std::move(task), o);
    return o;
}

} // namespace qv
