#include "core/localclock.h"
#include "auth/authsession.h"
#include "support/manualclock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using qv::AuthSession;
using namespace std::chrono_literals;

namespace {

// Encodes the way JWT segments are written: '-' and '_' in place of '+' and '/', and no trailing
// '='. The padding rows depend on this, because the decoder then has to restore the missing
// characters itself.
QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A token with the given payload text; header and signature are never read.
QString tokenWithPayload(const QByteArray &payload)
{
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// Compact output matters because whitespace would change the byte count, and with it the base64
// length that some rows are built around.
QString tokenFor(const QJsonObject &claims)
{
    return tokenWithPayload(base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact)));
}

// Text that is not a JSON object gives an empty object here and no error, so a typo in a row's
// JSON shows up as missing claims in the comparison that follows.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// Private slots are the test functions. QTest finds them through the meta-object and pairs name()
// with name_data(), so the two names of a pair must be changed together.
class TstAuthSession : public QObject {
    Q_OBJECT
private slots:
    // Rows with an empty expected object describe input that must be rejected without an error:
    // the decoder answers with no claims. A failing check in this function ends it early, so the
    // rows after it would not be added.
    void decodesThePayload_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QJsonObject>("claims");

        const QJsonObject sub{{"sub", "u1"}};
        // {"sub":"u1"} is 12 bytes: 16 characters, no padding needed.
        QTest::newRow("plain") << tokenFor(sub) << sub;
        // 16 bytes give 22 characters; the two missing "=" are appended.
        const QByteArray p22 = base64Url(R"({"email":"ab@c"})");
        QCOMPARE(p22.size(), 22);
        QTest::newRow("22 characters, two missing =")
            << tokenWithPayload(p22) << QJsonObject{{"email", "ab@c"}};
        // One byte more than the row before: 17 bytes are five groups of three, giving 20
        // characters, plus two bytes giving 3 more, so 23 in all and one "=" short of 24.
        const QByteArray p23 = base64Url(R"({"email":"abc@d"})");
        QCOMPARE(p23.size(), 23);
        QTest::newRow("23 characters, one missing =")
            << tokenWithPayload(p23) << QJsonObject{{"email", "abc@d"}};
        QTest::newRow("padding already there")
            << tokenWithPayload(p22 + "==") << QJsonObject{{"email", "ab@c"}};
        // 22 + 3 is 25 characters, which is 6 * 4 + 1. One leftover base64 character carries only
        // 6 bits, less than a byte, so no amount of padding can complete it.
        QTest::newRow("length leaves 1 over 4") << tokenWithPayload(p22 + "abc") << QJsonObject{};
        // The 23-character payload needs one "=". With two it is 25 characters long, so padding
        // that is present must also have the right length.
        QTest::newRow("wrong padding") << tokenWithPayload(p23 + "==") << QJsonObject{};
        // Replaces the character at index 10, so the length stays 22 and only the position of the
        // "=" is wrong. A length check alone would let this through.
        QTest::newRow("padding inside")
            << tokenWithPayload(p22.left(10) + "=" + p22.mid(11)) << QJsonObject{};

        // The standard alphabet is accepted too: "?>?" encodes to "Pz4_" (URL-safe) or "Pz4/" (standard).
        const QJsonObject odd{{"s", "?>?"}};
        // The text before "?>?" is {"s":" with 6 bytes, so the three characters start on a 3-byte
        // boundary and encode as one group of their own.
        const QByteArray urlSafe = base64Url(QJsonDocument(odd).toJson(QJsonDocument::Compact));
        // Makes sure the payload really holds a character that differs between the two alphabets.
        // Without one, the replacement below would change nothing and the row would pass without
        // testing the standard alphabet.
        QVERIFY(urlSafe.contains('_') || urlSafe.contains('-'));
        QByteArray standard = urlSafe;
        standard.replace('-', '+').replace('_', '/');
        QTest::newRow("standard alphabet") << tokenWithPayload(standard) << odd;

