import QtQuick
import QtQuick.Controls
import Quorvant

// Shows the router's stack of screens in a StackView. Screens navigate through the router, never through
// the StackView.
StackView {
    id: view
    objectName: "router.view"
    property Router router: null

    function rebuild() {
        view.clear(StackView.Immediate)
        if (!router)
            return
        const pages = router.pages()
        for (let i = 0; i < pages.length; ++i)
            view.push(pages[i].url, pages[i].properties, StackView.Immediate)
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
