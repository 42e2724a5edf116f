// Script lines that read the plan of the floor shown now, for journeys to check what their taps
// and drags did. Nothing here acts on the scene: every line only reads and reports.
//
//   expect walls ROOM N [H]      room ROOM has N walls (H of them hidden)
//   expect minx ROOM X           room ROOM's westmost wall end lies at X (within 1 mm)
//   expect lines N               N snapping guide lines show
//   expect openings N            the floor holds N doors and windows
//   expect pieces N              the floor holds N pieces of furniture
//   expect clear I J             doors or windows I and J (in the floor's order) do not overlap
//   expect room opening|decoration I ROOM
//   expect room device ID ROOM   the element lies in room ROOM ("-": in none)
//   expect angle I DEG           piece I is turned DEG degrees about the vertical
//   where room NAME | opening I | decoration I | device ID [MARK]
//                                prints the element's middle on screen (pixels from the bottom
//                                left), for writing a journey's finger steps; with --shots and
//                                MARK, keeps it in MARK.point there ("x y") for picture checks
//
// An unmet expectation fails the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill {
class AppController;
}

namespace quill::desktop {

class PlanChecks {
 public:
  explicit PlanChecks(std::optional<std::filesystem::path> shots) : shots_(std::move(shots)) {}
  // A script line; false when it is not one of these.
  bool Command(AppController& controller, const std::vector<std::string>& words);
  bool failed() const { return failed_; }

 private:
  bool Report(bool ok, const std::string& what);
  std::optional<std::filesystem::path> shots_;
  bool failed_ = false;
};

}  // namespace quill::desktop
