import QtQuick

Rectangle {
    color: "#f6f7fb"
}
