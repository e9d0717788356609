#pragma once

#include "demooptions.h"

// A demo backend on a free port whose students and waits run as fast as the screens can follow.
inline qv::demo::DemoOptions fastDemoOptions(double pace = 0, double timeScale = 0.01)
{
    qv::demo::DemoOptions options;
    options.port = 0;
    options.pace = pace;
    options.timeScale = timeScale;
    return options;
}
