#include "appdriver.h"

#include "app/appentry.h"

#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace {

QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

void collect(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &out)
{
    if (!item)
        return;
    if (item->objectName().startsWith(prefix))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, prefix, out);
}

} // namespace

AppDriver::AppDriver(qv::App::Overrides overrides, QSize size) : m_view(std::make_unique<QQuickView>())
{
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(size);
    m_container = qv::AppEntry::start(m_view.get(), std::move(overrides));
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        qWarning("AppDriver: the window was not exposed");
    m_view->requestActivate();
}

AppDriver::~AppDriver()
{
    m_view.reset();
    // Deferred deletions of discarded entries.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQuickItem *AppDriver::findBelow(QQuickItem *item, const QString &objectName)
{
    return findIn(item, objectName);
}

QQuickItem *AppDriver::find(const QString &objectName) const
{
    return findIn(m_view->contentItem(), objectName);
}

QList<QQuickItem *> AppDriver::findAll(const QString &prefix) const
{
    QList<QQuickItem *> out;
    collect(m_view->contentItem(), prefix, out);
    return out;
}

bool AppDriver::shows(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

QString AppDriver::text(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

bool AppDriver::type(const QString &objectName, const QString &text)
{
    QQuickItem *item = find(objectName);
    if (!item) {
        qWarning().noquote() << "AppDriver: nothing named" << objectName;
        return false;
    }
    if (!item->hasActiveFocus()) {
        click(item);
        if (!QTest::qWaitFor([item] { return item->hasActiveFocus(); }, 5000)) {
            qWarning().noquote() << "AppDriver:" << objectName << "takes no keyboard focus";
            return false;
        }
    }
    // What the field held goes first, the way a person selects it all and types over it.
    QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_view.get(), Qt::Key_Backspace);
    keys(text);
    if (item->property("text").toString() != text) {
        qWarning().noquote() << "AppDriver:" << objectName << "reads" << item->property("text").toString()
                             << "after typing" << text;
        return false;
    }
    return true;
}

void AppDriver::ensureVisible(QQuickItem *item)
{
    // Scrolls every list or scrolling area around the item so that the item is in view, as a user would.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal contentY = p->property("contentY").toReal();
        const qreal height = p->height();
        qreal target = contentY;
        if (top + item->height() > contentY + height)
            target = top + item->height() - height;
        if (top < target)
            target = top;
        if (target != contentY)
            p->setProperty("contentY", target);
    }
}

void AppDriver::click(QQuickItem *item)
{
    if (!clickIfStill(item))
        qWarning("AppDriver: the item went away before it could be clicked");
}

bool AppDriver::clickIfStill(QQuickItem *target)
{
    if (!target) {
        qWarning("AppDriver: click on nothing");
        return true;
    }
    // A screen can replace its controls while the driver waits for them to settle: the wait must not read a
    // deleted item.
    const QPointer<QQuickItem> item(target);
    // The screens take no input while one replaces another.
    const bool settled = QTest::qWaitFor(
        [this] {
            QQuickItem *stack = find(QStringLiteral("router.view"));
            return !stack || !stack->property("busy").toBool();
        },
        5000);
    if (!settled)
        qWarning("AppDriver: the screens are still changing");
    // Positions are only final after the window's polish pass: a column places its children there, and a popup
    // just opened still has every row stacked at its top and re-centres once they are placed. A click measured
    // before it lands on whatever is there then (the popup's padding), so every reading waits for that pass; the
    // reading must also hold still, for items that an animation is still moving.
    QQuickWindow *window = m_view.get();
    const auto centreOf = [&item, window] {
        if (!QQuickTest::qWaitForPolish(window))
            qWarning("AppDriver: the window still has items to lay out");
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)) : QPointF();
    };
    const auto settle = [&centreOf, &item] {
        QPointF centre = centreOf();
        for (int still = 0, tries = 0; item && still < 2 && tries < 100; ++tries) {
            QTest::qWait(20);
            const QPointF now = centreOf();
            still = now == centre ? still + 1 : 0;
            centre = now;
        }
        return centre;
    };
    QPointF centre = settle();
    if (!item)
        return false;
    ensureVisible(item);
    if (centreOf() != centre)
        centre = settle();
    if (!item)
        return false;
    // A point that a clipping parent cuts off goes to whatever lies under the clip.
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() && !p->contains(p->mapFromScene(centre)))
            qWarning().noquote() << "AppDriver:" << item->objectName() << "is clipped at" << centre << "by" << p;
    }
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

void AppDriver::click(const QString &objectName)
{
    // A control that its screen re-created while the driver waited is looked up again by its name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QQuickItem *item = find(objectName);
        if (!item) {
            qWarning().noquote() << "AppDriver: nothing named" << objectName;
            return;
        }
        if (clickIfStill(item))
            return;
    }
    qWarning().noquote() << "AppDriver:" << objectName << "kept going away before it could be clicked";
}

void AppDriver::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_view.get(), key, modifiers);
}

void AppDriver::keys(const QString &text)
{
    for (const QChar c : text) {
        const Qt::Key code = c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, m_view.get(), code, QString(c), Qt::NoModifier);
    }
}

void AppDriver::signIn(const QString &email, const QString &password)
{
    type(QStringLiteral("login.email"), email);
    type(QStringLiteral("login.password"), password);
    click(QStringLiteral("login.submit"));
}

void AppDriver::signInWithKeys(const QString &email, const QString &password)
{
    type(QStringLiteral("login.email"), email);
    key(Qt::Key_Return); // on to the password
    keys(password);
    key(Qt::Key_Return); // and sign in
}
