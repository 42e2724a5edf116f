// The fake host's sample home, made in code: two floors whose rooms stand for the sample locations
// and carry the sample devices.
#pragma once

#include <filesystem>
#include <memory>

#include "model/building_model.h"

namespace quill::desktop {

// Floor "F1" is the sample floor; floor "F2" holds four more rooms over the next sample locations.
// Each sample device sits in the room of its location.
std::shared_ptr<BuildingModel> MakeSampleBuilding(int modelResourceVersion);

// Writes the sample home to `path` unless a file is there already. False (logged) when the write
// fails.
bool WriteSampleBuildingIfMissing(const std::filesystem::path& path, int modelResourceVersion);

}  // namespace quill::desktop
