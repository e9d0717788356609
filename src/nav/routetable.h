#pragma once

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

namespace qv {

// The screens the router knows. NotFound is the page for a location that matches no other route.
enum class Route { Login, Home, Start, Run, Result, Show, NotFound };

// Who may see a route: the router sends a teacher who is signed in away from a SignedOut route to the
// SignedIn start, and one who is signed out from every other location to the SignedOut start.
enum class RouteAccess { SignedOut, SignedIn };

// What a location gave a route, decoded.
struct RouteMatch {
    QString location;
    QMap<QString, QString> params; // path parameters by name
    QMap<QString, QString> query;  // the first value of each query parameter
    QVariant extra;                // payload passed along with the navigation
};

// One row per route: adding a route is a row here (and its screen).
struct RouteRow {
    Route route;
    // "/start/:testId": ":name" takes one non-empty segment; empty on the fallback row, which matches
    // nothing.
    QString pattern;
    QUrl screen;
    RouteAccess access;
    // What the screen is given.
    QVariantMap (*properties)(const RouteMatch &match);

    // The pattern's segments ("/" has none).
    QStringList segments() const;
};

// The home screen's query that opens a tab other than the first: "/?tab=past".
inline constexpr QLatin1String HomeTabKey("tab");
inline constexpr QLatin1String HomePastTab("past");

// Where the guard sends a teacher who may not see a location.
inline constexpr Route SignedInStart = Route::Home;
inline constexpr Route SignedOutStart = Route::Login;

// Every route, in the order locations are matched against them.
const QList<RouteRow> &routeTable();
// The row of a route.
const RouteRow &routeRow(Route route);
// The first row whose pattern the path ("/results/s1", without query) matches, with the path parameters
// decoded into params; the NotFound row when none does. An encoded slash stays inside its segment.
const RouteRow &matchRoute(const QString &path, QMap<QString, QString> &params);

} // namespace qv
