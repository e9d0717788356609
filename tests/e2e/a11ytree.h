#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

class QWindow;

// The window as a screen reader sees it: Qt's accessibility tree (the one the desktop reads over AT-SPI),
// walked in process. Tests find controls by role and name here and press them through their accessible
// actions, as assistive software does.
namespace a11y {

// Switches Qt's accessibility on, as a screen reader's arrival does, so that controls publish their roles.
void activate();

// One node of the tree that shows on screen.
struct Node {
    QAccessibleInterface *iface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    // Where it sits, for messages: the object names (or types) from the window down.
    QString path;
};

// Every showing node below the window, depth first: the order a screen reader reads them in.
QList<Node> showing(QWindow *window);

// A control that takes input: button, check box, radio, switch, field, combo, tab, slider, spin box, a
// pressable list item; also any focusable node with no role of its own.
bool isInteractive(const Node &node);

// One line per interactive control a screen reader cannot name or classify, e.g.
// "Button without a name at home.screen/home.topBar/home.account". Empty when all is well.
QStringList unnamedControls(QWindow *window);

// The first showing node with the name (and the role, unless NoRole); null if none.
QAccessibleInterface *find(QWindow *window, const QString &name, QAccessible::Role role = QAccessible::NoRole);
// The same, waiting for it to appear.
QAccessibleInterface *waitFor(QWindow *window, const QString &name, QAccessible::Role role = QAccessible::NoRole,
                              int timeoutMs = 10000);
// Names of every showing node with the role, in reading order.
QStringList names(QWindow *window, QAccessible::Role role);

// Names of the controls the keyboard can reach, in reading order.
QStringList focusableNames(QWindow *window);
// Names of the controls that Tab visits from the current focus on, once round (at most limit presses).
QStringList tabOrder(QWindow *window, int limit = 80);

// Presses the control through its accessible press action; false if it offers none.
bool press(QAccessibleInterface *control);
// Gives the control the keyboard focus through its accessible focus action, then types the text as keys.
bool typeInto(QWindow *window, QAccessibleInterface *control, const QString &text);

} // namespace a11y
