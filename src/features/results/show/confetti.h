#pragma once

#include <QQuickItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace qv {

// The winner's confetti: 160 pieces falling for six seconds, drawn as one scene-graph node. It starts
// when it is made and stays, empty, once every piece has gone; pointer events pass through it.
class Confetti : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // 0 to 1 over the fall; moved by the item's own animation.
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit Confetti(QQuickItem *parent = nullptr);
    ~Confetti() override;

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    bool running() const;

signals:
    void progressChanged();
    void runningChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    qreal m_progress = 0.0;
    QVariantAnimation m_animation;
};

} // namespace qv
