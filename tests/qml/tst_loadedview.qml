import QtQuick
import QtTest
import Quorvant

// LoadedView over real loaded entries (scripted ones: the key says how each load ends).
Item {
    id: root
    width: 1000
    height: 700

    Component {
        id: viewComponent
        LoadedView {
            property alias key: handle.key
            width: 900
            height: 600
            name: "list"
            loaded: Loaded { id: handle; entry: "scripted" }
            empty: handle.value !== undefined && handle.value.length === 0
            emptyIconName: "quiz"
            emptyTitle: "Nothing here"
            emptyMessage: "Add something first."
            Rectangle { objectName: "list.content"; anchors.fill: parent; color: "lightgray" }
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    TestCase {
        name: "LoadedView"
        when: windowShown

        function part(view, name) {
            const stack = [view]
            while (stack.length > 0) {
                const item = stack.pop()
                if (item.objectName === name)
                    return item
                for (let i = 0; i < item.children.length; ++i)
                    stack.push(item.children[i])
            }
            return null
        }

        // Which faces show, as one text: the one that should is the only one that does.
        function faces(view) {
            return Array.from(["list.loading", "list.error", "list.empty", "list.content"])
                .filter(name => part(view, name).visible)
                .join(" ")
        }

        function make(key) {
            return createTemporaryObject(viewComponent, root, { key: key })
        }

        function test_faces_data() {
            return [
                { tag: "content", key: "items:faces", face: "list.content" },
                { tag: "nothing to show", key: "empty:faces", face: "list.empty" },
                { tag: "failure", key: "fails:faces", face: "list.error" },
                { tag: "expired sign-in", key: "expired:faces", face: "list.error" },
            ]
        }

        function test_faces(data) {
            const view = make(data.key)
            compare(faces(view), "list.loading")
            tryCompare(view.loaded, "loading", false, 2000)
            compare(faces(view), data.face)
        }

        function test_emptyPaneSaysWhatTheOwnerGave() {
            const view = make("empty:texts")
            tryCompare(view, "showsEmpty", true, 2000)
            const pane = part(view, "list.empty")
            compare(pane.title, "Nothing here")
            compare(pane.message, "Add something first.")
            compare(pane.iconName, "quiz")
        }

        function test_tryAgainLoadsAgain() {
            const view = make("failsOnce:retry")
            tryCompare(view.loaded, "failed", true, 2000)
            compare(part(view, "list.error").message,
                    "No connection to the server. Check the internet and try again.")
            mouseClick(part(view, "error.retry"))
            // The press shows at once: the error makes way for the spinner.
            compare(faces(view), "list.loading")
            tryCompare(view, "showsContent", true, 2000)
            compare(faces(view), "list.content")
        }

        function test_signInIsTheOwnersAndNeverReloads() {
            const view = make("expired:signIn")
            const signIn = signalSpy.createObject(view, { target: view, signalName: "signInClicked" }) as SignalSpy
            tryCompare(view.loaded, "failed", true, 2000)
            compare(part(view, "error.retry"), null)
            mouseClick(part(view, "error.signIn"))
            compare(signIn.count, 1)
            compare(faces(view), "list.error")
        }

        function test_stageLookReachesTheSpinnerAndTheError() {
            const view = createTemporaryObject(viewComponent, root, { key: "fails:stage", stageLook: true })
            verify(part(view, "list.loading").stageLook)
            verify(part(view, "list.error").stageLook)
            view.stageLook = false
            verify(!part(view, "list.loading").stageLook)
            verify(!part(view, "list.error").stageLook)
        }

        function test_errorPartMayBeRenamed() {
            const view = createTemporaryObject(viewComponent, root, { key: "fails:name", errorName: "list.failed" })
            tryCompare(view.loaded, "failed", true, 2000)
            verify(part(view, "list.failed").visible)
            compare(part(view, "list.error"), null)
        }
    }
}
