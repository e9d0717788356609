/*
 * Turns the command line into a checked DemoOptions. The parser is given default values, so an
 * option that is left out runs through the same checks as one that is typed. The checks run one
 * after another, and the first failure ends the call with its message in error and no options.
 */
#include "demooptions.h"

#include <QCommandLineParser>
#include <QHostAddress>

namespace qv::demo {

std::optional<DemoOptions> DemoOptions::fromArguments(const QStringList &arguments, QString *error)
{
    DemoOptions o;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Quorvant demo backend: auth, GraphQL, reports and the live "
                                               "test hub on one loopback port, with a simulated class."));
    p.addHelpOption();
    // The defaults are also spelled out in the help texts, so a changed default in DemoOptions
    // needs its text changed here as well.
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                  QStringLiteral("address"), o.host);
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port (default 8787; 0 = any free port)."),
                                  QStringLiteral("port"), QString::number(o.port));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the simulated class (default 7)."),
                                  QStringLiteral("n"), QString::number(o.seed));
    const QCommandLineOption ttl(QStringLiteral("token-ttl"),
                                 QStringLiteral("Access token lifetime in seconds (default 3600)."),
                                 QStringLiteral("seconds"), QString::number(o.tokenTtlSeconds));
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("Factor on the simulated students' delays (default 1)."),
                                  QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption timeScale(QStringLiteral("time-scale"),
                                       QStringLiteral("Factor on question times and auto waits (default 1)."),
                                       QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption classSize(QStringLiteral("class-size"),
                                       QStringLiteral("Students per batch, 1 to 1000 (default 24)."),
                                       QStringLiteral("n"), QString::number(o.classSize));
    const QCommandLineOption apikey(QStringLiteral("apikey"),
                                    QStringLiteral("The publishable key the auth service accepts."),
                                    QStringLiteral("key"), o.apikey);
    p.addOptions({host, port, seed, ttl, pace, timeScale, classSize, apikey});
    // parse() reports a bad option instead of ending the program, as process() would. error must
    // point to a string, because it is written without a null check.
    if (!p.parse(arguments)) {
        *error = p.errorText();
        return std::nullopt;
    }
    // Help travels the same way as a failure: its text goes into error and no options come back,
    // so showing it is left to the caller.
    if (p.isSet(QStringLiteral("help"))) {
        *error = p.helpText();
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: %1").arg(p.positionalArguments().constFirst());
        return std::nullopt;
    }

    bool ok = false;
    o.host = p.value(host).trimmed();
    // QHostAddress does not resolve names, so this common one is mapped by hand; other names are
    // refused below.
    if (o.host == QLatin1String("localhost"))
        o.host = QStringLiteral("127.0.0.1");
    if (QHostAddress(o.host).isNull()) {
        *error = QStringLiteral("--host must be an IP address, got \"%1\"").arg(o.host);
        return std::nullopt;
    }
    // Read as a wider type first: 65536 would wrap to 0 in a quint16 and mean any free port.
    const uint portValue = p.value(port).toUInt(&ok);
    if (!ok || portValue > 65535) {
        *error = QStringLiteral("--port must be 0 to 65535");
        return std::nullopt;
    }
    o.port = quint16(portValue);
    o.seed = p.value(seed).toUInt(&ok);
    if (!ok) {
        *error = QStringLiteral("--seed must be a whole number");
        return std::nullopt;
    }
    o.tokenTtlSeconds = p.value(ttl).toInt(&ok);
    if (!ok || o.tokenTtlSeconds < 1) {
        *error = QStringLiteral("--token-ttl must be at least 1 second");
        return std::nullopt;
    }
    o.pace = p.value(pace).toDouble(&ok);
    if (!ok || o.pace < 0 || o.pace > 100) {
        *error = QStringLiteral("--pace must be a number from 0 to 100");
        return std::nullopt;
    }
    // Zero is refused here although --pace accepts it, where it makes the simulated students act
    // at once.
    o.timeScale = p.value(timeScale).toDouble(&ok);
    if (!ok || o.timeScale <= 0 || o.timeScale > 100) {
        *error = QStringLiteral("--time-scale must be a number above 0, at most 100");
        return std::nullopt;
    }
    // The upper bound also keeps the seeded student numbers within four digits: 1000 per batch
    // gives 9500 students.
    o.classSize = p.value(classSize).toInt(&ok);
    if (!ok || o.classSize < 1 || o.classSize > maxClassSize) {
        *error = QStringLiteral("--class-size must be 1 to %1").arg(maxClassSize);
        return std::nullopt;
    }
    // Taken as typed, without trimming, because the auth service compares the whole key.
    o.apikey = p.value(apikey);
    if (o.apikey.isEmpty()) {
        *error = QStringLiteral("--apikey must not be empty");
        return std::nullopt;
    }
    return o;
}

} // namespace qv::demo
