// Shared set-up of the fuzz targets: quiet logs (a target runs millions of inputs) and a small
// helper to take the input as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"

namespace quill::fuzz {

inline void Quiet() { engine::SetConsoleEnabled(false); }

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the code under test: report it the way the sanitizers do, so libFuzzer
// keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace quill::fuzz

#define QUILL_FUZZ_QUIET()                                  \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {      \
    quill::fuzz::Quiet();                                   \
    return 0;                                               \
  }
