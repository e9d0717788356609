import QtQuick
import QtQuick.Templates as T
import QtTest
import Quorvant

Item {
    id: root
    width: 1280
    height: 800

    DialogHost {
        id: host
        toastDurationMs: 60000
    }

    Component {
        id: errorPaneComponent
        ErrorPane { width: 560; height: 520 }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }

    Component {
        id: ownWidthComponent
        Column {
            QvButton { text: "Reveal answer"; iconName: "visibility"; labelRole: Theme.HeadlineSmall }
            QvButton { kind: QvButton.Outlined; text: "Lock now"; iconName: "lock" }
            Pill { label: "Question 12 of 40"; iconName: "help_outline"; large: true }
            Pill { label: "No answer 1000"; iconName: "remove_circle_outline" }
        }
    }

    Component {
        id: statusComponent
        StatusPill {}
    }

    Component {
        id: textsComponent
        Column {
            width: 800
            Pill { label: "Physics" }
            Pill { label: "Large"; large: true }
            StatusPill { status: Live.SessionStatus.Running }
            Loading { caption: "Loading" }
            EmptyPane { title: "Nothing here"; message: "Nothing yet" }
            ErrorPane { error: "Network down" }
            QvButton { text: "Start" }
            QvText { role: Theme.DisplayLarge; text: "Big" }
            QvText { role: Theme.LabelSmall; text: "Small" }
        }
    }

    Component {
        id: buttonComponent
        QvButton {}
    }

    Component {
        id: noticeComponent
        Notice { text: "Heads up" }
    }

    Component {
        id: roleTextComponent
        QvText { text: "Aa" }
    }

    Component {
        id: tappableCardComponent
        QvCard {
            id: card
            property int taps: 0
            property int buttonClicks: 0
            width: 400
            height: 200
            padding: 24
            tappable: true
            onTapped: ++card.taps
            QvButton {
                objectName: "card.button"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                text: "Start"
                onClicked: ++card.buttonClicks
            }
        }
    }

    Component {
        id: filledCardComponent
        QvCard {
            width: 200
            height: 120
            padding: 0
            Rectangle { objectName: "card.fill"; width: 400; height: 400; x: -100; y: -100; color: Theme.coral }
        }
    }

    TestCase {
        name: "Components"
        when: windowShown

        function findChildByName(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children !== undefined ? item.children : []
            for (let i = 0; i < kids.length; ++i) {
                const found = findChildByName(kids[i], name)
                if (found)
                    return found
            }
            return null
        }

        function textsIn(item, out) {
            if (item instanceof Text && item.visible && item.text !== "" && item.font.family !== Theme.iconFamily)
                out.push(item)
            for (let i = 0; i < item.children.length; ++i)
                textsIn(item.children[i], out)
            return out
        }

        function openConfirm() {
            const answers = []
            Dialogs.confirm("End the run?", "Students stop answering.", "End run", true, ok => answers.push(ok))
            let dialog = null
            tryVerify(() => { dialog = host.dialogs[0]; return dialog !== undefined && dialog.opened }, 2000)
            compare(host.dialogs.length, 1)
            compare(dialog.title, "End the run?")
            return { dialog: dialog, answers: answers }
        }

        function cleanup() {
            Theme.textScale = 1
        }

        function test_confirm_data() {
            return [
                { tag: "confirming button", how: "ok", expected: true },
                { tag: "Keep going", how: "cancel", expected: false },
                { tag: "tap outside", how: "outside", expected: false },
                { tag: "escape", how: "escape", expected: false },
            ]
        }

        function test_confirm(data) {
            const c = openConfirm()
            compare(findChildByName(c.dialog.footer, "confirm.cancel").text, "Keep going")
            const ok = findChildByName(c.dialog.footer, "confirm.ok")
            compare(ok.text, "End run")
            compare(c.answers.length, 0)
            if (data.how === "ok")
                mouseClick(ok)
            else if (data.how === "cancel")
                mouseClick(findChildByName(c.dialog.footer, "confirm.cancel"))
            else if (data.how === "outside")
                mouseClick(root, 10, 10)
            else
                keyClick(Qt.Key_Escape)
            tryCompare(c.answers, "length", 1)
            compare(c.answers[0], data.expected)
            compare(host.dialogs.length, 0)
        }

        function test_confirmWithoutHostAnswersNo() {
            Dialogs.detachHost(host)
            const answers = []
            Dialogs.confirm("Title", "Message", "Yes", false, ok => answers.push(ok))
            tryCompare(answers, "length", 1)
            compare(answers[0], false)
            Dialogs.attachHost(host)
        }

        function test_secondToastReplacesFirst() {
            Dialogs.toast("First message")
            Dialogs.toast("Second message")
            tryCompare(host.toast, "opacity", 1)
            compare(host.toast.showing, true)
            compare(findChildByName(host.toast, "toast.text").text, "Second message")
            let bars = 0
            const layer = host.toast.parent
            for (let i = 0; i < layer.children.length; ++i)
                if (layer.children[i].objectName === "toast" && layer.children[i].visible)
                    ++bars
            compare(bars, 1)
            compare(host.toast.width, 640)
            compare(host.toast.color, Theme.navy)
        }

        function test_toastHidesByItself() {
            host.toastDurationMs = 30
            Dialogs.toast("Short")
            tryCompare(host.toast, "showing", true)
            tryCompare(host.toast, "showing", false, 2000)
            tryCompare(host.toast, "visible", false, 2000)
            host.toastDurationMs = 60000
        }

        function test_errorPaneRetry() {
            const pane = createTemporaryObject(errorPaneComponent, root, { error: "The server did not answer." })
            const retried = signalSpy.createObject(pane, { target: pane, signalName: "retryClicked" }) as SignalSpy
            const signedIn = signalSpy.createObject(pane, { target: pane, signalName: "signInClicked" }) as SignalSpy
            compare(findChildByName(pane, "error.title").text, "Something went wrong")
            compare(findChildByName(pane, "error.message").text, "The server did not answer.")
            const button = findChildByName(pane, "error.retry")
            compare(button.text, "Try again")
            mouseClick(button)
            compare(retried.count, 1)
            compare(signedIn.count, 0)
        }

        function test_errorPaneExpiredSignInNeverRetries() {
            const pane = createTemporaryObject(errorPaneComponent, root, {
                error: { message: "expired", sessionExpired: true } })
            const retried = signalSpy.createObject(pane, { target: pane, signalName: "retryClicked" }) as SignalSpy
            const signedIn = signalSpy.createObject(pane, { target: pane, signalName: "signInClicked" }) as SignalSpy
            compare(findChildByName(pane, "error.message").text, "Your sign-in has expired. Sign in again.")
            compare(findChildByName(pane, "error.retry"), null)
            const button = findChildByName(pane, "error.signIn")
            compare(button.text, "Sign in")
            mouseClick(button)
            compare(signedIn.count, 1)
            compare(retried.count, 0)
        }

        function test_textScaleChangesEveryTextAtOnce() {
            const column = createTemporaryObject(textsComponent, root)
            const texts = textsIn(column, [])
            verify(texts.length >= 10)
            const before = texts.map(t => t.font.pixelSize)
            Theme.textScale = 1.75
            // No event loop turn between the change and the check: all at once.
            // Sizes are whole pixels: each within a pixel of 1.75 times its size before.
            for (let i = 0; i < texts.length; ++i)
                verify(Math.abs(texts[i].font.pixelSize - before[i] * 1.75) <= 1,
                       texts[i].text + ": " + before[i] + " -> " + texts[i].font.pixelSize)
        }

        // A text takes its role's size, weight and line height (the font's own where the role has none).
        function test_textRole_data() {
            return [
                { tag: "display large", role: Theme.DisplayLarge, font: Theme.displayLarge, lineHeight: 1.05 },
                { tag: "headline large", role: Theme.HeadlineLarge, font: Theme.headlineLarge, lineHeight: 1 },
                { tag: "body medium", role: Theme.BodyMedium, font: Theme.bodyMedium, lineHeight: 1.45 },
                { tag: "label small", role: Theme.LabelSmall, font: Theme.labelSmall, lineHeight: 1 },
            ]
        }

        function test_textRole(data) {
            const text = createTemporaryObject(roleTextComponent, root, { role: data.role })
            compare(text.font.pixelSize, data.font.pixelSize)
            compare(text.font.weight, data.font.weight)
            compare(text.lineHeight, data.lineHeight)
        }

        function test_noticeKind_data() {
            return [
                { tag: "error", kind: Notice.Error, icon: "error", ink: Theme.dangerRed, tint: Theme.dangerTint },
                { tag: "success", kind: Notice.Success, icon: "check_circle", ink: Theme.deepGreen, tint: Theme.greenTint },
            ]
        }

        function test_noticeKind(data) {
            const notice = createTemporaryObject(noticeComponent, root, { kind: data.kind })
            compare(notice.iconName, data.icon)
            compare(notice.textColor, data.ink)
            compare(notice.color, data.tint)
            compare(findChildByName(notice, "notice.text").color, data.ink)
        }

        // A label given all the width it asks for is never cut, whatever the rounding of its text size.
        function test_labelsAtTheirOwnWidthAreNeverCut_data() {
            const rows = []
            for (const scale of [1.0, 1.15, 1.35, 1.5, 1.75])
                rows.push({ tag: Math.round(scale * 100) + " %", scale: scale })
            return rows
        }
        function test_labelsAtTheirOwnWidthAreNeverCut(data) {
            Theme.textScale = data.scale
            const column = createTemporaryObject(ownWidthComponent, root)
            for (const text of textsIn(column, []))
                verify(!text.truncated, text.text + " cut at " + text.width + " of " + text.implicitWidth)
        }

        function test_statusPill_data() {
            return [
                { tag: "lobby", status: Live.SessionStatus.Lobby, label: "In lobby", icon: "groups", color: Theme.sky },
                { tag: "running", status: Live.SessionStatus.Running, label: "Running", icon: "play_circle", color: Theme.coral },
                { tag: "finished", status: Live.SessionStatus.Finished, label: "Finished", icon: "check_circle", color: Theme.deepGreen },
                { tag: "cancelled", status: Live.SessionStatus.Cancelled, label: "Cancelled", icon: "cancel", color: Theme.inkMuted },
            ]
        }

        function test_statusPill(data) {
            const pill = createTemporaryObject(statusComponent, root, { status: data.status })
            compare(pill.label, data.label)
            compare(pill.iconName, data.icon)
            compare(pill.color, data.color)
            compare(pill.large, false)
        }

        function test_fontsResolveToThePublicSansFace() {
            compare(Theme.bodyLarge.family, "PublicSans")
            compare(Theme.bodyLarge.pixelSize, 18)
            compare(Theme.labelSmall.pixelSize, 13)
            compare(Theme.displayLarge.weight, 800)
        }

        // Icon names are ligatures of the bundled icon face: each one draws as a single square glyph. Without
        // that face (or with a face lacking the icon) the name is drawn as a word.
        function test_iconNamesDrawAsOneGlyph_data() {
            return Array.from(["mail", "lock", "visibility", "notifications_active", "timer", "emoji_events"]).map(
                name => ({ tag: name, name: name }))
        }

        function test_iconNamesDrawAsOneGlyph(data) {
            verify(Array.from(Qt.fontFamilies()).indexOf(Theme.iconFamily) >= 0)
            const metrics = createTemporaryQmlObject("import QtQuick; TextMetrics { font.pixelSize: 24 }", host)
            metrics.font.family = Theme.iconFamily
            metrics.text = data.name
            compare(metrics.advanceWidth, 24)
        }

        function test_buttonKinds_data() {
            return [
                { tag: "filled", kind: QvButton.Filled, danger: false, width: 120, height: 64, border: 0 },
                { tag: "outlined", kind: QvButton.Outlined, danger: false, width: 120, height: 64, border: 1.5 },
                { tag: "outlined danger", kind: QvButton.Outlined, danger: true, width: 120, height: 64, border: 1.5 },
                { tag: "text", kind: QvButton.Text, danger: false, width: 64, height: 56, border: 0 },
                { tag: "icon", kind: QvButton.Icon, danger: false, width: 64, height: 64, border: 0 },
            ]
        }

        function test_buttonKinds(data) {
            const props = { kind: data.kind, danger: data.danger, iconName: "refresh" }
            if (data.kind !== QvButton.Icon)
                props.text = "Go"
            else
                props.accessibleName = "Refresh"
            const button = createTemporaryObject(buttonComponent, root, props)
            verify(button.width >= data.width)
            verify(button.height >= data.height)
            compare(button.background.border.width, data.border)
            if (data.kind === QvButton.Icon) {
                compare(button.width, 64)
                compare(button.height, 64)
                compare(button.background.radius, 32)
                compare(button.Accessible.name, "Refresh")
            } else {
                compare(button.Accessible.name, "Go")
            }
            if (data.danger) {
                compare(button.background.border.color, Theme.dangerRed)
                compare(button.labelColor, Theme.dangerRed)
            }
            let clicks = 0
            button.clicked.connect(() => ++clicks)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(clicks, 2)
        }

        function test_iconButtonShowsItsNameAsTooltip() {
            const button = createTemporaryObject(buttonComponent, root,
                                                 { kind: QvButton.Icon, iconName: "visibility", accessibleName: "Show password" })
            waitForRendering(button)
            mouseMove(button, button.width / 2, button.height / 2)
            const tip = T.ToolTip.toolTip
            tryCompare(tip, "visible", true)
            compare(tip.text, "Show password")
            mouseMove(root, root.width - 1, root.height - 1)
            tryCompare(tip, "visible", false)
        }

        function test_busyButtonShowsSpinnerInPlaceOfIcon() {
            const button = createTemporaryObject(buttonComponent, root, { text: "Open", iconName: "campaign" })
            verify(findChildByName(button, "button.icon").visible)
            compare(findChildByName(button, "button.spinner"), null)
            button.busy = true
            verify(!findChildByName(button, "button.icon").visible)
            verify(findChildByName(button, "button.spinner").visible)
            verify(Qt.colorEqual(findChildByName(button, "button.spinner").color, "white"))
            button.busy = false
            compare(findChildByName(button, "button.spinner"), null)
            verify(findChildByName(button, "button.icon").visible)
        }

        function test_cardLeavesPressesToItsButtons() {
            const card = createTemporaryObject(tappableCardComponent, root)
            const button = findChildByName(card, "card.button")
            waitForRendering(card)
            mousePress(button)
            verify(button.down, "the card's tap area took the button's press")
            verify(!card.pressed)
            mouseRelease(button)
            compare(card.buttonClicks, 1)
            compare(card.taps, 0)
            mouseClick(card, 30, 30)
            compare(card.taps, 1)
            compare(card.buttonClicks, 1)
        }

        function test_cardClipsToItsRoundedShape() {
            const card = createTemporaryObject(filledCardComponent, root)
            waitForRendering(card)
            const image = grabImage(card)
            const fill = Qt.color(Theme.coral)
            // Inside: the child's colour; the very corner lies outside the rounded shape.
            verify(Qt.colorEqual(image.pixel(100, 60), fill))
            verify(!Qt.colorEqual(image.pixel(1, 1), fill), "content shows outside the rounded corner")
            verify(!Qt.colorEqual(image.pixel(198, 118), fill), "content shows outside the rounded corner")
        }

        function test_toastShowsAboveAnOpenDialog() {
            const c = openConfirm()
            Dialogs.toast("Switch failed")
            tryCompare(host.toast, "opacity", 1)
            const layer = host.toast.parent
            const image = grabImage(layer)
            // Left of the text inside the bar: the bar's navy, not the dialog or its dimmed backdrop.
            const p = host.toast.mapToItem(layer, 12, host.toast.height / 2)
            const seen = image.pixel(p.x, p.y)
            verify(Math.abs(seen.r - Theme.navy.r) < 0.02 && Math.abs(seen.g - Theme.navy.g) < 0.02
                   && Math.abs(seen.b - Theme.navy.b) < 0.02, "the toast is hidden behind the dialog: " + seen)
            c.dialog.close()
            tryVerify(() => host.dialogs.length === 0)
            host.toast.hide()
        }
    }
}
