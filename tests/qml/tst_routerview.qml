import QtQuick
import QtTest
import Quorvant

Item {
    id: root
    width: 1024
    height: 640

    Router {
        id: router
        signedIn: true
    }

    RouterView {
        id: view
        anchors.fill: parent
        router: router
    }

    TestCase {
        name: "RouterView"
        when: windowShown

        function findChildByName(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChildByName(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function init() {
            router.signedIn = true
            router.go("/")
            tryCompare(view, "busy", false)
        }

        function test_followsTheRouter() {
            compare(view.depth, 1)
            router.push(Routes.run("s/1"))
            tryCompare(view, "busy", false)
            compare(view.depth, 2)
            const run = view.currentItem as RunScreen
            compare(run.runArgs.sessionId, "s/1")
            compare(run.runArgs.title, "")
            router.replace(Routes.result("s1"))
            tryCompare(view, "busy", false)
            compare(view.depth, 2)
            compare((view.currentItem as ResultScreen).sessionId, "s1")
            router.pop()
            tryCompare(view, "busy", false)
            compare(view.depth, 1)
            // The home screen itself needs the whole app; here only what it is given matters.
            router.go("/?tab=past")
            compare(router.pages().length, 1)
            compare(router.pages()[0].properties.pastTab, true)
        }

        function test_signingOutReplacesTheStack() {
            router.push(Routes.run("s1"))
            tryCompare(view, "busy", false)
            router.signedIn = false
            tryCompare(view, "busy", false)
            compare(view.depth, 1)
            compare(router.location, "/login")
        }

        function test_notFoundPage() {
            router.push("/nowhere")
            tryCompare(view, "busy", false)
            const page = view.currentItem
            compare(page.objectName, "notFound.page")
            compare(findChildByName(page, "notFound.title").text, "Page Not Found")
            compare(findChildByName(page, "notFound.error").text, "no route for location: /nowhere")
            page.error = ""
            compare(findChildByName(page, "notFound.error").text, "page not found")
            const home = findChildByName(page, "notFound.home")
            compare(home.text, "Go to home page")
            mouseClick(home)
            compare(router.location, "/")
            tryCompare(view, "busy", false)
            compare(view.depth, 1)
        }
    }
}
