// The desktop program's run before the app controller exists: the module's bridge on the fake
// host going through start-up (string table, dashboard context, the first calls and their
// answers), printed to the console as the two sides log it.
#pragma once

#include <filesystem>

namespace quill::desktop {

// Makes `dataFolder` the app's data folder, installs the fake host over it, activates a bridge,
// wakes the host (with the Chinese string table when `chinese`), makes the start-up calls (rooms, devices, robot maps) and runs frames on the
// real clock for `seconds` so the delayed answers arrive. Returns 0 when every call was
// answered, else 1.
int PlayStartupTraffic(const std::filesystem::path& dataFolder, double seconds = 1.5, bool chinese = false);

}  // namespace quill::desktop
