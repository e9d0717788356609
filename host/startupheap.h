#pragma once

#include <cstddef>

namespace qv::host {

// The process's heap, laid out for start-up (glibc on Linux; elsewhere it does nothing).
//
// Before the first frame the GUI thread, the QML loader and the render thread (fonts, glyph caches, the
// graphics driver's shader code) allocate some sixteen megabytes in small pieces. Left alone, each thread
// grows an arena of its own a page at a time, and every new page costs a page fault: on a virtual machine
// the faults are the largest single cost of start-up. `prepare` makes every thread allocate from the one
// main heap and takes the first `reserveBytes` of it from the system in one piece, advised for huge pages,
// so that start-up touches a few large pages instead of thousands of small ones. Memory that start-up
// does not use is not touched and costs nothing.
//
// Call it first thing in `main`, before any thread starts. `QV_STARTUP_HEAP=off` in the environment leaves
// the heap as the C library lays it out, so the layout's gain at start-up and its cost later can be measured
// on the machine at hand.
class StartupHeap {
public:
    struct Layout {
        bool oneArena = false;         // every thread allocates from the main heap
        void *hugePageStart = nullptr; // the part of the reserve advised for huge pages
        std::size_t hugePageBytes = 0;
    };

    static Layout prepare(std::size_t reserveBytes);
    // `prepare`, unless the environment turns the layout off; then nothing is changed.
    static Layout prepareUnlessSwitchedOff(std::size_t reserveBytes);
    static bool switchedOff();
};

} // namespace qv::host
