#include "host/robot_map_records.h"

#include <charconv>

namespace quill {

bool NativeRobotMapRoom::isNormalRoom() const {
  long long value = 0;
  const char* begin = roomID.data();
  const char* end = begin + roomID.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end) return false;  // not a whole number: counts as 0
  return value > 0;
}

}  // namespace quill
