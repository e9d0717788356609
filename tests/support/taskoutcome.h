#pragma once

#include <QCoroTask>
#include <QTest>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace qv::test {

// The outcome of a coroutine run from a test: filled in when it completes. Errors are caught here, so a
// test never hangs on a task that throws.
template <typename T> struct TaskOutcome {
    using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
    bool done = false;
    std::optional<Value> value;
    std::exception_ptr error;

    // A copy of the error when it is an E (or a kind of E).
    template <typename E> std::optional<E> errorAs() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

namespace detail {
template <typename T> QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value = true;
        } else {
            outcome->value = co_await std::move(task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}
} // namespace detail

// Starts a task and returns its outcome, which fills in as the event loop runs.
template <typename T> std::shared_ptr<TaskOutcome<T>> start(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<TaskOutcome<T>>();
    detail::drive(std::move(task), outcome);
    return outcome;
}

// Runs the event loop until the outcome is in (or the wait times out).
template <typename T> bool finish(const std::shared_ptr<TaskOutcome<T>> &outcome, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return outcome->done; }, timeoutMs);
}

template <typename T> std::shared_ptr<TaskOutcome<T>> run(QCoro::Task<T> task, int timeoutMs = 10000)
{
    auto outcome = start(std::move(task));
    finish(outcome, timeoutMs);
    return outcome;
}

} // namespace qv::test
