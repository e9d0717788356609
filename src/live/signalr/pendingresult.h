#pragma once

#include "signalrexception.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <exception>
#include <memory>

namespace qv::signalr {

// A one-shot outcome that a coroutine awaits through future(). Settled at most once; later attempts are
// ignored. Awaiting a QFuture resumes in a later step of the event loop, so an owner that settles its
// pending results while being destroyed never has its coroutines run inside its destructor.
template <typename T> class PendingResult {
    // Settles itself when the last holder lets go unsettled: a QFuture of an abandoned promise must not be
    // awaited (it reads as cancelled, without a result).
    struct Promise : QPromise<T> {
        ~Promise()
        {
            if (!this->future().isFinished()) {
                this->setException(std::make_exception_ptr(
                    SignalrException(QStringLiteral("The operation was abandoned."))));
                this->finish();
            }
        }
    };

public:
    PendingResult() : m_promise(std::make_shared<Promise>()) { m_promise->start(); }

    QFuture<T> future() const { return m_promise->future(); }
    bool isSettled() const { return m_promise->future().isFinished(); }

    template <typename U = T>
    requires(!std::is_void_v<U>) void resolve(U value) const
    {
        if (isSettled())
            return;
        m_promise->addResult(std::move(value));
        m_promise->finish();
    }

    void resolve() const requires std::is_void_v<T>
    {
        if (isSettled())
            return;
        m_promise->finish();
    }

    void fail(std::exception_ptr error) const
    {
        if (isSettled())
            return;
        m_promise->setException(error);
        m_promise->finish();
    }

    template <typename E> void fail(E error) const { fail(std::make_exception_ptr(std::move(error))); }

private:
    std::shared_ptr<Promise> m_promise;
};

} // namespace qv::signalr