        QTest::newRow("no dots") << QStringLiteral("abc") << QJsonObject{};
        QTest::newRow("empty token") << QString() << QJsonObject{};
        // Only one dot here: the payload is the second piece, and a missing signature does not
        // stop it from being read.
        QTest::newRow("two pieces are enough")
            << QStringLiteral("h.") + QString::fromLatin1(base64Url(R"({"a":1})")) << QJsonObject{{"a", 1}};
        QTest::newRow("empty payload") << QStringLiteral("h..s") << QJsonObject{};
        QTest::newRow("bad base64 character") << tokenWithPayload("eyJh*IjoxfQ") << QJsonObject{};
        // This row and the next two hold valid JSON whose top level is not an object. Claims are
        // looked up by name, so such a payload counts as having none.
        QTest::newRow("array payload") << tokenWithPayload(base64Url("[1,2]")) << QJsonObject{};
        QTest::newRow("string payload") << tokenWithPayload(base64Url("\"x\"")) << QJsonObject{};
        QTest::newRow("number payload") << tokenWithPayload(base64Url("42")) << QJsonObject{};
        QTest::newRow("not JSON") << tokenWithPayload(base64Url("{nope")) << QJsonObject{};
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is "(" and not a continuation byte. The
        // whole payload is refused; the broken character is not replaced and kept.
        QTest::newRow("bad UTF-8") << tokenWithPayload(base64Url("{\"n\":\"\xC3\x28\"}")) << QJsonObject{};
        // 0xC3 0xA4 is the UTF-8 form of U+00E4. The expected value is written as a code point, so
        // the row fails if the bytes are read as Latin-1, which would give two characters.
        QTest::newRow("UTF-8 text") << tokenWithPayload(base64Url("{\"n\":\"Asha R\xC3\xA4o\"}"))
                                    << QJsonObject{{"n", QStringLiteral("Asha R\u00e4o")}};
    }
    void decodesThePayload()
    {
        QFETCH(QString, token);
        QFETCH(QJsonObject, claims);
        QCOMPARE(qv::decodeJwtClaims(token), claims);
    }

    // An unreadable access token still yields a session. Each derived value has a defined empty
    // form: empty text, no company, no permissions and no right to run live tests.
    void emptyClaimsGiveEmptyDerivedValues()
    {
        const AuthSession session = AuthSession::fromTokens("abc", "r");
        QVERIFY(session.claims().isEmpty());
        QCOMPARE(session.email(), QString());
        QCOMPARE(session.displayName(), QString());
        QCOMPARE(session.companyId(), std::nullopt);
        QVERIFY(session.permissions().isEmpty());
        QVERIFY(!session.canRunLiveTests());
    }

    // The rows fix the fallback for the display name: a usable name in the claims, then one in
    // user_metadata, then the part of the email before "@". Names are trimmed first, so one made
    // of blanks counts as absent.
    void derivesNameEmailAndCompany_data()
    {
        QTest::addColumn<QByteArray>("claims");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("companyId"); // empty: none

        QTest::newRow("name") << QByteArray(R"({"name":" Ravi ","email":"r@x.in","company_id":"c1"})")
                              << "r@x.in"
                              << "Ravi"
                              << "c1";
        QTest::newRow("blank name, metadata full_name")
            << QByteArray(R"({"name":"   ","user_metadata":{"full_name":" Asha Rao "}})") << ""
            << "Asha Rao"
            << "";
        QTest::newRow("full_name before metadata")
            << QByteArray(R"({"full_name":"Top","user_metadata":{"full_name":"Meta"}})") << ""
            << "Top"
            << "";
        // Two candidates are passed over on the way: name is a number, which is not accepted as a
        // name, and the full_name in the metadata is empty.
        QTest::newRow("metadata name last")
            << QByteArray(R"({"name":5,"user_metadata":{"full_name":"","name":"Meta Name"}})") << ""
            << "Meta Name"
            << "";
        QTest::newRow("metadata not an object")
            << QByteArray(R"({"user_metadata":"Asha","email":"asha@school.in"})") << "asha@school.in"
            << "asha"
            << "";
        QTest::newRow("email local part") << QByteArray(R"({"email":"asha@school.in"})") << "asha@school.in"
                                          << "asha"
                                          << "";
        // The part before "@" would be empty, so the whole address is shown instead of a blank
        // name.
        QTest::newRow("email starting with @") << QByteArray(R"({"email":"@school.in"})") << "@school.in"
                                               << "@school.in"
                                               << "";
        QTest::newRow("email without @") << QByteArray(R"({"email":"asha"})") << "asha"
                                         << "asha"
                                         << "";
        QTest::newRow("email null") << QByteArray(R"({"email":null})") << ""
                                    << ""
                                    << "";
        // A number is turned into text for the email, and the display name follows from it. The
        // company id is stricter: the row with 7 ends up with no company.
        QTest::newRow("email number") << QByteArray(R"({"email":12})") << "12"
                                      << "12"
                                      << "";
        QTest::newRow("empty company id") << QByteArray(R"({"company_id":""})") << ""
                                          << ""
                                          << "";
        QTest::newRow("numeric company id") << QByteArray(R"({"company_id":7})") << ""
                                            << ""
                                            << "";
    }
    void derivesNameEmailAndCompany()
    {
        QFETCH(QByteArray, claims);
        QFETCH(QString, email);
        QFETCH(QString, displayName);
        QFETCH(QString, companyId);
        const AuthSession session = AuthSession::fromTokens(tokenFor(parse(claims)), "r");
        QCOMPARE(session.email(), email);
        QCOMPARE(session.displayName(), displayName);
        // Empty text in the table stands for no company. That is unambiguous because an empty
        // company_id in the claims must also give no value.
        QCOMPARE(session.companyId(), companyId.isEmpty() ? std::nullopt : std::optional<QString>(companyId));
        QCOMPARE(session.companyIdText(), companyId);
        QCOMPARE(session.hasCompany(), !companyId.isEmpty());
    }

    // Expected lists are in sorted order, not in claim order: "TTSM, TLVH" comes back as TLVH,
    // TTSM. Sorting follows character codes, so "A B" precedes "null" and "TTSMX" precedes "tlvh".
    void readsPermissions_data()
    {
        QTest::addColumn<QByteArray>("claims");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("canRunLiveTests");

        QTest::newRow("text with comma and space")
            << QByteArray(R"({"permissions":"TTSM, TLVH"})") << QStringList{"TLVH", "TTSM"} << true;
        // This is an ordinary literal, so \\t and \\n reach the JSON parser as escapes and become
        // a real tab and newline. Runs of commas and whitespace act as one separator and leave no
        // empty entries.
        QTest::newRow("runs of separators")
            << QByteArray("{\"permissions\":\",,A \\t\\n B,\"}") << QStringList{"A", "B"} << false;
        QTest::newRow("only a space and a comma")
            << QByteArray(R"({"permissions":" ,"})") << QStringList{} << false;
        QTest::newRow("array with a number")
            << QByteArray(R"({"permissions":["TLVH",7]})") << QStringList{"7", "TLVH"} << true;
        // Splitting applies to the text form only. An array element is one permission even with a
        // space in it, and true and null are kept as their text.
        QTest::newRow("array texts kept whole") << QByteArray(R"({"permissions":["A B", true, null]})")
                                                << QStringList{"A B", "null", "true"} << false;
        QTest::newRow("wildcard") << QByteArray(R"({"permissions":"*"})") << QStringList{"*"} << true;
        // Codes must match whole and in the same case: TTSMX merely starts with TTSM, and tlvh
        // differs in case, so neither allows live tests.
        QTest::newRow("other codes") << QByteArray(R"({"permissions":"TTSMX tlvh"})")
                                     << QStringList{"TTSMX", "tlvh"} << false;
        QTest::newRow("object") << QByteArray(R"({"permissions":{"TTSM":true}})") << QStringList{} << false;
        QTest::newRow("number") << QByteArray(R"({"permissions":3})") << QStringList{} << false;
    }
    void readsPermissions()
    {
        QFETCH(QByteArray, claims);
        QFETCH(QStringList, permissions);
        QFETCH(bool, canRunLiveTests);
        const AuthSession session = AuthSession::fromTokens(tokenFor(parse(claims)), "r");
        QCOMPARE(session.permissionList(), permissions);
        QCOMPARE(session.canRunLiveTests(), canRunLiveTests);
    }

    void expiryFallsBackToExpThenOneHour_data()
    {
        QTest::addColumn<QByteArray>("claims");
        QTest::addColumn<qint64>("expectedSecs");

        // Seconds here, while the ManualClock in the test function takes milliseconds. The two
        // must name the same moment, or the one-hour rows fail.
        const qint64 now = 1'700'000'000;
        QTest::newRow("exp") << QByteArray(R"({"exp":1700003600})") << qint64(1'700'003'600);
        // The fraction is dropped, not rounded: .9 would otherwise give 1700000101.
        QTest::newRow("fractional exp is cut")
            << QByteArray(R"({"exp":1700000100.9})") << qint64(1'700'000'100);
        QTest::newRow("exp as text") << QByteArray(R"({"exp":"1700000100"})") << now + 3600;
        QTest::newRow("no exp") << QByteArray(R"({})") << now + 3600;
        // 1e300 is a valid JSON number but far beyond qint64, and converting such a double to an
        // integer is undefined in C++. It must be treated like a missing exp.
        QTest::newRow("exp out of range") << QByteArray(R"({"exp":1e300})") << now + 3600;
    }
    void expiryFallsBackToExpThenOneHour()
    {
        QFETCH(QByteArray, claims);
        QFETCH(qint64, expectedSecs);
        qv::ManualClock clock(1'700'000'000'000);
        const AuthSession session = AuthSession::fromTokens(tokenFor(parse(claims)), "r");
        QCOMPARE(session.expiresAt(), QDateTime::fromSecsSinceEpoch(expectedSecs));
        // QDateTime equality compares moments and ignores the time spec, so local time needs a
        // check of its own.
        QCOMPARE(session.expiresAt().timeSpec(), Qt::LocalTime);
    }

    // The claim and the argument lie 100,000,000 seconds apart, so equality with the argument
    // shows that exp is not consulted when an expiry is passed in.
    void givenExpiryWins()
    {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        const AuthSession session = AuthSession::fromTokens(tokenFor({{"exp", 1'700'000'000}}), "r", at);
        QCOMPARE(session.expiresAt(), at);
    }

    void readsTheTokenResponse()
    {
        qv::ManualClock clock(1'700'000'000'000);
        const QString access = tokenFor({{"email", "t@q.in"}, {"exp", 1'700'000'500}});
        // expires_at and the exp claim differ by 400 seconds, which shows that the response's own
        // field comes first. Its fraction is cut as well: 900.7 becomes 900.
        const AuthSession withExpiry = AuthSession::fromSupabase(QJsonObject{{"access_token", access},
                                                                             {"refresh_token", "rt"},
                                                                             {"expires_at", 1'700'000'900.7},
                                                                             {"user", "ignored"}});
        QCOMPARE(withExpiry.accessToken(), access);
        QCOMPARE(withExpiry.refreshToken(), "rt");
        QCOMPARE(withExpiry.expiresAt(), QDateTime::fromSecsSinceEpoch(1'700'000'900));
        QCOMPARE(withExpiry.email(), "t@q.in");

        // An expires_at that is not a number falls back to the token's exp, not to one hour from
        // now. The numeric refresh token is converted to text.
        const AuthSession fromExp = AuthSession::fromSupabase(
            QJsonObject{{"access_token", access}, {"refresh_token", 12}, {"expires_at", "x"}});
        QCOMPARE(fromExp.refreshToken(), "12");
        QCOMPARE(fromExp.expiresAt(), QDateTime::fromSecsSinceEpoch(1'700'000'500));
    }

    // The record holds just the two tokens and the expiry. Email, company and the other claims are
    // decoded again from the access token on loading, which the last two checks confirm.
    void storedRecordRoundTrips()
    {
        const QDateTime at(QDate(2025, 3, 5), QTime(15, 7, 12));
        const QString access = tokenFor({{"email", "t@q.in"}, {"company_id", "c9"}});
        const AuthSession session = AuthSession::fromTokens(access, "r\"t", at);

        const QByteArray text = session.toJsonText();
        // Compared byte for byte, so the key order and the three-digit milliseconds are part of
        // the format. QJsonObject sorts its keys and would put expiresAt before refreshToken. The
        // quote inside the refresh token checks escaping.
        const QByteArray expected =
            "{\"accessToken\":\"" + access.toLatin1() +
            "\",\"refreshToken\":\"r\\\"t\",\"expiresAt\":\"2025-03-05T15:07:12.000\"}";
        QCOMPARE(text, expected);
        QCOMPARE(parse(text), session.toJson());

        const AuthSession back = AuthSession::fromJson(parse(text));
        QCOMPARE(back, session);
        QCOMPARE(back.expiresAt(), at);
        QCOMPARE(back.companyId(), std::optional<QString>("c9"));
        QCOMPARE(back.claims(), session.claims());
    }

    void storedRecordKeepsMilliseconds()
    {
        const QDateTime at(QDate(2025, 3, 5), QTime(15, 7, 12, 345));
        const AuthSession session = AuthSession::fromTokens("a", "r", at);
        QCOMPARE(session.toJson().value("expiresAt").toString(), "2025-03-05T15:07:12.345");
        QCOMPARE(AuthSession::fromJson(session.toJson()).expiresAt(), at);
    }

    // Damaged records still load. A bad expiry follows the same path as a new session, exp first
    // and then one hour from now, and tokens that are not text are converted.
    void readsMalformedStoredRecords_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("accessToken");
        QTest::addColumn<QString>("refreshToken");
        QTest::addColumn<QDateTime>("expiresAt");

        const qint64 now = 1'700'000'000;
        const QString withExp = tokenFor({{"exp", 1'700'000'300}});
        const QByteArray withExpJson = withExp.toLatin1();
        QTest::newRow("expiresAt not a date, exp claim")
            << QByteArray(R"({"accessToken":")" + withExpJson + R"(","refreshToken":"r","expiresAt":"soon"})")
            << withExp << "r" << QDateTime::fromSecsSinceEpoch(1'700'000'300);
        QTest::newRow("expiresAt not a date, no exp")
            << QByteArray(R"({"accessToken":"abc","refreshToken":"r","expiresAt":"soon"})") << "abc"
            << "r" << QDateTime::fromSecsSinceEpoch(now + 3600);
        QTest::newRow("expiresAt a number")
            << QByteArray(R"({"accessToken":"abc","refreshToken":"r","expiresAt":5})") << "abc"
            << "r" << QDateTime::fromSecsSinceEpoch(now + 3600);
        // Missing tokens become the text "null", not empty strings, so code that loads a record
        // cannot detect them by testing for emptiness.
        QTest::newRow("missing tokens") << QByteArray(R"({})") << "null"
                                        << "null" << QDateTime::fromSecsSinceEpoch(now + 3600);
        QTest::newRow("tokens of other types")
            << QByteArray(R"({"accessToken":12,"refreshToken":true,"expiresAt":"2025-03-05T15:07:12.000"})")
            << "12"
            << "true" << QDateTime(QDate(2025, 3, 5), QTime(15, 7, 12));
        // 22:13:20Z on that day is 1,700,000,000 seconds since the epoch. The zone must be
        // honoured when reading, and the result is then held as local time.
        QTest::newRow("expiresAt with zone")
            << QByteArray(R"({"accessToken":"a","refreshToken":"r","expiresAt":"2023-11-14T22:13:20Z"})")
            << "a"
            << "r" << QDateTime::fromSecsSinceEpoch(1'700'000'000);
        QTest::newRow("expiresAt with microseconds")
            << QByteArray(
                   R"({"accessToken":"a","refreshToken":"r","expiresAt":"2025-03-05T15:07:12.250300"})")
            << "a"
            << "r" << QDateTime(QDate(2025, 3, 5), QTime(15, 7, 12, 250));
    }
    void readsMalformedStoredRecords()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, accessToken);
        QFETCH(QString, refreshToken);
        QFETCH(QDateTime, expiresAt);
        qv::ManualClock clock(1'700'000'000'000);
        const QJsonDocument doc = QJsonDocument::fromJson(record);
        // Guards the table itself: a row with broken JSON would otherwise load as an empty object
        // and look like the missing tokens row.
        QVERIFY(doc.isObject());
        const AuthSession session = AuthSession::fromJson(doc.object());
        QCOMPARE(session.accessToken(), accessToken);
        QCOMPARE(session.refreshToken(), refreshToken);
        QCOMPARE(session.expiresAt(), expiresAt);
        QCOMPARE(session.expiresAt().timeSpec(), Qt::LocalTime);
    }

    // The limit is exclusive: with exactly 60 s left the session does not yet count as expiring
    // within 60 s. One that has already expired does.
    void expiresWithinIsStrict_data()
    {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<bool>("within60");
        QTest::newRow("59 s left") << qint64(59) << true;
        QTest::newRow("60 s left") << qint64(60) << false;
        QTest::newRow("61 s left") << qint64(61) << false;
        QTest::newRow("expired") << qint64(-5) << true;
    }
    void expiresWithinIsStrict()
    {
        QFETCH(qint64, secondsLeft);
        QFETCH(bool, within60);
        qv::ManualClock clock(1'700'000'000'000);
        const AuthSession session =
            AuthSession::fromTokens("a", "r", QDateTime::fromSecsSinceEpoch(1'700'000'000 + secondsLeft));
        QCOMPARE(session.expiresWithin(60s), within60);
    }

    void derivedValuesReachQml()
    {
        const AuthSession session = AuthSession::fromTokens(
            tokenFor({{"email", "asha@q.in"}, {"permissions", "TLVH"}, {"company_id", "c1"}}), "r");
        const QMetaObject &meta = AuthSession::staticMetaObject;
        // Reads by property name from a gadget, which has no QObject to ask, so the address of the
        // session is passed in. A renamed property breaks this lookup although the C++ getters
        // still compile.
        auto read = [&](const char *name) {
            return meta.property(meta.indexOfProperty(name)).readOnGadget(&session);
        };
        QCOMPARE(read("displayName").toString(), "asha");
        QCOMPARE(read("companyId").toString(), "c1");
        QCOMPARE(read("canRunLiveTests").toBool(), true);
        QCOMPARE(read("permissions").toStringList(), QStringList{"TLVH"});
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstAuthSession)
#include "tst_authsession.moc"
