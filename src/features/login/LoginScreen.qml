import QtQuick
import QtQuick.Templates as T
import Quorvant

// Sign-in: the brand panel on wide windows, the form on the right. The screen never navigates: once a
// session with a coaching is stored the routes show the home screen.
Rectangle {
    id: screen
    objectName: "login.screen"
    color: Theme.page

    readonly property bool wide: width >= 1000
    property bool passwordHidden: true

    function submit() {
        controller.signIn(email.text, password.text)
    }

    LoginModel {
        id: controller
        session: App.sessionController
        signInHolds: App.signInHolds
    }

    LoginBrandPanel {
        id: brand
        objectName: "login.brand"
        visible: screen.wide
        width: screen.wide ? Math.round(screen.width * 5 / 11) : 0
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
    }

    Flickable {
        id: formArea
        objectName: "login.formArea"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: brand.right
        anchors.right: parent.right
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight + 96)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: QvScrollBar {}

        Column {
            id: form
            objectName: "login.form"
            width: Math.min(520, formArea.width - 64)
            x: (formArea.width - width) / 2
            y: Math.max(48, (formArea.height - implicitHeight) / 2)
            spacing: 20

            QvText {
                objectName: "login.title"
                Accessible.role: Accessible.Heading
                width: parent.width
                role: Theme.DisplaySmall
                text: L10n.signInTitle
                wrapMode: Text.WordWrap
            }
            QvText {
                objectName: "login.hint"
                width: parent.width
                role: Theme.BodyLarge
                text: L10n.signInHint
                color: Theme.inkMuted
                wrapMode: Text.WordWrap
            }
            Item { width: 1; height: 8 }

            LoginField {
                id: email
                objectName: "login.email"
                width: parent.width
                label: L10n.emailLabel
                iconName: "mail"
                enabled: !controller.busy
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                KeyNavigation.tab: password
                // The keyboard's enter moves on to the password.
                onAccepted: password.forceActiveFocus()
                Component.onCompleted: forceActiveFocus()
            }

            LoginField {
                id: password
                objectName: "login.password"
                width: parent.width
                label: L10n.passwordLabel
                iconName: "lock"
                enabled: !controller.busy
                echoMode: screen.passwordHidden ? TextInput.Password : TextInput.Normal
                passwordCharacter: "•"
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                trailingWidth: toggle.width + 8
                onAccepted: screen.submit()

                QvButton {
                    id: toggle
                    objectName: "login.togglePassword"
                    kind: QvButton.Icon
                    minimumWidth: 56
                    minimumHeight: 56
                    iconName: screen.passwordHidden ? "visibility" : "visibility_off"
                    accessibleName: screen.passwordHidden ? L10n.showPassword : L10n.hidePassword
                    labelColorOverride: Theme.inkMuted
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    // Tab reaches it after the field; a click leaves the focus in the field.
                    focusPolicy: Qt.TabFocus
                    onClicked: screen.passwordHidden = !screen.passwordHidden
                }
            }

            Rectangle {
                id: errorBox
                objectName: "login.errorBox"
                visible: controller.error !== ""
                width: parent.width
                height: errorRow.implicitHeight + 32
                radius: 14
                color: Theme.dangerTint
                Accessible.role: Accessible.AlertMessage
                Accessible.name: controller.error
                Row {
                    id: errorRow
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    Icon {
                        name: "error"
                        size: 28
                        color: Theme.dangerRed
                    }
                    QvText {
                        objectName: "login.error"
                        // The box reads it out as an alert.
                        Accessible.ignored: true
                        width: parent.width - 28 - parent.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        role: Theme.TitleMedium
                        text: controller.error
                        color: Theme.dangerRed
                        wrapMode: Text.WordWrap
                    }
                }
            }

            QvButton {
                id: submit
                objectName: "login.submit"
                width: parent.width
                minimumHeight: 72
                labelRole: Theme.TitleLarge
                text: L10n.signInButton
                busy: controller.busy
                enabled: !controller.busy
                onClicked: screen.submit()
            }
        }
    }
}
