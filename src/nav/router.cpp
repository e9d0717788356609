/*
 * Keeps the stack of pages behind the screens and turns each location into a page. go, push and
 * replace all run through navigate, which asks redirectFor first, builds the page with resolve,
 * changes m_stack and only then emits, so a slot that reads the router sees the new state. The
 * constructor puts one page on the stack and pop refuses to take the last one, so the stack is not
 * empty once the router is built.
 */
#include "nav/router.h"

#include "nav/routes.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace qv {
namespace {

// Cuts at whichever of "?" and "#" comes first: "/results/s1?a=1#b" gives "/results/s1", and
// "/a#b?c" gives "/a".
QString pathOf(const QString &location)
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    const qsizetype h = location.indexOf(QLatin1Char('#'));
    qsizetype end = location.size();
    if (q >= 0)
        end = q;
    if (h >= 0 && h < end)
        end = h;
    return location.left(end);
}

// The first value of each query parameter, decoded ("+" as a space).
QMap<QString, QString> queryOf(const QString &location)
{
    QMap<QString, QString> query;
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    if (q < 0)
        return query;
    QString text = location.mid(q + 1);
    text = text.left(text.indexOf(QLatin1Char('#')) >= 0 ? text.indexOf(QLatin1Char('#')) : text.size());
    const QUrlQuery parsed(text);
    // Taken still encoded, so a literal "+" can become a space before decoding while an encoded
    // plus survives: "a+b%2Bc" becomes "a b+c".
    for (const auto &item : parsed.queryItems(QUrl::FullyEncoded)) {
        QString value = item.second;
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        const QString name = QUrl::fromPercentEncoding(item.first.toUtf8());
        if (!query.contains(name))
            query.insert(name, QUrl::fromPercentEncoding(value.toUtf8()));
    }
    return query;
}

} // namespace

QVariantMap RoutePage::toVariant() const
{
    return {{QStringLiteral("key"), key},
            {QStringLiteral("location"), location},
            {QStringLiteral("url"), screen},
            {QStringLiteral("properties"), properties}};
}

Router::Router(QObject *parent) : Router(false, parent) {}

Router::Router(bool signedIn, QObject *parent) : QObject(parent), m_signedIn(signedIn)
{
    // Signed out, "/" is refused and the first page becomes "/login"; signed in, it stays "/".
    // Nothing is emitted here, so a view gets this page through pages().
    const QString home = Routes::location(SignedInStart);
    const QString start = redirectFor(home).value_or(home);
    RoutePage page = resolve(start);
    page.key = m_nextKey++;
    m_stack.append(page);
}

// Leaves key at 0; whoever puts the page on the stack must number it from m_nextKey.
RoutePage Router::resolve(const QString &location, const QVariant &extra)
{
    RouteMatch match{location, {}, queryOf(location), extra};
    // matchRoute fills match.params, which row.properties reads below, so the matching has to come
    // first.
    const RouteRow &row = matchRoute(pathOf(location), match.params);
    RoutePage page;
    page.location = location;
    page.route = row.route;
    page.params = match.params;
    page.query = match.query;
    page.extra = extra;
    page.screen = row.screen;
    page.properties = row.properties(match);
    return page;
}

// An unknown location gets the NotFound row, whose access is SignedIn: signed out it leads to the
// login, signed in the not-found page is shown.
std::optional<QString> Router::redirectFor(const QString &location) const
{
    QMap<QString, QString> params;
    const bool signedOutRoute = matchRoute(pathOf(location), params).access == RouteAccess::SignedOut;
    if (m_signedIn && signedOutRoute)
        return Routes::location(SignedInStart);
    if (!m_signedIn && !signedOutRoute)
        return Routes::location(SignedOutStart);
    return std::nullopt;
}

void Router::setSignedIn(bool signedIn)
{
    if (m_signedIn == signedIn)
        return;
    // The flag must change before redirectFor and navigate run, as both depend on it. Signing out
    // on "/run/s1" then resets the stack to "/login", and signing in on "/login" resets it to "/".
    m_signedIn = signedIn;
    emit signedInChanged();
    if (const auto target = redirectFor(location()))
        navigate(Op::Go, *target, {});
}

QString Router::location() const
{
    return m_stack.isEmpty() ? QString() : m_stack.constLast().location;
}

void Router::go(const QString &location)
{
    navigate(Op::Go, location, {});
}

void Router::push(const QString &location, const QVariant &extra)
{
    navigate(Op::Push, location, extra);
}

void Router::replace(const QString &location, const QVariant &extra)
{
    navigate(Op::Replace, location, extra);
}

void Router::navigate(Op op, const QString &location, const QVariant &extra)
{
    // A redirect overrides the requested operation and drops extra, so even a refused push clears
    // the whole stack.
    if (const auto target = redirectFor(location)) {
        // A redirect lands on a fresh stack; the rule leaves both targets where they are.
        RoutePage page = resolve(*target);
        page.key = m_nextKey++;
        m_stack = {page};
        emit reset(page.toVariant());
        emit locationChanged();
        emit depthChanged();
        return;
    }
    RoutePage page = resolve(location, extra);
    page.key = m_nextKey++;
    // Taken before the stack changes, so that depthChanged goes out only when the count differs: a
    // replace on a filled stack never emits it, a go from depth 3 does.
    const int before = depth();
    if (op == Op::Go || m_stack.isEmpty()) {
        m_stack = {page};
        emit reset(page.toVariant());
    } else if (op == Op::Push) {
        m_stack.append(page);
        emit pushed(page.toVariant());
    } else {
        // The new page starts with popBlocked false, so the guard of the replaced screen goes with
        // it.
        m_stack.last() = page;
        emit replaced(page.toVariant());
    }
    emit locationChanged();
    if (depth() != before)
        emit depthChanged();
}

bool Router::pop()
{
    if (m_stack.size() <= 1)
        return false;
    if (m_stack.constLast().popBlocked) {
        emit popRefused();
        return false;
    }
    m_stack.removeLast();
    emit popped();
    emit locationChanged();
    emit depthChanged();
    return true;
}

void Router::setPopBlocked(bool blocked)
{
    // The guard belongs to the page, not the router: a page pushed on top can be popped freely,
    // and the guard below counts again once its page is back on top.
    if (!m_stack.isEmpty())
        m_stack.last().popBlocked = blocked;
}

QVariantList Router::pages() const
{
    QVariantList list;
    for (const RoutePage &page : m_stack)
        list.append(page.toVariant());
    return list;
}

} // namespace qv
