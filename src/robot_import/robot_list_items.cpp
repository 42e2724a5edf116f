/*
 * Fetches the host's device list, keeps the robots and builds one row per robot, marking those
 * that are offline or have no map to offer. The device fetch feeds the row builder, which sends a
 * map request for each online robot; the replies meet in a shared gathering that hands over all
 * rows at once. A failed device fetch reaches the completion as an error, while one robot's failed
 * map request only marks its row. A separate helper orders map lists by ID and drops repeats.
 */
#include "robot_import/robot_list_items.h"

#include <algorithm>

#include "host/native_method_center.h"
#include "services/zent_logger.h"

namespace quill {

void FetchNativeRobot(RobotDevicesCompletion completion) {
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  if (!center) {
    const Error error(-1, "no host bridge");
    ZentLogger::LogError("fetch Robot error " + error.ToString());
    if (completion) completion({}, error);
    return;
  }
  FetchDeviceRequest request;
  request.fromCacheOnly = false;
  center->FetchDeviceList(request, [completion = std::move(completion)](Result<FetchDeviceResponse> result) {
    // A success without a response leaves both empty, so the completion gets no robots and no
    // error.
    std::vector<NativeDevice> robots;
    std::optional<Error> error;
    if (result.IsFailure()) {
      error = result.error();
      ZentLogger::LogError("fetch Robot error " + result.error().ToString());
    } else if (result.response()) {
      for (const NativeDevice& device : result.response()->devices)
        if (device.deviceType == DeviceType::Robot) robots.push_back(device);
    }
    if (completion) completion(std::move(robots), std::move(error));
  });
}

namespace {

// The rows gathered so far; the completion runs when the last robot's row is in.
struct ItemsGathering {
  // Must be set before the first Add, and each robot must add exactly one row, failed or not; one
  // row short and the completion never runs.
  size_t expected = 0;
  std::vector<ChooseRobotListItem> items;
  RobotItemsCompletion completion;
  bool done = false;

  void Add(ChooseRobotListItem item) {
    if (done) return;
    items.push_back(std::move(item));
    if (items.size() != expected) return;
    done = true;
    // Valid rows go first, each group keeping arrival order: invalid A, valid B, invalid C, valid
    // D becomes B, D, A, C.
    std::stable_partition(items.begin(), items.end(), [](const ChooseRobotListItem& i) { return i.isValid(); });
    if (completion) completion(std::move(items), std::nullopt);
  }
};

}  // namespace

void FetchChooseRobotListItems(RobotItemsCompletion completion, RobotListTexts texts) {
  FetchNativeRobot([completion = std::move(completion), texts = std::move(texts)](
                       std::vector<NativeDevice> robots, std::optional<Error> error) mutable {
    // No robots must finish here: with zero rows expected, Add would never be called to run the
    // completion.
    if (error || robots.empty()) {
      if (completion) completion({}, std::move(error));
      return;
    }
    // Each pending callback shares ownership, keeping the rows alive after this function returns.
    auto gathering = std::make_shared<ItemsGathering>();
    gathering->expected = robots.size();
    gathering->completion = std::move(completion);
    NativeMethodCenter* center = NativeMethodCenter::Instance();
    for (const NativeDevice& robot : robots) {
      ChooseRobotListItem item{robot.nickName.value_or(""), robot, ""};
      if (robot.state == DeviceState::OFF_LINE) {
        ZentLogger::LogWarning("fetch robot offline " + robot.ID() + " " + item.robotName);
        item.invalidTips = texts.robotOffline;
        gathering->Add(std::move(item));
        continue;
      }
      if (!center) {
        item.invalidTips = texts.robotNotExistMap;
        gathering->Add(std::move(item));
        continue;
      }
      FetchRobotMapRequest request;
      request.deviceID = robot.ID();
      request.needMapPreview = false;
      center->FetchRobotMapList(request, [gathering, item = std::move(item), noMaps = texts.robotNotExistMap](
                                             Result<FetchRobotMapResponse> result) mutable {
        if (result.IsFailure() || !result.response() || result.response()->maps.empty()) {
          if (result.IsFailure()) ZentLogger::LogWarning("fetch robot maps error " + result.error().ToString());
          item.invalidTips = noMaps;
        }
        gathering->Add(std::move(item));
      });
    }
  });
}

std::vector<NativeRobotMap> SortedUniqueRobotMaps(std::vector<NativeRobotMap> maps) {
  std::stable_sort(maps.begin(), maps.end(), [](const auto& a, const auto& b) { return a.mapID < b.mapID; });
  // Only neighbouring repeats are dropped, hence the sort; its stability keeps the earliest map of
  // an ID.
  auto last = std::unique(maps.begin(), maps.end(), [](const auto& a, const auto& b) { return a.mapID == b.mapID; });
  maps.erase(last, maps.end());
  return maps;
}

}  // namespace quill
