// What the floor scene reads of the scene's controller, of the 3D camera and of the floor-plan
// editor, as narrow interfaces so the plan elements, the floor views and their overlays build and
// test before those exist. AppController, FreeCamera and Floor2DEditor implement them; the floor
// scene's tests use the recording fakes in tests/floor_scene/support, the desktop a small stand-in.
//
// Main thread only. Subscribers add themselves to the events when they start and remove
// themselves at teardown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/events.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "host/app_interfaces.h"
#include "store/store_interfaces.h"
#include "ui/ui_controller.h"

namespace engine {
class Camera;
class SceneObject;
class Transform;
struct Finger;
struct ModelResourceConfig;
}  // namespace engine

namespace quill {

class DecorationElement;
class FloorDisplayer;
class LinearWallModel;
class OpeningModel;
class RoomController;
class ToolMenu;
class UserCache;

// ---- Modes and gestures ---------------------------------------------------------------------

enum class BuildingPreviewMode : int { Preview2D = 0, Preview3DInteractable = 1, Preview3D = 2 };
enum class EditTarget : int { Floor = 0, Decoration = 1, Device = 2 };

enum class FingerGestureState : int { Possible = 1, Began = 2, Executing = 3, Ended = 4 };

// The one-finger gesture handed to every element drag step.
struct FingerGesture {
  FingerGestureState state = FingerGestureState::Possible;
  const engine::Finger* finger = nullptr;  // null for steps no finger made (a pull-back)
};

// ---- Tool menus -----------------------------------------------------------------------------

enum class ToolMenuItemType : int {
  Copy = 0, Delete = 1, BreakpointWall = 2, RecoverWall = 3, RoomRename = 4, RoomChangeShape = 5,
  RoomChangeType = 6, RoomRotation = 7, FlipHorizontal = 8, FlipVertical = 9, RotateLeft90 = 10,
  BreakpointWallSplit = 11, BreakpointWallCancel = 12,
};

// Declared here with their underlying type so an item can carry them (model/shaped_room_builder.h,
// model/room_model.h).
enum class RoomShape : int;
enum class RoomType : int;

// An item's identifier: none, a tool kind, a room shape or a room type. Compares equal to a
// value of the kind it holds.
struct ToolMenuItemData {
  std::variant<std::monostate, ToolMenuItemType, RoomShape, RoomType> value;

  ToolMenuItemData() = default;
  ToolMenuItemData(ToolMenuItemType type) : value(type) {}
  ToolMenuItemData(RoomShape shape) : value(shape) {}
  ToolMenuItemData(RoomType type) : value(type) {}

  bool has_value() const { return value.index() != 0; }
  explicit operator bool() const { return has_value(); }
  // The identifier's number whatever its kind, read as a tool kind (handlers that switch on the
  // number check its range themselves).
  ToolMenuItemType operator*() const {
    return std::visit(
        [](auto v) -> ToolMenuItemType {
          if constexpr (std::is_same_v<decltype(v), std::monostate>) return ToolMenuItemType::Copy;
          else return static_cast<ToolMenuItemType>(static_cast<int>(v));
        },
        value);
  }
  // The value when it is of kind T, else none.
  template <class T>
  std::optional<T> As() const {
    if (const T* v = std::get_if<T>(&value)) return *v;
    return std::nullopt;
  }
  friend bool operator==(const ToolMenuItemData& a, const ToolMenuItemData& b) { return a.value == b.value; }
};

// One button of a tool menu (a value: compared field by field; the disabled-press action by
// whether it is set).
struct ToolMenuItem {
  std::string imageName;      // blank: no icon
  std::string imageNameDark;  // used only when both names are set
  std::string title;          // empty: an icon-only button
  bool enable = true;
  ToolMenuItemData data;
  bool isFixedAtBottom = false;
  bool isFixedAtTrailing = false;
  // Runs when a disabled item is pressed.
  std::function<void()> disableOnClick;
  bool forbidStashEdit = false;
  bool needSelectedState = false;
  bool needBackground = false;

