import QtQuick
import Quorvant

// The stage's scroll bar: on screen for as long as there is more than the area shows, not only while it
// moves, so whoever reads the panel sees that the part scrolls. Attach it as ScrollBar.vertical.
QvScrollBar {
    alwaysShown: true
    // A long list still has a thumb one can see, not a dot.
    minimumSize: 0.12
}
