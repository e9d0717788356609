#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Which of two layers shows what while views cross-fade. A view for the key already shown (or the first
// view) replaces the front layer in place; a view for a new key goes to the other layer, which comes to the
// front while the old front fades out. The faded layer is emptied when its fade ends, unless it came back
// to the front meanwhile.
class CrossFadeTurns : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int current READ current NOTIFY changed)
    Q_PROPERTY(int leaving READ leaving NOTIFY changed)
    Q_PROPERTY(QString shownKey READ shownKey NOTIFY changed)

public:
    explicit CrossFadeTurns(QObject *parent = nullptr);

    // The layer in front, 0 or 1.
    int current() const { return m_current; }
    // The layer fading out, or -1.
    int leaving() const { return m_leaving; }
    QString shownKey() const { return m_shownKey; }

    // The layer that takes the view for key; a fade starts when it is not the layer that was in front.
    Q_INVOKABLE int show(const QString &key);
    // The fade ended: the layer to empty, or -1.
    Q_INVOKABLE int finishFade();

signals:
    void changed();

private:
    int m_current = 0;
    int m_leaving = -1;
    QString m_shownKey;
};

} // namespace qv
