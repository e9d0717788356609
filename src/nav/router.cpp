#include "nav/router.h"

#include "live/runargs.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace qv {
namespace {

const QString kLogin = QStringLiteral("/login");
const QString kHome = QStringLiteral("/");

struct Pattern {
    RoutePage::Route route;
    QStringList segments; // ":name" matches one non-empty segment
};

const QList<Pattern> &patterns()
{
    static const QList<Pattern> table{
        {RoutePage::Route::Login, {QStringLiteral("login")}},
        {RoutePage::Route::Home, {}},
        {RoutePage::Route::Start, {QStringLiteral("start"), QStringLiteral(":testId")}},
        {RoutePage::Route::Run, {QStringLiteral("run"), QStringLiteral(":sessionId")}},
        {RoutePage::Route::Result, {QStringLiteral("results"), QStringLiteral(":sessionId")}},
        {RoutePage::Route::Show,
         {QStringLiteral("results"), QStringLiteral(":sessionId"), QStringLiteral("show")}},
    };
    return table;
}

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

QString decode(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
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
    const QString start = redirectFor(kHome).value_or(kHome);
    RoutePage page = resolve(start);
    page.key = m_nextKey++;
    m_stack.append(page);
}

QUrl Router::screenUrl(Route route)
{
    // The screen of each route; a route whose screen is not built yet shows the not-found page and its way
    // home, never an empty page.
    const QUrl notFound(QStringLiteral("qrc:/Quorvant/app/NotFoundPage.qml"));
    switch (route) {
    case Route::Login:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/login/LoginScreen.qml"));
    case Route::Home:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/home/HomeScreen.qml"));
    case Route::Start:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/audience/AudiencePickerScreen.qml"));
    case Route::Run:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/run/RunScreen.qml"));
    case Route::Result:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/results/ResultScreen.qml"));
    case Route::Show:
        return QUrl(QStringLiteral("qrc:/Quorvant/features/results/show/PastResultsShowScreen.qml"));
    case Route::NotFound:
        return notFound;
    }
    return notFound;
}

RoutePage Router::resolve(const QString &location, const QVariant &extra)
{
    RoutePage page;
    page.location = location;
    page.extra = extra;

    const QString path = pathOf(location);
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    if (q >= 0) {
        QString query = location.mid(q + 1);
        query =
            query.left(query.indexOf(QLatin1Char('#')) >= 0 ? query.indexOf(QLatin1Char('#')) : query.size());
        const QUrlQuery parsed(query);
        for (const auto &item : parsed.queryItems(QUrl::FullyEncoded)) {
            QString value = item.second;
            value.replace(QLatin1Char('+'), QLatin1Char(' '));
            if (!page.query.contains(decode(item.first)))
                page.query.insert(decode(item.first), decode(value));
        }
    }

    // Split before decoding so an encoded slash stays inside its segment.
    QStringList segments = path.split(QLatin1Char('/'));
    bool matched = false;
    if (path.startsWith(QLatin1Char('/'))) {
        segments.removeFirst();
        if (segments.size() == 1 && segments.first().isEmpty())
            segments.clear(); // "/"
        for (const Pattern &pattern : patterns()) {
            if (pattern.segments.size() != segments.size())
                continue;
            QMap<QString, QString> params;
            bool ok = true;
            for (qsizetype i = 0; i < segments.size() && ok; ++i) {
                const QString &want = pattern.segments.at(i);
                if (want.startsWith(QLatin1Char(':'))) {
                    ok = !segments.at(i).isEmpty();
                    params.insert(want.mid(1), decode(segments.at(i)));
                } else {
                    ok = segments.at(i) == want;
                }
            }
            if (ok) {
                page.route = pattern.route;
                page.params = params;
                matched = true;
                break;
            }
        }
    }

    switch (page.route) {
    case Route::Login:
        break;
    case Route::Home:
        page.properties.insert(QStringLiteral("pastTab"),
                               page.query.value(QStringLiteral("tab")) == QLatin1String("past"));
        break;
    case Route::Start: {
        page.properties.insert(QStringLiteral("testId"), page.params.value(QStringLiteral("testId")));
        // The tile's card travels along; without one the screen finds the card itself.
        const bool isRunArgs = extra.metaType() == QMetaType::fromType<RunArgs>();
        page.properties.insert(QStringLiteral("card"), isRunArgs ? QVariant() : extra);
        break;
    }
    case Route::Run: {
        RunArgs args;
        if (extra.metaType() == QMetaType::fromType<RunArgs>())
            args = extra.value<RunArgs>();
        else
            args.sessionId = page.params.value(QStringLiteral("sessionId"));
        page.properties.insert(QStringLiteral("runArgs"), QVariant::fromValue(args));
        break;
    }
    case Route::Result:
    case Route::Show:
        page.properties.insert(QStringLiteral("sessionId"), page.params.value(QStringLiteral("sessionId")));
        break;
    case Route::NotFound:
        page.properties.insert(QStringLiteral("error"),
                               matched ? QString() : QStringLiteral("no route for location: ") + location);
        break;
    }
    page.screen = screenUrl(page.route);
    return page;
}

std::optional<QString> Router::redirectFor(const QString &location) const
{
    const bool atLogin = pathOf(location) == kLogin;
    if (m_signedIn && atLogin)
        return kHome;
    if (!m_signedIn && !atLogin)
        return kLogin;
    return std::nullopt;
}

void Router::setSignedIn(bool signedIn)
{
    if (m_signedIn == signedIn)
        return;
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
    const int before = depth();
    if (op == Op::Go || m_stack.isEmpty()) {
        m_stack = {page};
        emit reset(page.toVariant());
    } else if (op == Op::Push) {
        m_stack.append(page);
        emit pushed(page.toVariant());
    } else {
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
