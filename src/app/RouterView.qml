import QtQuick
import QtQuick.Templates as T
import Quorvant

// Shows the router's stack of screens in a StackView. Screens navigate through the router, never through
// the StackView. A new screen slides in from the right over 400 ms, a popped one slides back out.
T.StackView {
    id: view
    objectName: "router.view"
    property Router router: null

    component Slide: Transition {
        id: slide
        property real startX
        property real endX
        XAnimator { from: slide.startX; to: slide.endX; duration: 400; easing.type: Easing.OutCubic }
    }
    readonly property real side: (view.mirrored ? -1 : 1) * view.width
    pushEnter: Slide { startX: view.side; endX: 0 }
    pushExit: Slide { startX: 0; endX: -view.side }
    replaceEnter: Slide { startX: view.side; endX: 0 }
    replaceExit: Slide { startX: 0; endX: -view.side }
    popEnter: Slide { startX: -view.side; endX: 0 }
    popExit: Slide { startX: 0; endX: view.side }

    function rebuild() {
        view.clear(T.StackView.Immediate)
        if (!router)
            return
        const pages = router.pages()
        for (let i = 0; i < pages.length; ++i)
            view.push(pages[i].url, pages[i].properties, T.StackView.Immediate)
    }

    onRouterChanged: rebuild()
    Component.onCompleted: rebuild()

    Connections {
        target: view.router
        function onReset(page) { view.replace(null, page.url, page.properties) }
        function onPushed(page) { view.push(page.url, page.properties) }
        function onReplaced(page) { view.replace(page.url, page.properties) }
        function onPopped() { view.pop() }
    }
}
