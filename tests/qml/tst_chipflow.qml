pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Quorvant

Item {
    id: root
    width: 800
    height: 600

    // Counts what the flows under test do to their chips: every chip made, and every move of a chip.
    property int made: 0
    property int moves: 0
    property var arrivedNames: []

    Component {
        id: countedChip
        NameChip {
            id: chip
            required property bool arrived
            joined: true
            animateEntrance: false
            // Counted as it joins its flow.
            onParentChanged: {
                if (!parent)
                    return
                root.made += 1
                if (arrived)
                    root.arrivedNames.push(name)
            }
            onXChanged: root.moves += 1
            onYChanged: root.moves += 1
        }
    }

    Component {
        id: flowComponent
        ChipFlow {
            width: 500
            spacing: 10
            delegate: countedChip
        }
    }

    // The layout every chip flow must match: Qt's own Flow over every chip.
    Component {
        id: referenceComponent
        Flow {
            id: reference
            property var names: []
            width: 500
            spacing: 10
            Repeater {
                model: reference.names
                delegate: NameChip {
                    required property string modelData
                    name: modelData
                    joined: true
                    animateEntrance: false
                }
            }
        }
    }

    Component {
        id: joinedComponent
        JoinedNamesModel {}
    }

    function names(count, from) {
        const out = []
        for (let i = 0; i < count; ++i)
            out.push(["Aarav", "Priya", "Mohammed", "Li", "Krishnamurthy"][(from + i) % 5] + " " + (from + i))
        return out
    }

    TestCase {
        name: "ChipFlow"
        when: windowShown

        function init() {
            root.made = 0
            root.moves = 0
            root.arrivedNames = []
        }

        function test_placesChipsAsFlowDoes_data() {
            return [
                { tag: "one line", names: ["Ada", "Bo", "Cy"], width: 500, spacing: 10 },
                { tag: "wrapping", names: root.names(40, 0), width: 500, spacing: 10 },
                { tag: "tight spacing", names: root.names(40, 3), width: 333, spacing: 8 },
                { tag: "a name wider than the flow",
                  names: ["Ada", "A name far too long to fit in the narrow flow it is put in", "Bo"], width: 200,
                  spacing: 10 },
                { tag: "the same name twice", names: ["Priya Shah", "Priya Shah", "Dev"], width: 500, spacing: 10 },
            ]
        }
        function test_placesChipsAsFlowDoes(data) {
            const flow = createTemporaryObject(flowComponent, root, { width: data.width, spacing: data.spacing,
                                                                       model: data.names })
            const reference = createTemporaryObject(referenceComponent, root, { width: data.width,
                                                                                spacing: data.spacing,
                                                                                names: data.names })
            waitForItemPolished(flow)
            waitForItemPolished(reference)
            compare(flow.count, data.names.length)
            const chips = flow.children
            compare(chips.length, data.names.length)
            const placed = []
            for (let i = 0; i < reference.children.length; ++i) {
                if (reference.children[i].name !== undefined)
                    placed.push(reference.children[i])
            }
            for (let i = 0; i < chips.length; ++i) {
                const expected = placed[i]
                compare(chips[i].name, data.names[i])
                compare(Qt.point(chips[i].x, chips[i].y), Qt.point(expected.x, expected.y), data.names[i])
                compare(chips[i].width, expected.width, data.names[i])
            }
            compare(flow.implicitHeight, reference.implicitHeight)
        }

        function test_makesOnlyTheChipsInView() {
            const flow = createTemporaryObject(flowComponent, root, { model: root.names(1000, 0), viewTop: 0,
                                                                       viewHeight: 200 })
            waitForItemPolished(flow)
            compare(flow.count, 1000)
            verify(flow.implicitHeight > 4000, "the whole list's height: " + flow.implicitHeight)
            const inView = function () {
                for (let i = 0; i < flow.children.length; ++i) {
                    const chip = flow.children[i]
                    if (chip.y + chip.height < flow.viewTop || chip.y > flow.viewTop + flow.viewHeight)
                        return false
                }
                return flow.children.length > 0
            }
            verify(inView())
            verify(flow.children.length < 40, flow.children.length + " chips made for 200 px")
            compare(root.made, flow.children.length)

            // Scrolled to the end: the chips there are made, the first ones are gone.
            flow.viewTop = flow.implicitHeight - 200
            waitForItemPolished(flow)
            verify(inView())
            compare(flow.children[flow.children.length - 1].name, root.names(1000, 0)[999])
            verify(flow.children.length < 40)
        }

        // A class joining one by one, newest first: each arrival makes at most its own chip, moves at most the
        // chips in view, and only the new student's chip is told it arrived, whatever the class's size.
        function test_anArrivalMakesAndMovesOnlyWhatIsInView() {
            const joined = createTemporaryObject(joinedComponent, root)
            const flow = createTemporaryObject(flowComponent, root, { model: joined, viewTop: 0, viewHeight: 300 })
            const all = root.names(1000, 0)
            let mostMade = 0
            let mostMoved = 0
            let mostAlive = 0
            for (let n = 1; n <= all.length; ++n) {
                const madeBefore = root.made
                const movesBefore = root.moves
                joined.joinedNames = all.slice(0, n)
                waitForItemPolished(flow)
                mostMade = Math.max(mostMade, root.made - madeBefore)
                mostMoved = Math.max(mostMoved, root.moves - movesBefore)
                mostAlive = Math.max(mostAlive, flow.children.length)
                if (n === 1 || n === all.length) {
                    compare(flow.count, n)
                    compare(flow.children[0].name, all[n - 1])
                }
            }
            compare(mostMade, 1)
            verify(mostAlive < 60, mostAlive + " chips at once")
            // A move changes x, y or both.
            verify(mostMoved <= 2 * mostAlive, mostMoved + " moves at one arrival, " + mostAlive + " chips in view")
            compare(root.arrivedNames.length, all.length)

            // Scrolling down and back makes chips again, none of them an arrival.
            root.arrivedNames = []
            flow.viewTop = 2000
            waitForItemPolished(flow)
            flow.viewTop = 0
            waitForItemPolished(flow)
            compare(root.arrivedNames, [])
        }

        function test_measuresAgainWhenTheTextSizeChanges() {
            const flow = createTemporaryObject(flowComponent, root, { model: root.names(12, 0) })
            waitForItemPolished(flow)
            const before = flow.implicitHeight
            const scale = Theme.textScale
            Theme.textScale = 1.75
            flow.textFactor = Theme.textFactor
            waitForItemPolished(flow)
            const chips = flow.children
            for (let i = 1; i < chips.length; ++i) {
                const left = chips[i - 1]
                if (left.y === chips[i].y)
                    verify(left.x + left.width + 10 <= chips[i].x + 0.5, "chips " + (i - 1) + " and " + i + " overlap")
            }
            verify(flow.implicitHeight > before)
            Theme.textScale = scale
        }
    }
}
