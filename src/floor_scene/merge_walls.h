// The merge-walls suggestion: while a wall is dragged, a neighbour that collapses to nothing lets
// the dragged wall, the collapsed one and the wall beyond it become one wall. The manager finds
// those walls, marks the dragged wall as merging, keeps the one suggestion and carries out its
// answer (merge, or cancel) as one undo step.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/scene_object.h"
#include "model/room_model.h"

namespace quill {

class ALDataContext;
class RoomController;
class WallElement;
class Zent2DAlertWithButtons;

// What the suggestion acts on: captured when it is set up for a wall.
struct MergeWallCapture {
  engine::Ref<WallElement> wallElement;
  engine::Ref<RoomController> roomController;
  WallList wallsToMerge;
  bool isWallSelected = false;
};

class Zent2DAlertManager final : public engine::Component {
 public:
  static constexpr int kMergeButtonID = 0;
  static constexpr int kCancelButtonID = 1;
  static constexpr float kCollapsedLength = 0.01f;

  // Set when the component becomes active; null once it is gone.
  static Zent2DAlertManager* sharedInstance() { return instance_.get(); }

  // Where the answer is recorded as an undo step; without one the answer is applied directly.
  ALDataContext* dataContext = nullptr;

  // The chain [M, N, T, N', M'] of the dragged wall T in outline order: each neighbour N shorter
  // than 0.01 whose own other neighbour M lies on a parallel line adds N and M on its side.
  // 1, 3 or 5 walls; never the same wall twice.
  static WallList FindWallsToMerge(const RoomModel& room, const std::shared_ptr<LinearWallModel>& wall);
  WallList FindWallsToMerge(WallElement* wallElement) const;

  // A drag step: sets the wall's merging flag when 3 or 5 walls line up, lays the element out on
  // a change, and releases another holder.
  void CheckNeedToMergeWalls(WallElement* wallElement);
  // The suggestion for a merging wall (set up now); none when another wall held it, in which
  // case this wall is marked for a relayout so that it asks again, or when the template is
  // missing.
  Zent2DAlertWithButtons* GetMergeWallAlert(WallElement* wallElement);
  void ReleaseMergeWallAlert(WallElement* wallElement);
  // A press of the suggestion's button `id`.
  void HandleButton(int id);

  WallElement* mergingWall() const { return mergingWall_.get(); }
  Zent2DAlertWithButtons* currentAlert() const { return alert_.get(); }
  const MergeWallCapture& capture() const { return capture_; }

 protected:
  void OnEnable() override { instance_ = this; }
  void Update() override;

 private:
  void DestoryCurrentMergeWallAlert();

  static inline engine::Ref<Zent2DAlertManager> instance_;
  engine::Ref<WallElement> mergingWall_;
  engine::Ref<Zent2DAlertWithButtons> alert_;
  MergeWallCapture capture_;
  // Work left for the next frame.
  struct Delayed {
    int64_t frame;  // the frame it was queued in
    std::function<void()> action;
  };
  std::vector<Delayed> delayed_;
};

}  // namespace quill
