#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;
class QQmlComponent;

namespace qv {

// Name chips laid out like a Flow (left to right, a new line when the next chip would pass the right edge),
// for lists of a thousand: only the chips inside the visible part exist, every chip is measured once by its
// name, and a change of the list or a scroll places only the chips in view. Meant as the content of a
// Flickable, whose scroll position and height it is given.
//
// The model is a list of names, or an item model with a "name" role and, optionally, a "key" role that tells
// two chips of one name apart (else the name and its occurrence in the list is the key). Each chip is made
// from the delegate with its `name` and `arrived`: true when its student has just come into the list (not
// when the chip was scrolled into view), so only an arrival plays an entrance.
class ChipFlow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    // The visible part, in the flow's own coordinates; a height below 0 shows all of it.
    Q_PROPERTY(qreal viewTop READ viewTop WRITE setViewTop NOTIFY viewChanged)
    Q_PROPERTY(qreal viewHeight READ viewHeight WRITE setViewHeight NOTIFY viewChanged)
    // The text size the chips are drawn at: when it changes every chip is measured again.
    Q_PROPERTY(qreal textFactor READ textFactor WRITE setTextFactor NOTIFY textFactorChanged)
    // Chips in the list, shown or not.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The names in the list's order.
    Q_PROPERTY(QStringList names READ names NOTIFY countChanged)

public:
    explicit ChipFlow(QQuickItem *parent = nullptr);
    ~ChipFlow() override;

    QVariant model() const { return m_model; }
    void setModel(const QVariant &model);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    qreal viewTop() const { return m_viewTop; }
    void setViewTop(qreal top);
    qreal viewHeight() const { return m_viewHeight; }
    void setViewHeight(qreal height);
    qreal textFactor() const { return m_textFactor; }
    void setTextFactor(qreal factor);
    int count() const { return int(m_entries.size()); }
    QStringList names() const;

    // The chips that exist, in the list's order.
    QList<QQuickItem *> chips() const;

signals:
    void modelChanged();
    void delegateChanged();
    void spacingChanged();
    void viewChanged();
    void textFactorChanged();
    void countChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    struct Entry {
        QString key;
        QString name;
        QSizeF size;
        QPointF position;
    };

    void readModel();
    void measure(Entry &entry);
    void layOut();
    void showVisible();
    void clearChips();
    void schedule(bool readAgain, bool layOutAgain);

    QVariant m_model;
    QPointer<QAbstractItemModel> m_itemModel;
    QList<QMetaObject::Connection> m_modelConnections;
    QPointer<QQmlComponent> m_delegate;
    qreal m_spacing = 0;
    qreal m_viewTop = 0;
    qreal m_viewHeight = -1;
    qreal m_textFactor = 1;

    QList<Entry> m_entries;
    // The keys of the last list read, to tell arrivals from chips already listed.
    QHash<QString, bool> m_known;
    QHash<QString, bool> m_arrived;
    QHash<QString, QSizeF> m_sizes; // by name
    QHash<QString, QQuickItem *> m_chips; // by key, the chips that exist
    QQuickItem *m_measurer = nullptr;
    bool m_readAgain = true;
    bool m_layOutAgain = true;
};

} // namespace qv
