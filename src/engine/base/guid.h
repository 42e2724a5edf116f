// GUIDs: random version-4 identifiers as 36-character lower-case text
// ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx").
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A new v4 GUID. Safe from any thread.
std::string NewGuid();

// Makes every later NewGuid() follow a deterministic sequence from `seed` (tests). The sequence
// is shared by all threads.
void SeedGuids(uint64_t seed);
// Returns NewGuid() to system randomness.
void UnseedGuids();

}  // namespace engine
