// The robot map parser over maps made from the input. The first byte picks the road: bit 0 clear
// takes the rest as a small map (header bytes, then cells, compressed here as the host does), bit
// 0 set takes it as the record's map text itself (base64 of an LZ4 block, or not).
//
// Small-map header: width and height (1..64 cells each), the map angle (0..4, 4 being unknown), the
// margin (0..15 cells, so passes reach the grid's edges), furniture count (0..3) with two float
// points each (any bits: NaN, huge, negative), then the cells, zero-padded to width x height.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "host/map_data_codec.h"
#include "robot_import/robot_bit_map_parser.h"

QUILL_FUZZ_QUIET()

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  float Float() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(Byte()) << (8 * i);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Reader in{data, size, 1};
  quill::NativeRobotMap map;
  map.areaInfo = std::vector<std::optional<quill::RobotAreaInfo>>{quill::RobotAreaInfo{"A", 1}, std::nullopt};
  if (data[0] & 1) {
    map.mapSize = {static_cast<float>(1 + in.Byte() % 64), static_cast<float>(1 + in.Byte() % 64)};
    map.mapData.assign(reinterpret_cast<const char*>(data + in.at), size - in.at);
    map.areaInfo->pop_back();
  } else {
    const int w = 1 + in.Byte() % 64, h = 1 + in.Byte() % 64;
    map.mapSize = {static_cast<float>(w), static_cast<float>(h)};
    map.mapAngle = static_cast<quill::RobotMapAngle>(in.Byte() % 5);
    map.extentLength = (in.Byte() % 16) * 50;
    const int furniture = in.Byte() % 4;
    for (int i = 0; i < furniture; ++i) {
      quill::NativeRobotMapDecoration d;
      d.points = {{in.Float(), in.Float()}, {in.Float(), in.Float()}};
      map.decorations.push_back(d);
    }
    if (data[0] & 2) map.areaInfo->pop_back();  // keep the null entry only sometimes
    std::vector<uint8_t> cells(static_cast<size_t>(w) * h, 0);
    for (uint8_t& c : cells) c = in.Byte();
    map.mapData = quill::EncodeMapData(cells);
  }
  quill::RobotBitMapParser parser;
  try {
    const auto rooms = parser.ParseRobotMap(map, nullptr);
    for (const auto& room : rooms)
      if (room->linearWalls().size() < 4) quill::fuzz::Fail("a room of fewer than four walls");
  } catch (const quill::RobotMapParseError&) {
    // A failed parse is an answer: the caller takes the legacy rooms.
  }
  return 0;
}
