// A stand-in for the floor-plan editor, used by the edit page (the dashboard page runs the real
// editor): only its dashboard side. On a dashboard context it resets the device cache, enters the main 3D view on page Main,
// reloads the building, fetches the host's devices and shows the selected floor. Every other
// editor call does nothing.
#pragma once

#include <optional>

#include "app_controller/app_controller.h"

namespace quill::desktop {

class DashboardStandIn final : public IControllerEditor {
 public:
  // Assigns itself as the controller's context handler.
  DashboardStandIn(AppController& controller, engine::SceneObject& object);

  void EditButtonClicked() override {}
  void BackButtonClicked() override {}
  StorageMap& storageSceneObjects() override { return storage_; }
  engine::SceneObject* storageArea() override { return nullptr; }
  std::vector<engine::SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>&) override { return {}; }
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return leaveTime_; }
  void destroyAllBubble() override {}
  void ShowtopToastUserGuideBubble(const std::string&) override {}
  void ShowBottomToastUserGuideBubble() override {}
  void HidenMenu(ToolMenuCategory) override {}
  engine::SceneObject* editorObject() override { return object_; }
  bool isStarted() const override { return true; }
  void StartIfNeeded() override {}
  bool previewSaveButtonActive() const override { return false; }
  void SwitchToMainPage() override {}
  void SwitchToEditPage() override {}
  void SwitchToPreviewPage(bool) override {}
  void HideAllMenu() override {}
  void DestroyAllPopupController() override {}
  void RefreshPickRoomOpeningMenu(bool) override {}
  void RefreshPickDecorationMenu(bool) override {}
  void SetupChildrenActive() override {}
  void LayoutWhenChanged() override {}
  void RefreshSaveButtonIfNeed() override {}
  void RefreshEditTargetSegmentBar() override {}
  void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) override;

 private:
  void OnDashboardContextUpdate(const DashboardContext& previous, const DashboardContext& info);

  AppController& controller_;
  engine::SceneObject* object_;
  StorageMap storage_;
  std::optional<int64_t> leaveTime_;
};

}  // namespace quill::desktop
