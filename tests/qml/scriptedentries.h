#pragma once

#include "app/entryregistry.h"

#include <memory>

namespace qv::test {

// Loaded entries for the kit's QML tests, driven by their key: the text before a ':' says how each load
// ends ("items", "empty", "fails", "failsOnce" (fails the first load only), "expired"); the rest makes
// the key unique to one test. Every load takes a moment, so the loading face shows first.
std::unique_ptr<EntryRegistry> scriptedEntries();

} // namespace qv::test
