#pragma once

#include "nav/routetable.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// One screen on the router's stack.
struct RoutePage {
    using Route = qv::Route;

    int key = 0;      // unique per navigation
    QString location; // as navigated to, path and query
    Route route = Route::NotFound;
    QMap<QString, QString> params; // path parameters, decoded
    QMap<QString, QString> query;  // query parameters, decoded
    QVariant extra;                // payload passed along with the navigation
    QUrl screen;                   // the QML component that shows it
    QVariantMap properties;        // what the screen is given
    bool popBlocked = false;

    // {key, location, url, properties} for the QML stack driver.
    QVariantMap toVariant() const;
};

// The screens' routes: a stack of pages driven by go / push / replace / pop, a redirect rule on the
// signed-in flag, and a not-found page for unknown locations. A StackView follows it through the
// reset/pushed/replaced/popped signals (RouterView.qml); screens navigate only through here.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn WRITE setSignedIn NOTIFY signedInChanged)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY depthChanged)

public:
    using Route = RoutePage::Route;

    // Starts at "/", redirected by the flag.
    explicit Router(QObject *parent = nullptr);
    explicit Router(bool signedIn, QObject *parent = nullptr);

    bool signedIn() const { return m_signedIn; }
    // The redirect rule is applied again only when the value changes.
    void setSignedIn(bool signedIn);

    QString location() const;
    int depth() const { return int(m_stack.size()); }
    const QList<RoutePage> &stack() const { return m_stack; }

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void replace(const QString &location, const QVariant &extra = {});
    // False when there is nothing below the top or the top screen blocks popping (then popRefused).
    Q_INVOKABLE bool pop();
    Q_INVOKABLE bool canPop() const { return m_stack.size() > 1; }
    // The pop guard of the top screen; a screen sets it while it is on top (e.g. in Component.onCompleted).
    Q_INVOKABLE void setPopBlocked(bool blocked);

    // The stack for a driver that connects late.
    Q_INVOKABLE QVariantList pages() const;

    // The page a location makes, from the table of routes (for tests and the driver).
    static RoutePage resolve(const QString &location, const QVariant &extra = {});

signals:
    void signedInChanged();
    void locationChanged();
    void depthChanged();
    void reset(const QVariantMap &page);
    void pushed(const QVariantMap &page);
    void replaced(const QVariantMap &page);
    void popped();
    void popRefused();

private:
    enum class Op { Go, Push, Replace };
    void navigate(Op op, const QString &location, const QVariant &extra);
    std::optional<QString> redirectFor(const QString &location) const;

    bool m_signedIn = false;
    int m_nextKey = 1;
    QList<RoutePage> m_stack;
};

} // namespace qv
