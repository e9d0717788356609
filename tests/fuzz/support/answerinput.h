#pragma once

#include "core/httpanswer.h"
#include "api/messageof.h"
#include "fuzzinput.h"
#include "core/serverclock.h"

#include <cstdlib>
#include <exception>

namespace qv::fuzz {

// An HTTP answer from the fuzzer's bytes: any status up to 1023, a "date" header, the rest as the body. Its
// date is noted by a fresh server clock, as the clients note every answer's.
inline HttpAnswer takeHttpAnswer(FuzzInput &input)
{
    HttpAnswer answer;
    answer.status = input.byte() * 4 + input.pick(4);
    answer.date = input.piece();
    answer.body = input.rest();
    ServerClock::reset();
    ServerClock::note(answer.date);
    return answer;
}

// A failure a screen shows must say something.
inline void checkShownMessage(const std::exception &error)
{
    if (messageOf(error).isEmpty())
        abort();
}

} // namespace qv::fuzz
