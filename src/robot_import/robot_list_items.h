// The robots the map import can start from, and their map lists, as the host reports them.
// Main thread only: the host's answers come back through the main-thread queue in any order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_call.h"
#include "host/native_device.h"
#include "host/robot_map_records.h"
#include "store/choose_robot_list_item.h"

namespace quill {

// The two row texts of robots that cannot be chosen (from the string table).
struct RobotListTexts {
  std::string robotOffline = "Offline";
  std::string robotNotExistMap = "No maps available";
};

// A handle that says whether the one who asked is still there: answers reaching a closed popup
// are dropped. Reset() or destroying the owner makes every handle taken before it dead.
class LivenessToken {
 public:
  LivenessToken() : alive_(std::make_shared<bool>(true)) {}
  ~LivenessToken() { *alive_ = false; }
  LivenessToken(const LivenessToken&) = delete;
  LivenessToken& operator=(const LivenessToken&) = delete;

  std::weak_ptr<bool> Handle() const { return alive_; }
  void Reset() {
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
  }
  static bool Alive(const std::weak_ptr<bool>& handle) {
    const auto p = handle.lock();
    return p && *p;
  }

 private:
  std::shared_ptr<bool> alive_;
};

using RobotDevicesCompletion = std::function<void(std::vector<NativeDevice>, std::optional<Error>)>;
using RobotItemsCompletion = std::function<void(std::vector<ChooseRobotListItem>, std::optional<Error>)>;

// "fetchAllDeviceList" straight on the bridge (not the controller's device cache): the robot
// vacuums of the answer in the host's order, or none and the error. Without a bridge the
// completion gets none and an error at once.
void FetchNativeRobot(RobotDevicesCompletion completion);

// The robot list's rows: offline robots marked at once, the others once their map list has come
// back (failed or empty lists are marked); valid rows first. The completion runs exactly once.
void FetchChooseRobotListItems(RobotItemsCompletion completion, RobotListTexts texts = {});

// The maps of one answer as the grid shows them: by map ID (stable), each ID once (the first).
std::vector<NativeRobotMap> SortedUniqueRobotMaps(std::vector<NativeRobotMap> maps);

}  // namespace quill
