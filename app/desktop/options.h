// quill-desktop's command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill::desktop {

struct Options {
  bool headless = false;      // even when a display exists
  int frames = -1;            // frames to run, then quit (headless default 3, or the script's length)
  std::optional<std::filesystem::path> shots;   // where screenshots go
  std::optional<std::filesystem::path> script;  // taps, drags, waits and screenshots
  std::optional<std::filesystem::path> data;    // the user's data folder (default: the app's)
  int width = 1080, height = 2340;              // the screen, in pixels
  std::string page;                             // --page NAME[:ARGS]; empty: the default scene
  bool startHost = true;
  bool verbose = false;  // host payloads in full on the console
  bool chinese = false;                         // --lang zh: the fake host sends the Chinese table
  bool help = false;
  bool version = false;
};

// Parses argv (without the program name). None, with `error` saying what is wrong, for an
// unknown option, a missing value or a value that does not parse.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace quill::desktop