  ToolMenuItem() = default;
  // isFixedAtTop is accepted and not kept: no layout uses it.
  ToolMenuItem(std::string title, std::string imageName, std::string imageNameDark, bool enable, ToolMenuItemData data,
               std::function<void()> disableOnClick = nullptr, bool isFixedAtTop = false, bool isFixedAtBottom = false,
               bool isFixedAtTrailing = false, bool forbidStashEdit = false, bool needSelectedState = false,
               bool needBackground = false)
      : imageName(std::move(imageName)), imageNameDark(std::move(imageNameDark)), title(std::move(title)),
        enable(enable), data(data), isFixedAtBottom(isFixedAtBottom), isFixedAtTrailing(isFixedAtTrailing),
        disableOnClick(std::move(disableOnClick)), forbidStashEdit(forbidStashEdit),
        needSelectedState(needSelectedState), needBackground(needBackground) {
    (void)isFixedAtTop;
  }

  friend bool operator==(const ToolMenuItem& a, const ToolMenuItem& b) {
    return a.imageName == b.imageName && a.imageNameDark == b.imageNameDark && a.title == b.title &&
           a.enable == b.enable && a.data == b.data && a.isFixedAtBottom == b.isFixedAtBottom &&
           a.isFixedAtTrailing == b.isFixedAtTrailing && bool(a.disableOnClick) == bool(b.disableOnClick) &&
           a.forbidStashEdit == b.forbidStashEdit && a.needSelectedState == b.needSelectedState &&
           a.needBackground == b.needBackground;
  }
};

// A menu's click: the menu (null when it is gone) and the item clicked.
using ToolMenuClickDelegate = std::function<void(ToolMenu* toolMenu, const ToolMenuItem& clickItem)>;

// ---- The 3D camera --------------------------------------------------------------------------

enum class ShootingStat : int { Normal = 0, LookDown = 1, SwitchingLookDown = 2, SwitchingNormal = 3 };

class IFreeCamera {
 public:
  virtual ~IFreeCamera() = default;

  // Raised when the 3D camera moves, turns, zooms or changes mode.
  engine::Event<> CameraChangeAction;

  virtual ShootingStat shootingStat() const = 0;
  // Makes the floor view the camera's model; with `resetPos` the camera moves to its start pose.
  // A null floor is ignored.
  virtual void SetFloor(FloorDisplayer* floor, bool resetPos) = 0;
};

// ---- The floor-plan editor ------------------------------------------------------------------

class IPlanEditor {
 public:
  virtual ~IPlanEditor() = default;

  // The element reuse pool: parked objects by key text. Entries read null once destroyed.
  using StorageMap = std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>>;
  // A door or window and the transform its 3D model goes under.
  using OpeningPlacement = std::pair<std::shared_ptr<OpeningModel>, engine::Transform*>;

  virtual StorageMap& storageSceneObjects() = 0;
  // The inactive holder parked objects wait under; null when the editor has none.
  virtual engine::SceneObject* storageArea() = 0;
  // One fitted 3D model per door or window with a 3D template; the caller owns and destroys them.
  // A missing template gives a log line and no object.
  virtual std::vector<engine::SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>& openingsList) = 0;
  // Local-clock milliseconds at which the user last left the editor; cleared by the first floor
  // view that starts afterwards.
  virtual std::optional<int64_t>& LeaveEditorTimeSpan() = 0;
  virtual void destroyAllBubble() = 0;
  virtual void ShowtopToastUserGuideBubble(const std::string& title) = 0;
  virtual void ShowBottomToastUserGuideBubble() = 0;
  virtual void HidenMenu(ToolMenuCategory category) = 0;
};

// ---- The controller -------------------------------------------------------------------------

class IPlanController : public IUiController {
 public:
  // (top z, bottom z, right x, left x) of the area elements are pulled back into.
  static constexpr engine::Vector4 ValidAreaFloorRect{40, -40, 40, -40};

  // Raised with the new zoom after every 2D zoom change.
  engine::Event<float> onFloor2DScaleChangedAction;
  // Raised with the level when a render quality is applied.
  engine::Event<RenderQualityLevel> onRenderQualityChangedAction;

