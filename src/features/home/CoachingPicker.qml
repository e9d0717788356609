pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Quorvant

// "Switch coaching": one row per coaching with a radio mark on the current one. Choosing a row closes the
// picker with that coaching's id; dismissing it chooses nothing.
ModalSheet {
    id: picker
    // Company values, untyped: this Qt reads a list from C++ into a typed list as empty.
    property var companies: []
    property string currentId
    signal chosen(string companyId)

    sheetWidth: 520
    padding: 24

    contentItem: Flickable {
        objectName: "coachingPicker"
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            spacing: 8
            QvText {
                width: parent.width
                role: Theme.HeadlineSmall
                text: L10n.switchCoaching
                wrapMode: Text.WordWrap
                bottomPadding: 8
            }
            Repeater {
                model: picker.companies
                // One coaching is the current one: a screen reader hears a radio button, checked for it.
                T.RadioButton {
                    id: choice
                    required property var modelData
                    readonly property bool selected: modelData.companyId === picker.currentId
                    objectName: "coaching." + modelData.companyId
                    width: column.width
                    implicitHeight: Math.max(64, texts.implicitHeight + 20)
                    Accessible.name: modelData.name
                    Accessible.description: modelData.roleName
                    CheckedFromOwner { control: choice; checked: choice.selected }
                    PressRelay { control: choice }
                    onClicked: {
                        picker.close()
                        picker.chosen(modelData.companyId)
                    }
                    contentItem: Item {
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 8
                            width: parent.width - 16
                            spacing: 16
                            Icon {
                                name: choice.selected ? "radio_button_checked" : "radio_button_unchecked"
                                size: 28
                                color: Theme.brand
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Column {
                                id: texts
                                width: parent.width - 28 - parent.spacing
                                anchors.verticalCenter: parent.verticalCenter
                                QvText {
                                    Accessible.ignored: true
                                    width: parent.width
                                    role: Theme.TitleMedium
                                    text: choice.modelData.name
                                    wrapMode: Text.WordWrap
                                }
                                QvText {
                                    Accessible.ignored: true
                                    width: parent.width
                                    visible: choice.modelData.roleName !== ""
                                    role: Theme.BodyMedium
                                    color: Theme.inkMuted
                                    text: choice.modelData.roleName
                                }
                            }
                        }
                    }
                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: 14
                            color: Theme.brand
                            opacity: choice.down ? 0.1 : choice.hovered ? 0.05 : 0
                        }
                        FocusRing { control: choice; radiusInside: 14 }
                    }
                }
            }
        }
    }
}
