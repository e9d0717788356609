#pragma once

#include "app/app.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <memory>

// One lifetime of the program: its container and its window with the real app root, driven the way a
// teacher would (typing into fields found by their identifiers with key events, clicking with the mouse, pressing keys).
class AppDriver {
public:
    AppDriver(qv::App::Overrides overrides, QSize size = QSize(1440, 900));
    ~AppDriver();

    QQuickView *view() const { return m_view.get(); }
    qv::App *container() const { return m_container; }

    // The first item with the identifier anywhere in the window (screens, lists, dialogs); null if none.
    QQuickItem *find(const QString &objectName) const;
    // The first item with the identifier at or below the item.
    static QQuickItem *findBelow(QQuickItem *item, const QString &objectName);
    // Every item whose identifier starts with the prefix.
    QList<QQuickItem *> findAll(const QString &prefix) const;
    // Found and actually on screen (it and every parent visible).
    bool shows(const QString &objectName) const;
    QString text(const QString &objectName) const;

    // Focuses the field (clicking it when it has no focus) and types over its text with real key events;
    // false, with a warning, when the field ends up holding anything else.
    bool type(const QString &objectName, const QString &text);
    void ensureVisible(QQuickItem *item);
    // A mouse click in the middle of the item, scrolled into view first.
    void click(QQuickItem *item);
    void click(const QString &objectName);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Types the text into whatever has the keyboard focus, one key event per character.
    void keys(const QString &text);

    void signIn(const QString &email, const QString &password);
    // The keyboard only: the email typed, Enter, the password typed into whatever took the focus, Enter.
    void signInWithKeys(const QString &email, const QString &password);

private:
    // Clicks the item once it holds still; false when it was deleted while the driver waited.
    bool clickIfStill(QQuickItem *target);

    std::unique_ptr<QQuickView> m_view;
    QPointer<qv::App> m_container;
};
