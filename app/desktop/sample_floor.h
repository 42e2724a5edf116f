// A floor made in code over the fake host's sample locations, for the desktop's plan page: an
// L-shaped living room, a kitchen, two bedrooms, a bath, a hall and an outdoor balcony, about
// 9 x 12 m, x to the right and z up on the plan.
#pragma once

#include <memory>
#include <vector>

#include "model/room_model.h"

namespace quill::desktop {

// Room i stands for sample location "Room<i>" (name and ID alike, as the fake host has them).
std::vector<std::shared_ptr<RoomModel>> MakeSampleFloorRooms();

}  // namespace quill::desktop
