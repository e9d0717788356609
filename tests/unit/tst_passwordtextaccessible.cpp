#include "ui/passwordtextaccessible.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

using namespace qv;

namespace {

// A text field as the kit builds one: the template, named, its echo mode given.
std::unique_ptr<QQuickItem> field(QQmlEngine &engine, const QString &echoMode, const QString &text)
{
    QQmlComponent component(&engine);
    component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Templates as T\n"
                                     "T.TextField { Accessible.name: \"Password\"; passwordCharacter: \"•\";"
                                     " echoMode: TextInput.%1; text: \"%2\" }")
                          .arg(echoMode, text)
                          .toUtf8(),
                      QUrl());
    auto item = std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(component.create()));
    if (!item)
        qWarning() << component.errors();
    return item;
}

QString allText(QAccessibleInterface *iface)
{
    QAccessibleTextInterface *text = iface->textInterface();
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

} // namespace

class TstPasswordTextAccessible : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PasswordTextAccessible::install(); }

    // What every way of reading the text gives while the field hides it, and once it shows it.
    void readsTheMaskWhileHidden_data()
    {
        QTest::addColumn<QString>("echoMode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("password") << "Password" << QStringLiteral("••••••");
        QTest::newRow("password shown while edited") << "PasswordEchoOnEdit" << QStringLiteral("••••••");
        QTest::newRow("no echo") << "NoEcho" << QStringLiteral("••••••");
        QTest::newRow("normal") << "Normal" << QStringLiteral("s3 cr3");
    }
    void readsTheMaskWhileHidden()
    {
        QFETCH(QString, echoMode);
        QFETCH(QString, expected);
        QQmlEngine engine;
        const auto input = field(engine, echoMode, QStringLiteral("s3 cr3"));
        QVERIFY(input);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(input.get());
        QVERIFY(iface);
        QCOMPARE(iface->object(), input.get());
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->state().passwordEdit, echoMode != QLatin1String("Normal"));

        QCOMPARE(allText(iface), expected);
        QCOMPARE(iface->text(QAccessible::Value), expected);
        QAccessibleTextInterface *text = iface->textInterface();
        QCOMPARE(text->characterCount(), 6);
        QCOMPARE(text->text(1, 4), expected.mid(1, 3));
        // Out of range asks are cut to the text.
        QCOMPARE(text->text(-3, 99), expected);
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(4, QAccessible::CharBoundary, &start, &end), expected.mid(4, 1));
        QCOMPARE(std::pair(start, end), std::pair(4, 5));
        QCOMPARE(text->textAfterOffset(4, QAccessible::CharBoundary, &start, &end), expected.mid(5, 1));
        QCOMPARE(text->textBeforeOffset(0, QAccessible::CharBoundary, &start, &end), QString());
        if (echoMode == QLatin1String("Normal"))
            return;
        // A word or line asked for anywhere: the whole mask, so no boundary tells where the space was typed.
        for (const auto boundary : {QAccessible::WordBoundary, QAccessible::LineBoundary}) {
            QCOMPARE(text->textAtOffset(4, boundary, &start, &end), expected);
            QCOMPARE(std::pair(start, end), std::pair(0, 6));
            QCOMPARE(text->textAfterOffset(1, boundary, &start, &end), QString());
        }
    }

    // The same interface follows the field as its eye button shows and hides the text.
    void followsTheEchoMode()
    {
        QQmlEngine engine;
        const auto input = field(engine, QStringLiteral("Password"), QStringLiteral("hunter2"));
        QVERIFY(input);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(input.get());
        QCOMPARE(allText(iface), QStringLiteral("•••••••"));
        input->setProperty("echoMode", 0);
        QCOMPARE(allText(iface), QStringLiteral("hunter2"));
        input->setProperty("echoMode", 2);
        QCOMPARE(allText(iface), QStringLiteral("•••••••"));
        QCOMPARE(QAccessible::queryAccessibleInterface(input.get()), iface);
    }

    // A field goes (sign-out makes a new sign-in screen): its interfaces go with it, and the next field's
    // interface is its own.
    void aNewFieldAfterOneIsGone()
    {
        QQmlEngine engine;
        for (const QString &secret : {QStringLiteral("first"), QStringLiteral("second")}) {
            const auto input = field(engine, QStringLiteral("Password"), secret);
            QVERIFY(input);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(input.get());
            QCOMPARE(iface->object(), input.get());
            QCOMPARE(allText(iface), QString(secret.size(), QChar(0x2022)));
        }
    }
};

QTEST_MAIN(TstPasswordTextAccessible)
#include "tst_passwordtextaccessible.moc"
