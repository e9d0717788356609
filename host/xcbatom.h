#pragma once
// One X11 atom by its name, or XCB_ATOM_NONE when the server gives no answer.
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace qv::host {

inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

} // namespace qv::host
