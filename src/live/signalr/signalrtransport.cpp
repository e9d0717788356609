/*
 * Holds the life cycle shared by the transports: not open, open, finished, with no way back. The
 * outcome of opening goes to the future from start(), and a later end goes to closed().
 */
#include "signalrtransport.h"

#include "signalrexception.h"

#include <QNetworkRequest>
#include <QTimer>

namespace qv::signalr {

// Settles a start that is still pending; one already settled ignores this.
SignalrTransport::~SignalrTransport()
{
    m_started.fail(SignalrException(QStringLiteral("The transport was stopped.")));
}

QFuture<void> SignalrTransport::start(const QUrl &url, const QString &accessToken,
                                      std::chrono::milliseconds openTimeout)
{
    open(url, accessToken);
    // open() may have settled the outcome already, and then no timer is needed.
    if (!m_open && !m_finished) {
        QTimer::singleShot(openTimeout, this, [this] {
            if (!m_open)
                finish(QStringLiteral("The transport did not open in time."));
        });
    }
    return m_started.future();
}

void SignalrTransport::authorize(QNetworkRequest &request, const QString &accessToken)
{
    if (!accessToken.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
}

void SignalrTransport::markOpen()
{
    // A connection that comes up after the time-out stays finished.
    if (m_open || m_finished)
        return;
    m_open = true;
    m_started.resolve();
}

void SignalrTransport::finish(const QString &error)
{
    if (m_finished)
        return;
    m_finished = true;
    // A transport that never opened reports only through the future, without closed().
    if (!m_open) {
        m_started.fail(
            SignalrException(error.isEmpty() ? QStringLiteral("The transport was stopped.") : error));
        return;
    }
    // Cleared before the signal, so handlers already see isOpen() as false.
    m_open = false;
    emit closed(error);
}

void SignalrTransport::finishLater(const QString &error)
{
    // The timer is bound to this object, so destroying the transport first drops the call.
    QTimer::singleShot(0, this, [this, error] { finish(error); });
}

} // namespace qv::signalr
