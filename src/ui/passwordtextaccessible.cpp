/*
 * Stands between accessibility clients and Qt Quick's interface of a text input. The factory has
 * Qt Quick make its interface and wraps it; calls then pass through to that interface, except that
 * those returning the input's characters first ask hidesCharacters() and answer with a mask if it
 * says so. The echo mode is read at each such call, so a field that switches between shown and
 * hidden needs no new wrapper. Offsets, counts and selections stay those of the real text, which
 * fit the mask because it has one mark per character.
 */
#include "ui/passwordtextaccessible.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QVariant>
#include <algorithm>

namespace qv {
namespace {

// TextInput.Normal: the characters are shown.
constexpr int normalEcho = 0;

// The input whose interface is being made by Qt Quick's factory, asked from inside ours.
QObject *inCreation = nullptr;

// Makes the wrapper for a QQuickTextInput or a type derived from it. Returning nullptr passes the
// question on to the next factory, which is also how the nested query below reaches Qt Quick's
// own.
QAccessibleInterface *textInputFactory(const QString &className, QObject *object)
{
    // Asked once per class of the object, most derived first: answer the first time only.
    if (!object || object == inCreation || !object->inherits("QQuickTextInput") ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // The nested query runs the factories again, this one included. The mark makes that inner call
    // decline; without it the two would call each other without end.
    inCreation = object;
    QAccessibleInterface *quick = QAccessible::queryAccessibleInterface(object);
    // Cleared at once, so that a later query for the same object gets a wrapper again.
    inCreation = nullptr;
    // Qt's cache now holds Qt Quick's interface under an id of its own; the object's entry is about to name
    // this one, which every later query then finds.
    return quick ? new PasswordTextAccessible(quick) : nullptr;
}

} // namespace

void PasswordTextAccessible::install()
{
    QAccessible::installFactory(&textInputFactory);
}

// The id is kept beside the pointer so that the destructor can find out whether the interface
// still exists without touching it.
PasswordTextAccessible::PasswordTextAccessible(QAccessibleInterface *quick)
    : m_quick(quick), m_quickId(QAccessible::uniqueId(quick))
{
}

// The cache owns Qt Quick's interface, so it is released there by id; a plain delete would leave
// the cache with a dangling entry. m_quick is only compared here, not followed, as it may already
// be gone.
PasswordTextAccessible::~PasswordTextAccessible()
{
    // Unless Qt's cache has let it go first (as it does with every interface when the program ends).
    if (QAccessible::accessibleInterface(m_quickId) == m_quick)
        QAccessible::deleteAccessibleInterface(m_quickId);
}

// Asked anew on each call and not stored. The result can be null, so callers check it and fall
// back to an empty answer.
QAccessibleTextInterface *PasswordTextAccessible::quickText() const
{
    return m_quick->textInterface();
}

// Every echo mode other than Normal counts as hiding, including the one that shows characters
// while they are being edited.
bool PasswordTextAccessible::hidesCharacters() const
{
    const QObject *input = m_quick->object();
    return input && input->property("echoMode").toInt() != normalEcho;
}

// Uses the input's own password character, so the mask matches the screen. A missing object or an
// empty property falls back to a bullet, as repeating an empty mark would lose the length: mask(3)
// must give three marks.
QString PasswordTextAccessible::mask(int length) const
{
    const QObject *input = m_quick->object();
    QString mark = input ? input->property("passwordCharacter").toString().left(1) : QString();
    if (mark.isEmpty())
        mark = QStringLiteral("\u2022");
    return mark.repeated(std::max(length, 0));
}

// Queries about validity, the tree and geometry return none of the input's characters, so they go
// straight to Qt Quick's interface.
bool PasswordTextAccessible::isValid() const { return m_quick->isValid(); }
QObject *PasswordTextAccessible::object() const { return m_quick->object(); }
QWindow *PasswordTextAccessible::window() const { return m_quick->window(); }

QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
PasswordTextAccessible::relations(QAccessible::Relation match) const
{
    return m_quick->relations(match);
}

QAccessibleInterface *PasswordTextAccessible::focusChild() const { return m_quick->focusChild(); }
QAccessibleInterface *PasswordTextAccessible::childAt(int x, int y) const { return m_quick->childAt(x, y); }
QAccessibleInterface *PasswordTextAccessible::parent() const { return m_quick->parent(); }
QAccessibleInterface *PasswordTextAccessible::child(int index) const { return m_quick->child(index); }
int PasswordTextAccessible::childCount() const { return m_quick->childCount(); }

int PasswordTextAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return m_quick->indexOfChild(child);
}

// Only Value is masked; the name, the description and the other texts pass through for a hidden
// field too. A hidden "abc" reads as three marks.
QString PasswordTextAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value && hidesCharacters())
        return mask(characterCount());
    return m_quick->text(t);
}

void PasswordTextAccessible::setText(QAccessible::Text t, const QString &text) { m_quick->setText(t, text); }
QRect PasswordTextAccessible::rect() const { return m_quick->rect(); }
QAccessible::Role PasswordTextAccessible::role() const { return m_quick->role(); }
QAccessible::State PasswordTextAccessible::state() const { return m_quick->state(); }
QColor PasswordTextAccessible::foregroundColor() const { return m_quick->foregroundColor(); }
QColor PasswordTextAccessible::backgroundColor() const { return m_quick->backgroundColor(); }

