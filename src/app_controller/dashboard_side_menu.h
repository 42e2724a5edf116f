// The side menu at the left of the 3D dashboard and of the 3D preview: the floor list (highest
// floor first, each item with its alarm mark), the refresh, reset-view, 2D/3D and render-list
// buttons, and the device guide bubble it holds. Floor choices go out through
// focusFloorChangedDelegate (the controller's floor choice); button presses are reported to the
// host's analytics as "btn_click_main".
//
// The 3D camera's reset and top-down switch come in as callbacks (resetSceneAction,
// switchLookDownAction) set by whoever wires the menu to the free camera.
//
// Main thread only; the host's refresh answer arrives through the bridge's main-thread queue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween.h"
#include "floor_scene/plan_interfaces.h"
#include "host/host_records.h"
#include "host/app_interfaces.h"

namespace engine {
class Image;
class Text;
class Camera;
}  // namespace engine

namespace quill {

class FloorModel;

// The guide bubble of the dashboard's devices; its showing belongs to the guides.
class DeviceToast final : public engine::Component {
 public:
  DeviceToast() { SetTicks(false); }
  engine::Ref<engine::Text> messageText;
  void Show(const std::string& message);
  void Hide();
};

class FloorMenueItem final : public engine::Component {
 public:
  using OnItemClickListener = std::function<void(const std::string& floorName, int index)>;
  FloorMenueItem();

  engine::SceneObject* nameObj = nullptr;
  engine::SceneObject* iconObj = nullptr;  // the alarm mark
  engine::Ref<engine::Text> nameObjText;
  engine::Ref<engine::Image> gameObjImage;
  OnItemClickListener onItemClickListener;

  const std::string& floorName() const { return _floorName; }
  // Stores the name, renames the name object and sets the text.
  void setFloorName(const std::string& name);
  int floorIndex() const { return _floorIndex; }
  void setFloorIndex(int index) { _floorIndex = index; }
  void SetSelectState(bool isSelect);
  void SetAlarmState(bool isAlarm);
  // The click of the item's button (also what a tap on it runs).
  void Click();

  engine::Color _colorTextSelected, _colorTextUnSelected, _colorBgSelected, _colorBgUnSelected,
      _darkColorTextUnSelected, _darkColorBgUnSelected;

 protected:
  void Awake() override;

 private:
  std::string _floorName;
  int _floorIndex = 0;
  bool wired_ = false;
};

class LeftSideMenuneMgr final : public engine::Component {
 public:
  using FocusFloorChangedDelegate = std::function<void(AreaType type, int focusFloorIndex)>;
  using EnterPreviewDelegate = std::function<void(int focusFloorIndex)>;
  using SwitchRenderDelegate = std::function<void()>;
  // Seconds of one turn of the refresh icon.
  static constexpr float kRefreshTurnSeconds = 1.0f;

  LeftSideMenuneMgr() { SetTicks(false); }

  FocusFloorChangedDelegate focusFloorChangedDelegate;
  EnterPreviewDelegate enterPreviewDelegate;
  SwitchRenderDelegate switchRenderDelegate;
  // The free camera's scene reset and its top-down switch (true when the switch was made).
  std::function<void()> resetSceneAction;
  std::function<bool(bool lookDown, bool animated)> switchLookDownAction;

  engine::Camera* cemara3d = nullptr;
  engine::SceneObject* floorList = nullptr;
  engine::SceneObject* refreshIcon = nullptr;
  engine::SceneObject* refreshEndIcon = nullptr;
  engine::SceneObject* resetIcon = nullptr;
  engine::SceneObject* switchRenderIcon = nullptr;
  engine::SceneObject* lookDownIocn = nullptr;
  engine::SceneObject* refreshButtonObject = nullptr;  // the whole refresh button (ShowRefreshIcon)
  DeviceToast* deviceToast = nullptr;

  const std::string _refreshSprite = "icon_refresh";
  const std::string switchRenderSprite = "icon_SwitchRender";
  const std::string _resetSprite = "icon_reset";
  const std::string _look2d = "icon_2d";
  const std::string _look3d = "icon_3d";

  // The set-up; runs once (the editor's start and the menu's first frame both ask).
  void Setup();
  bool isStatrted() const { return isStatrted_; }

  void SetFloorList(const std::vector<std::shared_ptr<FloorModel>>* floors, int selectedIndex);
  void SetPreviewFloorList(const std::vector<std::shared_ptr<FloorModel>>* floors, int selectedIndex);
  void SetAlarmFloors(const std::vector<std::string>* alarmFloorNames);
  void SetIocnImage();
  void refreshRenderBtn();
  void SetActive(bool active);
  void ShowRefreshIcon(bool active);
  bool isLookDown() const { return _isLookDown; }

  // Button handlers.
  void RefreshDevices();
  void ResetCamera();
  void Switch2D3D();
  void switchRenderCLick();

  void OnFloorItemClick(const std::string& floorName, int index);
  void OnSetArea(AreaType type, const std::string& name, int index);
  FloorMenueItem* CreateFloorItem(const std::string& name, int index);

  const std::vector<FloorMenueItem*>& floorItems() const { return _floorItemList; }
  int selectedIndex() const { return _selectedIndex; }
  bool isRefreshing() const { return _refreshAnim.isActive(); }

 protected:
  void Start() override { Setup(); }
  void OnDestroy() override;

 private:
  void OnUILuminanceChanged(bool isDark);
  void RebuildItems(const std::vector<std::shared_ptr<FloorModel>>& floors);
  void ApplySelection(int index);
  void ShowRefreshEnd(float after);
  void SetIcon(engine::SceneObject* icon, const std::string& name);
  static std::string AnalyticsPage();
  static void SendClick(const std::string& page, const std::string& btn, const std::string* data);

  std::vector<FloorMenueItem*> _floorItemList;
  engine::TweenHandle _refreshAnim;
  engine::SequenceHandle _refreshEnd;
  int _selectedIndex = 0;
  bool _isLookDown = false;
  bool isStatrted_ = false;
  uint64_t luminanceHandler_ = 0;
};

}  // namespace quill
