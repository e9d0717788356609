/*
 * Ties each route to its pattern, screen, access and property function, and matches paths against
 * those rows. A caller first runs matchRoute, which picks the row and fills the path parameters,
 * then passes them in a RouteMatch to the row's properties function to get what the screen
 * receives. The table is built on first use and only read afterwards, so references to its rows
 * can be kept while the program runs.
 */
#include "nav/routetable.h"

#include "live/runargs.h"

namespace qv {
namespace {

QUrl screen(const char *path)
{
    return QUrl(QStringLiteral("qrc:/Quorvant/") + QLatin1String(path));
}

QVariantMap none(const RouteMatch &)
{
    return {};
}

// Each path parameter under its own name.
QVariantMap pathParams(const RouteMatch &match)
{
    QVariantMap properties;
    for (auto it = match.params.cbegin(); it != match.params.cend(); ++it)
        properties.insert(it.key(), it.value());
    return properties;
}

QVariantMap homeProperties(const RouteMatch &match)
{
    // A missing "tab" gives an empty value, which compares unequal and so yields false.
    return {{QStringLiteral("pastTab"), match.query.value(HomeTabKey) == HomePastTab}};
}

QVariantMap startProperties(const RouteMatch &match)
{
    QVariantMap properties = pathParams(match);
    // The tile's card travels along; without one the screen finds the card itself.
    const bool isRunArgs = match.extra.metaType() == QMetaType::fromType<RunArgs>();
    properties.insert(QStringLiteral("card"), isRunArgs ? QVariant() : match.extra);
    return properties;
}

// The run screen takes its arguments whole: those passed along, or else ones made from the path.
QVariantMap runProperties(const RouteMatch &match)
{
    RunArgs args;
    // RunArgs passed along win over the id in the path and are not compared with it. A payload of
    // another type is ignored: "/run/s1" then sets sessionId to "s1" and leaves the other
    // arguments at their defaults.
    if (match.extra.metaType() == QMetaType::fromType<RunArgs>())
        args = match.extra.value<RunArgs>();
    else
        args.sessionId = match.params.value(QStringLiteral("sessionId"));
    return {{QStringLiteral("runArgs"), QVariant::fromValue(args)}};
}

QVariantMap notFoundProperties(const RouteMatch &match)
{
    return {{QStringLiteral("error"), QStringLiteral("no route for location: ") + match.location}};
}

} // namespace

QStringList RouteRow::segments() const
{
    return pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

const QList<RouteRow> &routeTable()
{
    using enum RouteAccess;
    // The NotFound row has to stay last, because routeRow falls back to the last row. Its empty
    // pattern keeps it out of the matching.
    static const QList<RouteRow> table{
        {Route::Login, QStringLiteral("/login"), screen("features/login/LoginScreen.qml"), SignedOut, none},
        {Route::Home, QStringLiteral("/"), screen("features/home/HomeScreen.qml"), SignedIn, homeProperties},
        {Route::Start, QStringLiteral("/start/:testId"), screen("features/audience/AudiencePickerScreen.qml"),
         SignedIn, startProperties},
        {Route::Run, QStringLiteral("/run/:sessionId"), screen("features/run/RunScreen.qml"), SignedIn,
         runProperties},
        {Route::Result, QStringLiteral("/results/:sessionId"), screen("features/results/ResultScreen.qml"),
         SignedIn, pathParams},
        {Route::Show, QStringLiteral("/results/:sessionId/show"),
         screen("features/results/show/PastResultsShowScreen.qml"), SignedIn, pathParams},
        {Route::NotFound, QString(), screen("app/NotFoundPage.qml"), SignedIn, notFoundProperties},
    };
    return table;
}

const RouteRow &routeRow(Route route)
{
    const QList<RouteRow> &table = routeTable();
    for (const RouteRow &row : table) {
        if (row.route == route)
            return row;
    }
    return table.constLast(); // the fallback row; every route has a row (checked by the table's test)
}

const RouteRow &matchRoute(const QString &path, QMap<QString, QString> &params)
{
    params.clear();
    if (!path.startsWith(QLatin1Char('/')))
        return routeRow(Route::NotFound);
    // Split before decoding so an encoded slash stays inside its segment.
    QStringList segments = path.split(QLatin1Char('/'));
    // The leading slash gives an empty first part: "/results/s1" splits into "", "results" and
    // "s1". Later empty parts are kept, so "/results/s1/" counts three segments and ends up as
    // NotFound.
    segments.removeFirst();
    // The path "/" leaves a single empty part, which has to go so that the count equals the zero
    // segments of the home pattern.
    if (segments.size() == 1 && segments.first().isEmpty())
        segments.clear(); // "/"
    for (const RouteRow &row : routeTable()) {
        if (row.pattern.isEmpty())
            continue;
        const QStringList wanted = row.segments();
        if (wanted.size() != segments.size())
            continue;
        bool ok = true;
        for (qsizetype i = 0; i < segments.size() && ok; ++i) {
            const QString &want = wanted.at(i);
            if (want.startsWith(QLatin1Char(':'))) {
                // An empty segment fails the row, but its parameter is inserted all the same; the
                // clear after the loop removes it.
                ok = !segments.at(i).isEmpty();
                params.insert(want.mid(1), QUrl::fromPercentEncoding(segments.at(i).toUtf8()));
            } else {
                // Fixed segments are compared undecoded and by case, so "/Login" does not match
                // "/login".
                ok = segments.at(i) == want;
            }
        }
        if (ok)
            return row;
        // A row can fail after recording a parameter: "/results/s1/x" stores sessionId for the
        // Show row before "x" fails against "show".
        params.clear();
    }
    return routeRow(Route::NotFound);
}

} // namespace qv