void *PasswordTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Clients must get this object as the text interface, since Qt Quick's own would answer
    // without the mask. The static_cast is needed because the result is a void pointer: the text
    // base lies at a different address within the object than the first base.
    if (type == QAccessible::TextInterface)
        return quickText() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    return m_quick->interface_cast(type);
}

void PasswordTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
    // The offsets were zeroed above, so without a text interface the caller reads an empty
    // selection and not uninitialised values.
    if (QAccessibleTextInterface *quick = quickText())
        quick->selection(selectionIndex, startOffset, endOffset);
}

int PasswordTextAccessible::selectionCount() const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->selectionCount() : 0;
}

void PasswordTextAccessible::addSelection(int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->addSelection(startOffset, endOffset);
}

void PasswordTextAccessible::removeSelection(int selectionIndex)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->removeSelection(selectionIndex);
}

void PasswordTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->setSelection(selectionIndex, startOffset, endOffset);
}

int PasswordTextAccessible::cursorPosition() const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->cursorPosition() : 0;
}

void PasswordTextAccessible::setCursorPosition(int position)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->setCursorPosition(position);
}

QString PasswordTextAccessible::text(int startOffset, int endOffset) const
{
    QAccessibleTextInterface *quick = quickText();
    if (!quick)
        return {};
    if (!hidesCharacters())
        return quick->text(startOffset, endOffset);
    const int count = quick->characterCount();
    // The start is clamped first, which keeps the bounds of the second clamp in order. With 5
    // characters, 2 to 9 becomes 2 to 5 and gives three marks, while 4 to 1 becomes 4 to 4 and
    // gives an empty string.
    const int start = std::clamp(startOffset, 0, count);
    return mask(std::clamp(endOffset, start, count) - start);
}

// This and the next two functions differ in the step they hand to maskAround(). A missing text
// interface takes that path too: the count is then 0, so the result is empty and both offsets are
// 0.
QString PasswordTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                 int *startOffset, int *endOffset) const
{
    QAccessibleTextInterface *quick = quickText();
    if (quick && !hidesCharacters())
        return quick->textBeforeOffset(offset, boundaryType, startOffset, endOffset);
    return maskAround(offset, boundaryType, -1, startOffset, endOffset);
}

QString PasswordTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                                int *startOffset, int *endOffset) const
{
    QAccessibleTextInterface *quick = quickText();
    if (quick && !hidesCharacters())
        return quick->textAfterOffset(offset, boundaryType, startOffset, endOffset);
    return maskAround(offset, boundaryType, 1, startOffset, endOffset);
}

QString PasswordTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    QAccessibleTextInterface *quick = quickText();
    if (quick && !hidesCharacters())
        return quick->textAtOffset(offset, boundaryType, startOffset, endOffset);
    return maskAround(offset, boundaryType, 0, startOffset, endOffset);
}

// The mask is one run without words, sentences or lines: only single characters part it, so no boundary tells
// where a space was typed. step -1 asks for the piece before the one at the offset, 1 for the piece after.
QString PasswordTextAccessible::maskAround(int offset, QAccessible::TextBoundaryType boundaryType, int step,
                                           int *startOffset, int *endOffset) const
{
    const int count = characterCount();
    if (boundaryType == QAccessible::CharBoundary) {
        const int at = offset + step;
        // With 5 characters, offset 5 and step -1 give the piece from 4 to 5. Offset 0 and step -1
        // give -1, which is outside: the text is empty and both offsets become 0.
        if (at < 0 || at >= count) {
            *startOffset = *endOffset = std::clamp(at, 0, count);
            return {};
        }
        *startOffset = at;
        *endOffset = at + 1;
        return mask(1);
    }
    // For every other boundary the whole mask is a single piece, so nothing lies before or after
    // it. The empty range sits at the matching end of the text.
    if (step != 0) {
        *startOffset = *endOffset = step < 0 ? 0 : count;
        return {};
    }
    *startOffset = 0;
    *endOffset = count;
    return mask(count);
}

// The real length is reported for a hidden field as well, and the masks are built from it.
int PasswordTextAccessible::characterCount() const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->characterCount() : 0;
}

QRect PasswordTextAccessible::characterRect(int offset) const
{
    QAccessibleTextInterface *quick = quickText();
    return quick ? quick->characterRect(offset) : QRect();
}

int PasswordTextAccessible::offsetAtPoint(const QPoint &point) const
{
    QAccessibleTextInterface *quick = quickText();
    // -1 stands for no character at that point.
    return quick ? quick->offsetAtPoint(point) : -1;
}

void PasswordTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    if (QAccessibleTextInterface *quick = quickText())
        quick->scrollToSubstring(startIndex, endIndex);
}

QString PasswordTextAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    QAccessibleTextInterface *quick = quickText();
    // Both offsets are still set, to an empty range at the offset asked for, as the caller reads
    // them in any case.
    if (!quick) {
        *startOffset = *endOffset = offset;
        return {};
    }
    return quick->attributes(offset, startOffset, endOffset);
}

} // namespace qv
