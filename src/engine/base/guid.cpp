/*
 * Draws 16 bytes from libuuid or, once seeded, from a shared generator under the mutex, and prints
 * them as GUID text.
 */
#include "engine/base/guid.h"

#include <array>
#include <mutex>
#include <optional>
#include <random>

#include <uuid/uuid.h>

namespace engine {

namespace {

std::mutex gMutex;
std::optional<std::mt19937_64> gSeeded;

std::string Unparse(const uuid_t id) {
  // 36 characters plus the terminating zero uuid_unparse_lower writes.
  char text[37];
  uuid_unparse_lower(id, text);
  return std::string(text, 36);
}

}  // namespace

std::string NewGuid() {
  uuid_t id;
  {
    std::lock_guard lock(gMutex);
    if (gSeeded) {
      for (int i = 0; i < 16; i += 8) {
        const uint64_t bits = (*gSeeded)();
        // Shifting takes the low byte first on any byte order, so a seed gives the same GUIDs
        // everywhere.
        for (int b = 0; b < 8; ++b) id[i + b] = static_cast<unsigned char>(bits >> (8 * b));
      }
      id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);  // version 4
      id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
      return Unparse(id);
    }
  }
  uuid_generate_random(id);
  return Unparse(id);
}

void SeedGuids(uint64_t seed) {
  std::lock_guard lock(gMutex);
  // Replaces a running generator, so the same seed restarts its sequence.
  gSeeded.emplace(seed);
}

void UnseedGuids() {
  std::lock_guard lock(gMutex);
  gSeeded.reset();
}

}  // namespace engine
