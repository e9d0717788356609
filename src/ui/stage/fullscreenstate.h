#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace qv {

// Whether the window is full screen, as last asked of the window controller: on creation and after every
// toggle. A change made elsewhere (F11) shows only at the next ask.
class FullScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)

public:
    explicit FullScreenState(QObject *parent = nullptr);

    bool fullScreen() const { return m_fullScreen; }

    // Asks the window controller again.
    Q_INVOKABLE void refresh();
    // Toggles, then asks again.
    Q_INVOKABLE void toggle();
    // Sets full screen on or off; nothing when the window already is that way.
    Q_INVOKABLE void setWanted(bool fullScreen);

    void classBegin() override {}
    void componentComplete() override { refresh(); }

signals:
    void fullScreenChanged();

private:
    void take(bool fullScreen);

    bool m_fullScreen = false;
};

} // namespace qv
