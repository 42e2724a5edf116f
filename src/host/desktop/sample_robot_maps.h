// The fake host's three sample robot maps as host map records.
#pragma once

#include <string>
#include <vector>

#include "host/robot_map_records.h"

namespace quill::desktop {

// The three maps, built anew on every call; `previewImageFilePath` goes into each record. The
// map texts are compressed and encoded once per process and reused.
std::vector<NativeRobotMap> SampleRobotMaps(const std::string& previewImageFilePath);

}  // namespace quill::desktop
