/*
 * Keeps a list of entries, each with a key, name, size and position, and makes chip items only for
 * those in view. Setters and model signals do no work themselves: they call schedule(), which
 * gathers what has become stale and asks for a polish. updatePolish() then runs readModel(),
 * layOut() and showVisible() in that order, since positions need sizes and visibility needs
 * positions. Sizes are cached by name and chips by key, so a scroll runs the last step alone and
 * reuses the chips that stay in view.
 */
#include "ui/chipflow.h"

#include <QAbstractItemModel>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcChips, "qv.ui.chips")
}

namespace qv {

namespace {

QString occurrenceKey(const QString &name, int occurrence)
{
    // The null character keeps name and number apart: without it "A" at its 12th occurrence and
    // "A1" at its 2nd would both give "A12".
    return name + QChar(0) + QString::number(occurrence);
}

int roleNamed(const QAbstractItemModel &model, const QByteArray &name)
{
    const QHash<int, QByteArray> roles = model.roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    // Role numbers in use are not negative here, so readModel() takes -1 as "no such role".
    return -1;
}

} // namespace

ChipFlow::ChipFlow(QQuickItem *parent) : QQuickItem(parent) {}

ChipFlow::~ChipFlow()
{
    // The connected lambdas call schedule() on this object, so they are cut before its members are
    // destroyed, not later by the QObject destructor.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
}

void ChipFlow::setModel(const QVariant &model)
{
    // Without this the former model would go on scheduling reads of a list it no longer supplies.
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    // A plain list of names holds no object, which leaves this null and sends readModel() to the
    // string list branch.
    m_itemModel = qobject_cast<QAbstractItemModel *>(model.value<QObject *>());
    if (m_itemModel) {
        // However many steps a change of the model takes, the chips follow once, before the next frame.
        const auto again = [this] { schedule(true, true); };
        QAbstractItemModel *m = m_itemModel.data();
        m_modelConnections = {connect(m, &QAbstractItemModel::modelReset, this, again),
                              connect(m, &QAbstractItemModel::rowsInserted, this, again),
                              connect(m, &QAbstractItemModel::rowsRemoved, this, again),
                              connect(m, &QAbstractItemModel::rowsMoved, this, again),
                              connect(m, &QAbstractItemModel::dataChanged, this, again),
                              connect(m, &QAbstractItemModel::layoutChanged, this, again)};
    }
    emit modelChanged();
    schedule(true, true);
}

void ChipFlow::setDelegate(QQmlComponent *delegate)
{
    if (m_delegate == delegate)
        return;
    // Chips, measurer and cached sizes all come from the old delegate, so none may survive the
    // switch.
    clearChips();
    delete m_measurer;
    m_measurer = nullptr;
    m_sizes.clear();
    m_delegate = delegate;
    emit delegateChanged();
    schedule(true, true);
}

void ChipFlow::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(m_spacing, spacing))
        return;
    m_spacing = spacing;
    emit spacingChanged();
    // Spacing moves chips but does not resize them, so the entries and their sizes are kept.
    schedule(false, true);
}

void ChipFlow::setViewTop(qreal top)
{
    if (qFuzzyCompare(m_viewTop, top))
        return;
    m_viewTop = top;
    emit viewChanged();
    // Neither flag is raised: the positions still hold, and only the choice of chips in view is
    // made again.
    schedule(false, false);
}

void ChipFlow::setViewHeight(qreal height)
{
    if (qFuzzyCompare(m_viewHeight, height))
        return;
    m_viewHeight = height;
    emit viewChanged();
    schedule(false, false);
}

void ChipFlow::setTextFactor(qreal factor)
{
    if (qFuzzyCompare(m_textFactor, factor))
        return;
    m_textFactor = factor;
    // Sizes are taken only while the model is read, so emptying this cache needs the full read
    // asked for below; a layout alone would use the old sizes.
    m_sizes.clear();
    emit textFactorChanged();
    schedule(true, true);
}

QStringList ChipFlow::names() const
{
    QStringList out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.append(e.name);
    return out;
}

