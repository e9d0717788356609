#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

namespace qv {

// What a screen reader reads of a text input: all that Qt Quick gives of it, except its characters while the
// input hides them (a password): then the text it gives is the mask the screen shows, one mark for each
// character, never what was typed. Qt Quick 6.4 hands a password field's typed text to any program on the
// accessibility bus that asks for it.
class PasswordTextAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    // Puts one in front of every text input's accessible interface from now on. Once per process, after
    // Qt Quick is loaded (it installs its own factory as it loads, and the factory installed last is asked
    // first).
    static void install();

    // Takes over Qt Quick's interface of the input, registered in Qt's cache under its own id.
    explicit PasswordTextAccessible(QAccessibleInterface *quick);
    ~PasswordTextAccessible() override;

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                             int *endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                            int *endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    // Qt Quick's text interface of the input, while it has one.
    QAccessibleTextInterface *quickText() const;
    bool hidesCharacters() const;
    QString mask(int length) const;
    QString maskAround(int offset, QAccessible::TextBoundaryType boundaryType, int step, int *startOffset,
                       int *endOffset) const;

    QAccessibleInterface *m_quick;
    QAccessible::Id m_quickId;
};

} // namespace qv
