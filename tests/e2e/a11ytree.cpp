/*
 * Flattens a window's accessibility tree into a list of nodes and answers questions from that
 * list. The queries that list, check or find controls each take a fresh walk through showing(), so
 * nothing is cached here between calls, and what they return is a snapshot. The interface pointers
 * in it belong to Qt, not to the caller, and stand for live controls. A test calls activate()
 * first, gets a control from find() or waitFor(), and hands it to press() or typeInto(), which act
 * through the control's own accessible actions.
 */
#include "a11ytree.h"

#include <QAccessibleActionInterface>
#include <QMetaEnum>
#include <QQuickItem>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>

namespace a11y {

namespace {

// What a screen reader shows for a node in a path: its object name, else its QML type.
QString labelOf(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    // An accessible interface need not have a QObject behind it, so the path keeps a placeholder
    // for that level.
    if (!object)
        return QStringLiteral("?");
    if (!object->objectName().isEmpty())
        return object->objectName();
    QString type = QString::fromLatin1(object->metaObject()->className());
    // Types defined in QML get generated class names: "Button_QMLTYPE_12" is cut at index 6 to
    // "Button". With no such suffix indexOf gives -1 and the whole class name stays.
    const qsizetype cut = type.indexOf(QStringLiteral("_QML"));
    return cut > 0 ? type.left(cut) : type;
}

QString roleName(QAccessible::Role role)
{
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    // valueToKey() returns null for a value the enum does not name; the role is then shown as its
    // number.
    const char *key = roles.valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

void walk(QAccessibleInterface *iface, const QString &path, QList<Node> &out)
{
    // Returning here drops the whole subtree, so children of an invisible node are not looked at.
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    const QString here = path.isEmpty() ? labelOf(iface) : path + QLatin1Char('/') + labelOf(iface);
    // Appending before the loop puts a parent ahead of its children. Role and name are copied now,
    // while state is read later through iface.
    out.append({iface, iface->role(), iface->text(QAccessible::Name), here});
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), here, out);
}

bool offers(QAccessibleInterface *iface, const QString &action)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    return actions && actions->actionNames().contains(action);
}

} // namespace

void activate()
{
    QAccessible::setActive(true);
}

QList<Node> showing(QWindow *window)
{
    QList<Node> out;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return out;
    // The window's own node is left out; paths start at its children because the prefix is empty.
    for (int i = 0; i < root->childCount(); ++i)
        walk(root->child(i), QString(), out);
    return out;
}

bool isInteractive(const Node &node)
{
    static constexpr std::array controls = {
        QAccessible::Button,   QAccessible::CheckBox,       QAccessible::RadioButton,    QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::PageTab,    QAccessible::Slider,         QAccessible::SpinBox,
        QAccessible::ButtonMenu,   QAccessible::ButtonDropDown, QAccessible::MenuItem,   QAccessible::Link,
        QAccessible::Dial,
    };
    if (std::find(controls.begin(), controls.end(), node.role) != controls.end())
        return true;
    // List items count only when they offer a press, so purely informative rows need no name.
    if (node.role == QAccessible::ListItem)
        return offers(node.iface, QAccessibleActionInterface::pressAction());
    // Something the keyboard can reach but that says nothing of what it is.
    const bool roleless = node.role == QAccessible::NoRole || node.role == QAccessible::Client;
    return roleless && node.iface->state().focusable;
}

QStringList unnamedControls(QWindow *window)
{
    QStringList offenders;
    for (const Node &node : showing(window)) {
        if (!isInteractive(node))
            continue;
        // isInteractive() lets a roleless node through only if it is focusable. It is reported
        // even when it has a name.
        const bool roleless = node.role == QAccessible::NoRole || node.role == QAccessible::Client;
        if (roleless)
            offenders << QStringLiteral("control without a role at %1").arg(node.path);
        else if (node.name.trimmed().isEmpty())
            offenders << QStringLiteral("%1 without a name at %2").arg(roleName(node.role), node.path);
    }
    return offenders;
}

QAccessibleInterface *find(QWindow *window, const QString &name, QAccessible::Role role)
{
    for (const Node &node : showing(window)) {
        if (node.name == name && (role == QAccessible::NoRole || node.role == role))
            return node.iface;
    }
    return nullptr;
}

QAccessibleInterface *waitFor(QWindow *window, const QString &name, QAccessible::Role role, int timeoutMs)
{
    // Each try overwrites this, so after a timeout it holds the null of the last failed search.
    QAccessibleInterface *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = find(window, name, role)) != nullptr; }, timeoutMs);
    return found;
}

QStringList names(QWindow *window, QAccessible::Role role)
{
    QStringList out;
    for (const Node &node : showing(window)) {
        if (node.role == role)
            out << node.name;
    }
    return out;
}

QStringList focusableNames(QWindow *window)
{
    QStringList out;
    for (const Node &node : showing(window)) {
        // Qt calls every button focusable; Tab skips one taken out of the chain on purpose (the password's
        // show/hide toggle, which sits inside the field and is pressed with the mouse or a screen reader).
        const auto *item = qobject_cast<const QQuickItem *>(node.iface->object());
        if (isInteractive(node) && node.iface->state().focusable && item && item->activeFocusOnTab())
            out << node.name;
    }
    return out;
}

QStringList tabOrder(QWindow *window, int limit)
{
    const auto focused = [window]() -> QAccessibleInterface * {
        QObject *object = window->focusObject();
        return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
    };
    QStringList out;
    QAccessibleInterface *first = nullptr;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QAccessibleInterface *now = focused();
        if (!now)
            continue;
        // Qt keeps one interface per object, so comparing pointers detects a full round: with A, B
        // and C, the fourth Tab returns to A and the list stays A, B, C.
        if (now == first)
            break;
        if (!first)
            first = now;
        out << now->text(QAccessible::Name);
    }
    return out;
}

bool press(QAccessibleInterface *control)
{
    if (!control || !offers(control, QAccessibleActionInterface::pressAction()))
        return false;
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

bool typeInto(QWindow *window, QAccessibleInterface *control, const QString &text)
{
    if (!control || !offers(control, QAccessibleActionInterface::setFocusAction()))
        return false;
    control->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // Keys go to whatever holds the focus, so typing must wait until this control reports it.
    if (!QTest::qWaitFor([control] { return control->state().focused; }, 2000))
        return false;
    // Key by key, as typed (the texts typed in tests are plain ASCII).
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
    return true;
}

} // namespace a11y
