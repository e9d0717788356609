#pragma once

namespace qv::host {

// The desktop's text scaling factor, as its accessibility settings set it (GNOME and the desktops that
// share its settings schema); 1 when the desktop has no such setting or it is out of range.
double desktopTextScale();

} // namespace qv::host
