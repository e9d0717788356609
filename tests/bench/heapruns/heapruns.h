#pragma once

#include <QString>

// A frame-time bench measured twice, each time in a fresh process of its own: with the heap laid out for
// start-up as the program lays it out, and with that layout switched off (QV_STARTUP_HEAP=off). The first
// call in the bench's `main` decides which process this is; the measuring process reports its scenes here and
// the first one prints both runs' figures side by side, with each run's peak memory and minor page faults.
// Each scene's p95 is also given against the scenes named "empty stage" and "bare window" when the run has
// them (else against its first scene).
namespace qv::bench {

struct SceneFigures {
    double p50 = 0;
    double p95 = 0;
    double p99 = 0;
    int frames = 0;
    // The process's processor time (every thread, the rasterizer's included) per frame: unlike the frame
    // times it barely moves when other work shares the machine.
    double cpuMs = 0;
};

class HeapRuns {
public:
    // In the measuring process: lays the heap out (unless switched off) and returns -1, so the bench goes on.
    // In the first process: starts the two measuring runs with the same arguments, prints their table under
    // the title and returns the exit status for `main`.
    static int startOrCompare(char *argv[], const char *title);

    // The measuring process's figures for one scene, in the order they were taken.
    static void report(const char *scene, const SceneFigures &figures);
    // A fact of the measuring process printed with the table (what it ran with, a memory figure).
    static void note(const char *key, const QString &value);
};

} // namespace qv::bench