QList<QQuickItem *> ChipFlow::chips() const
{
    QList<QQuickItem *> out;
    for (const Entry &e : m_entries) {
        // Entries outside the view have no chip and are left out, so this list can be shorter than
        // names().
        if (QQuickItem *chip = m_chips.value(e.key))
            out.append(chip);
    }
    return out;
}

void ChipFlow::componentComplete()
{
    // The base call marks the item complete, and schedule() asks for a polish only after that, so
    // it has to come first.
    QQuickItem::componentComplete();
    schedule(true, true);
}

void ChipFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because layOut() sets the implicit height, which can change it; line
    // breaks depend on the width alone.
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        schedule(false, true);
}

void ChipFlow::schedule(bool readAgain, bool layOutAgain)
{
    // Requests add up until the next polish, so a scroll that follows a model change cannot cancel
    // the pending read.
    m_readAgain = m_readAgain || readAgain;
    m_layOutAgain = m_layOutAgain || layOutAgain;
    if (isComponentComplete())
        polish();
}

void ChipFlow::updatePolish()
{
    if (m_readAgain)
        readModel();
    if (m_layOutAgain)
        layOut();
    m_readAgain = false;
    m_layOutAgain = false;
    showVisible();
}

void ChipFlow::readModel()
{
    QList<Entry> entries;
    if (m_itemModel) {
        const int nameRole = roleNamed(*m_itemModel, "name");
        const int keyRole = roleNamed(*m_itemModel, "key");
        QHash<QString, int> seen;
        const int rows = m_itemModel->rowCount();
        entries.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = m_itemModel->index(row, 0);
            const QString name = m_itemModel->data(index, nameRole >= 0 ? nameRole : Qt::DisplayRole).toString();
            // Counting starts at 1: Ana, Ben, Ana become Ana 1, Ben 1 and Ana 2. When the first
            // Ana is removed, the other takes over the key Ana 1 and its chip, and the chip of Ana
            // 2 goes.
            const QString key = keyRole >= 0 ? m_itemModel->data(index, keyRole).toString()
                                             : occurrenceKey(name, ++seen[name]);
            entries.append({key, name, {}, {}});
        }
    } else {
        const QStringList names = m_model.toStringList();
        QHash<QString, int> seen;
        entries.reserve(names.size());
        for (const QString &name : names)
            entries.append({occurrenceKey(name, ++seen[name]), name, {}, {}});
    }

    QHash<QString, bool> known;
    known.reserve(entries.size());
    for (Entry &e : entries) {
        measure(e);
        // On the first read nothing is known yet, so every entry counts as an arrival.
        if (!m_known.contains(e.key))
            m_arrived.insert(e.key, true);
        known.insert(e.key, true);
    }
    // names() still reads the old m_entries here, so the comparison must come before the new list
    // is moved in.
    const bool changed = names() != [&] {
        QStringList out;
        for (const Entry &e : entries)
            out.append(e.name);
        return out;
    }();
    m_known = std::move(known);
    m_entries = std::move(entries);
    if (changed)
        emit countChanged();
}

void ChipFlow::measure(Entry &entry)
{
    // A name listed many times is measured once, and its size outlasts a reload of the model.
    if (const auto it = m_sizes.constFind(entry.name); it != m_sizes.cend()) {
        entry.size = it.value();
        return;
    }
    if (!m_measurer && m_delegate) {
        // One chip never shown, given each new name in turn: the chips' sizes come from their own layout.
        QQmlContext *context = m_delegate->creationContext() ? m_delegate->creationContext() : qmlContext(this);
        QObject *made = m_delegate->createWithInitialProperties(
            {{QStringLiteral("name"), QString()}, {QStringLiteral("arrived"), false}}, context);
        m_measurer = qobject_cast<QQuickItem *>(made);
        if (!m_measurer) {
            qCWarning(lcChips).noquote() << "A chip could not be made:" << m_delegate->errorString();
            delete made;
            return;
        }
        // The measurer gets an owner but no parent item, so it is not drawn and does not appear
        // among childItems(), which showVisible() compares with the chips.
        m_measurer->setParent(this);
        QQmlEngine::setObjectOwnership(m_measurer, QQmlEngine::CppOwnership);
    }
    if (!m_measurer)
        return;
    m_measurer->setProperty("name", entry.name);
    entry.size = QSizeF(m_measurer->implicitWidth(), m_measurer->implicitHeight());
    m_sizes.insert(entry.name, entry.size);
}