  // Cameras: the orthographic top-down plan camera and the perspective 3D one; null when missing.
  virtual engine::Camera* camera2D() = 0;
  virtual engine::Camera* camera3D() = 0;
  // The scene's 3D camera controller; null when none.
  virtual IFreeCamera* freeCamera() = 0;

  // Sizes and conversions through the 2D camera at its current zoom.
  // World length of that many screen pixels.
  virtual float ScreenSizeToWorld2D(float screenSize) = 0;
  // Screen pixels of a world length.
  virtual float World2DSizeToScreen(float worldSize) = 0;
  // The length `screenSize` pixels have at zoom 1, in `transform`'s local units.
  virtual float InverseTransformScreenSize(const engine::Transform& transform, float screenSize) = 0;
  // A length in metres as a 2D world length (1 m = 1 unit).
  static float BuildingSizeToWorld2D(float realBuildingSize) { return realBuildingSize; }

  // The 2D line width now: never thinner than when the controller was made.
  virtual float wall2DLineWidth() = 0;
  static constexpr float wallsHeight = 2;
  static constexpr float wall3DThickness = 0.07f;
  // The height at which 2D overlays float.
  static constexpr float floatingHeight = 1.5f * wallsHeight;

  // The current 2D zoom (1 at start).
  virtual float floor2DScale() const = 0;
  // The colour the plan is drawn over in that theme (what shows outside the rooms).
  virtual engine::Color planBackdropColor(bool isDark) const { return isDark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1}; }
  virtual RenderQualityLevel QualityLevel() const = 0;

  // Modes.
  virtual BuildingPreviewMode previewMode() const = 0;
  bool is2D() const { return previewMode() == BuildingPreviewMode::Preview2D; }
  bool is3D() const { return !is2D(); }
  bool is3DInteractable() const { return previewMode() == BuildingPreviewMode::Preview3DInteractable; }
  bool isPreview() const { return previewMode() == BuildingPreviewMode::Preview3D; }
  virtual EditTarget editTarget() const = 0;

  // Drags and menus.
  // The wall move to apply after snapping one drag step of `wall` of `panRoomController`.
  virtual engine::Vector3 WallPanningAdsorbDelegate(RoomController* panRoomController,
                                                    const std::shared_ptr<LinearWallModel>& wall,
                                                    engine::Vector3 panDiff, FingerGestureState state) = 0;
  // One drag step of a furniture element through the furniture snapping.
  virtual void MoveDecorationElement(DecorationElement* element, FingerGestureState state, engine::Vector3 panDiff) = 0;
  // The wall menu's handler.
  virtual void WallMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) = 0;
  // The handlers of the editor's other tool menus (the room bar and its two submenus, the door
  // and window bar, the furniture bar). A controller without them ignores the press.
  virtual void RoomMenuClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {}
  virtual void RoomChangeShapeClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {}
  virtual void RoomChangeTypeClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {}
  virtual void OpeningOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {}
  virtual void DecorationOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {}
  // A handler that runs `toolMenuClickDelegate` as one undo step of the current floor.
  virtual ToolMenuClickDelegate WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) = 0;

  // Floors, catalogue, user settings and the editor.
  // The view of the building's selected floor; null (after an error log) when none.
  virtual FloorDisplayer* currentDisplayer() = 0;
  virtual const engine::ModelResourceConfig& ModelResourceConfig() const = 0;
  // The current user's settings (the data context's per-user store).
  virtual UserCache& userCache() = 0;
  // The editor of the current screen orientation; null when none.
  virtual IPlanEditor* CurrentFloor2DEditor() = 0;

  // The scene's one controller as the floor scene sees it; null before it registers and after it
  // is destroyed. Registering also registers it as the toolkit's controller.
  static IPlanController* instance() { return instance_; }
  static void SetInstance(IPlanController* controller) {
    instance_ = controller;
    IUiController::SetInstance(controller);
  }

 private:
  static inline IPlanController* instance_ = nullptr;
};

}  // namespace quill
