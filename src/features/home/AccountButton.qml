import QtQuick
import Quorvant

// Who is signed in: avatar, name over email, and a chevron; a tap opens the settings. A screen reader hears
// the name, then the email.
Pressable {
    id: button
    objectName: "home.account"
    property string displayName
    property string email

    accessibleName: displayName
    accessibleDescription: email
    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(64, row.implicitHeight + 12)

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 12
            spacing: 12
            Initials {
                name: button.displayName
                diameter: 48
                color: Theme.brand
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                QvText {
                    Accessible.ignored: true
                    objectName: "home.account.name"
                    role: Theme.TitleMedium
                    text: button.displayName
                    width: Math.min(implicitWidth, 260)
                    elide: Text.ElideRight
                }
                QvText {
                    Accessible.ignored: true
                    objectName: "home.account.email"
                    role: Theme.BodySmall
                    color: Theme.inkMuted
                    text: button.email
                    width: Math.min(implicitWidth, 260)
                    elide: Text.ElideRight
                }
            }
            Icon {
                name: "expand_more"
                size: 28
                color: Theme.inkMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.brand
            opacity: button.down ? 0.12 : button.hovered ? 0.06 : 0
        }
        FocusRing { control: button }
    }
}