void ChipFlow::layOut()
{
    // As Flow places its children: a chip goes to a new line when it would pass the right edge and is not the
    // first of its line.
    const qreal available = width();
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    for (Entry &e : m_entries) {
        // With width 100, spacing 10 and chips 40 by 20, the first two stand at x 0 and 50. The
        // third would run from 100 to 140, so it goes to x 0, y 30. A chip wider than the flow
        // stays at x 0 without leaving an empty line before it.
        if (x > 0 && x + e.size.width() > available) {
            x = 0;
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        e.position = QPointF(x, y);
        x += e.size.width() + m_spacing;
        lineHeight = std::max(lineHeight, e.size.height());
    }
    // No spacing follows the last line: the two lines of that example give 30 + 20 = 50.
    setImplicitHeight(m_entries.isEmpty() ? 0 : y + lineHeight);
}

void ChipFlow::showVisible()
{
    const bool all = m_viewHeight < 0;
    const qreal top = m_viewTop;
    const qreal bottom = m_viewTop + m_viewHeight;
    QHash<QString, QQuickItem *> kept;
    QList<QQuickItem *> inOrder;
    for (const Entry &e : std::as_const(m_entries)) {
        // Chips that just touch an edge count as visible: with the top at 100, one ending at 100
        // is kept and one ending at 99 is not.
        if (!all && (e.position.y() + e.size.height() < top || e.position.y() > bottom))
            continue;
        // Taking the chip out of m_chips means that whatever is left there after the loop is no
        // longer wanted.
        QQuickItem *chip = m_chips.take(e.key);
        if (!chip && m_delegate) {
            // The delegate's own context lets its bindings reach the names around its declaration;
            // the flow's context serves a component that has none.
            QQmlContext *context = m_delegate->creationContext() ? m_delegate->creationContext() : qmlContext(this);
            QObject *made = m_delegate->createWithInitialProperties(
                {{QStringLiteral("name"), e.name}, {QStringLiteral("arrived"), m_arrived.value(e.key)}}, context);
            chip = qobject_cast<QQuickItem *>(made);
            if (!chip) {
                qCWarning(lcChips).noquote() << "A chip could not be made:" << m_delegate->errorString();
                delete made;
                continue;
            }
            chip->setParent(this);
            // The flow manages the chips' lifetime, so the QML garbage collector must not delete
            // them.
            QQmlEngine::setObjectOwnership(chip, QQmlEngine::CppOwnership);
            chip->setParentItem(this);
        }
        if (!chip)
            continue;
        if (chip->position() != e.position)
            chip->setPosition(e.position);
        kept.insert(e.key, chip);
        inOrder.append(chip);
    }
    // What scrolled out of view or left the list goes.
    for (QQuickItem *gone : std::as_const(m_chips)) {
        // Leaving the parent item takes the chip off the screen and out of childItems() at once,
        // while its deletion waits for the event loop.
        gone->setParentItem(nullptr);
        gone->deleteLater();
    }
    m_chips = std::move(kept);
    // Arrivals outside the view are forgotten too, so scrolling to one later makes its chip with
    // arrived false.
    m_arrived.clear();

    // Children in the list's order, so a screen reader reads the chips as they stand. The flow's children are
    // its chips alone.
    if (childItems() != inOrder) {
        // The first chip is the anchor and each later one is put right after its predecessor,
        // which leaves the children in the order of inOrder.
        for (qsizetype i = 1; i < inOrder.size(); ++i)
            inOrder.at(i)->stackAfter(inOrder.at(i - 1));
    }
}

void ChipFlow::clearChips()
{
    for (QQuickItem *chip : std::as_const(m_chips)) {
        chip->setParentItem(nullptr);
        chip->deleteLater();
    }
    m_chips.clear();
}

} // namespace qv
