import QtQuick
import QtTest
import Quorvant

Item {
    id: root
    width: 900
    height: 1000

    Component {
        id: panelComponent
        AutoSettingsPanel {
            width: 860
            property var reports: []
            onEdited: next => reports = reports.concat([next])
        }
    }

    TestCase {
        name: "AutoSettingsPanel"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children !== undefined ? item.children : []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
            return null
        }

        function chipsOf(panel, prefix, values) {
            return values.map(v => find(panel, prefix + v))
        }

        function settingsOf(reveal, next, seconds, start) {
            let s = AutoChoices.defaults()
            s = AutoChoices.withAutoReveal(s, reveal)
            s = AutoChoices.withAutoNext(s, next)
            s = AutoChoices.withRevealSeconds(s, seconds)
            return AutoChoices.withAutoStartSeconds(s, start)
        }

        function test_pauseChoicesOnlyWithAutoNext() {
            const panel = createTemporaryObject(panelComponent, root, { settings: settingsOf(false, true, 12, 0) })
            verify(find(panel, "auto.pauseChoices").visible)
            const chips = chipsOf(panel, "auto.pause.", [5, 8, 10, 12, 15, 20, 30])
            chips.forEach(c => verify(c !== null))
            compare(chips[3].text, "12 s")
            verify(chips[3].selected)
            verify(!chips[0].selected)
            compare(find(panel, "auto.next").subtitle,
                    "After 12 seconds on the answer. After the last question, the results.")
            panel.settings = settingsOf(false, false, 12, 0)
            verify(!find(panel, "auto.pauseChoices").visible)
            // The hint still names the kept seconds.
            compare(find(panel, "auto.next").subtitle,
                    "After 12 seconds on the answer. After the last question, the results.")
        }

        function test_startChoicesInOrder() {
            const panel = createTemporaryObject(panelComponent, root, { settings: settingsOf(false, false, 8, 90) })
            const chips = chipsOf(panel, "auto.start.", [0, 60, 90, 120, 300, 600])
            compare(chips.map(c => c.text), ["When I press Start", "By itself after 1 minute", "90 s",
                                             "By itself after 2 minutes", "By itself after 5 minutes",
                                             "By itself after 10 minutes"])
            compare(chips.map(c => c.selected), [false, false, true, false, false, false])
            // In reading order, one after another.
            for (let i = 1; i < chips.length; ++i) {
                const a = chips[i - 1].mapToItem(panel, 0, 0)
                const b = chips[i].mapToItem(panel, 0, 0)
                verify(b.y > a.y || (b.y === a.y && b.x > a.x))
            }
        }

        function test_changesAreReportedNotApplied_data() {
            return [
                { tag: "auto reveal on", target: "auto.reveal.switch", field: "autoReveal", value: true },
                { tag: "auto next off", target: "auto.next.switch", field: "autoNext", value: false },
                { tag: "15 s on the answer", target: "auto.pause.15", field: "revealSeconds", value: 15 },
                { tag: "the chosen chip again", target: "auto.pause.8", field: "revealSeconds", value: 8 },
                { tag: "first question after 5 minutes", target: "auto.start.300", field: "autoStartSeconds", value: 300 },
            ]
        }

        function test_changesAreReportedNotApplied(data) {
            const given = settingsOf(false, true, 8, 0)
            const panel = createTemporaryObject(panelComponent, root, { settings: given })
            const control = find(panel, data.target)
            verify(control !== null, data.target)
            mouseClick(control)
            compare(panel.reports.length, 1)
            const next = panel.reports[0]
            compare(next[data.field], data.value)
            for (const f of ["autoReveal", "autoNext", "revealSeconds", "autoStartSeconds"])
                if (f !== data.field)
                    compare(next[f], given[f], f)
            // The panel shows what its owner gives it, not its own edit.
            for (const f of ["autoReveal", "autoNext", "revealSeconds", "autoStartSeconds"])
                compare(panel.settings[f], given[f], f)
            compare(find(panel, "auto.reveal.switch").checked, given.autoReveal)
            compare(find(panel, "auto.next.switch").checked, given.autoNext)
        }

        function test_keyboardChoosesAChipAndKeepsFocus() {
            const panel = createTemporaryObject(panelComponent, root, { settings: settingsOf(true, true, 8, 0) })
            panel.edited.connect(next => panel.settings = next)
            const chip = find(panel, "auto.pause.20")
            chip.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(panel.settings.revealSeconds, 20)
            verify(find(panel, "auto.pause.20").activeFocus, "the chosen chip lost the focus")
            keyClick(Qt.Key_Tab)
            verify(find(panel, "auto.pause.30").activeFocus)
        }

        function test_aloneNotice_data() {
            return [
                { tag: "both on and a delay", s: [true, true, 8, 60], shown: true },
                { tag: "both on, teacher starts", s: [true, true, 8, 0], shown: false },
                { tag: "only reveal", s: [true, false, 8, 60], shown: false },
                { tag: "only next", s: [false, true, 8, 60], shown: false },
            ]
        }

        function test_aloneNotice(data) {
            const panel = createTemporaryObject(panelComponent, root, {
                settings: settingsOf(data.s[0], data.s[1], data.s[2], data.s[3]) })
            const notice = find(panel, "auto.alone")
            compare(notice.visible, data.shown)
            compare(notice.text, "The whole test runs by itself. Once the lobby is open you can leave the panel.")
        }
    }
}
