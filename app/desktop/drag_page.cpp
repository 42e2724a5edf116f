// The drag page: the app controller in 2D on three rooms with two doors, a chair and a device
// icon, with a stand-in for the editor's gestures, menus and dust bin until the editor exists. A
// one-finger drag that starts on an element that takes pans (a highlighted room, a pan-enabled
// wall, a door or window, a selected piece of furniture, a device icon) goes to it as pan steps.
// A button row along the top offers the room, door and window, and furniture menus' items for the
// selected element; a drop area at the bottom stands in for the dust bin while a device is dragged.
//
// Script lines: "target floor|decoration|device" (the edit target), "select room NAME|opening
// I|decoration I|device ID", "pan room NAME|opening I|decoration I|device ID DX DZ" (Began,
// Executing by (DX, DZ), Ended on the element), "menu room|opening|decoration ITEM" (presses that
// button of the row: rotate, outdoor, copy, flipH, flipV, turn, delete), "answer N" (button N of the
// newest host alert), "expect clear I J" (openings I and J do not overlap), "expect room
// opening|decoration|device NAME ROOM" (the element lies in room ROOM, "-" for none), "expect
// angle I DEG" (piece I is turned DEG degrees).
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "app_controller/element_edit_editor.h"
#include "desktop/dashboard_stand_in.h"
#include "desktop/pages.h"
#include "desktop/plan_stage.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/files.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/scene.h"
#include "engine/touch/selection.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "geometry/math_utils.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill::desktop {
namespace {

using namespace engine;

// The rooms built in Boot span x 0 to 12 and z 0 to 6, so their middle is (6, 0, 3). Moving or
// adding rooms means working this out again.
constexpr Vector3 kPlanCentre{6, 0, 3};
constexpr float kPlanHalfHeight = 14;
constexpr Vector2 kDustBinSize{360, 160};
// Gap between the screen's bottom edge and the drop area. With the height of 160 the area reaches
// from 60 to 220, and its centre lies at 60 + 80 = 140.
constexpr float kDustBinBottom = 60;

const char* MenuName(ToolMenuCategory c) {
  switch (c) {
    case ToolMenuCategory::RoomOperation: return "RoomOperation";
    case ToolMenuCategory::WallOperation: return "WallOperation";
    case ToolMenuCategory::RoomChangeShape: return "RoomChangeShape";
    case ToolMenuCategory::RoomChangeType: return "RoomChangeType";
    case ToolMenuCategory::OpeningOperation: return "OpeningOperation";
    case ToolMenuCategory::DecorationOperation: return "DecorationOperation";
  }
  return "?";
}

// The pivot is the middle, so position places the box's centre relative to its anchor, not a
// corner. Size and position are set after the presets so that the caller's values are the ones
// that stay.
RectTransform& Box(Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors, Vector2 size,
                   Vector2 position) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::MiddleCenter);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// Stretched anchors with a zero size delta and zero offset make the text box exactly as large as
// its parent, which centres the caption on it.
Text& Label(Scene& scene, SceneObject& parent, const std::string& text, int size, Color color) {
  RectTransform& t = Box(scene, "Label", &parent, AnchorPresets::StretchAll, {}, {});
  auto& label = t.gameObject().AddComponent<Text>();
  label.SetText(text);
  label.SetFontSize(size);
  label.alignment = TextAnchor::MiddleCenter;
  label.SetColor(color);
  return label;
}

// The editor as the controller sees it: the dashboard stand-in for its dashboard side, printed
// menus, the menus' own objects by name, and the drop area as the dust bin.
class DragStandIn final : public IControllerEditor, public IEditDispatchEditor, public IElementEditEditor {
 public:
  DragStandIn(AppController& controller, SceneObject& object) : inner_(controller, object) {}
  ZentTrigger* dustBin = nullptr;
  SceneObject* dustBinObject = nullptr;
  // Keys are the tokens BuildOverlay makes up, one for each menu row. They serve for lookup only
  // and must not be dereferenced.
  std::map<ToolMenu*, std::string> menuNames;

  void EditButtonClicked() override {}
  void BackButtonClicked() override {}
  StorageMap& storageSceneObjects() override { return inner_.storageSceneObjects(); }
  SceneObject* storageArea() override { return nullptr; }
  std::vector<SceneObject*> Create3DDoorWindows(const std::vector<OpeningPlacement>&) override { return {}; }
  std::optional<int64_t>& LeaveEditorTimeSpan() override { return inner_.LeaveEditorTimeSpan(); }
  void destroyAllBubble() override {}
  void ShowtopToastUserGuideBubble(const std::string& title) override { std::printf("toast: %s\n", title.c_str()); }
  void ShowBottomToastUserGuideBubble() override {}
  void HidenMenu(ToolMenuCategory c) override { std::printf("menu hidden: %s\n", MenuName(c)); }
  SceneObject* editorObject() override { return inner_.editorObject(); }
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
  void AlarmManagerDeviceUpdate(const std::vector<std::shared_ptr<FloorModel>>& floors) override { inner_.AlarmManagerDeviceUpdate(floors); }
  void ShowMenu(ToolMenuCategory c) override { std::printf("menu shown: %s\n", MenuName(c)); }
  void RefreshWallOperationMenu(const std::shared_ptr<LinearWallModel>&) override {}
  void ShowFirstSelectRoomGuideIfNeed(bool) override {}
  void ShowSelectWallGuideIfNeed(bool) override {}
  // Checks with count first because operator[] would insert an empty entry for an unknown menu.
  // Such a menu yields an empty name.
  std::string ToolMenuObjectName(ToolMenu* menu) override { return menuNames.count(menu) ? menuNames[menu] : std::string(); }
  void HideToolMenu(ToolMenu* menu, bool) override { std::printf("menu hidden: %s\n", ToolMenuObjectName(menu).c_str()); }
  bool DeselectParentMenuButton(ToolMenu*, int) override { return false; }
  ZentTrigger* dustBinArea() override { return dustBin; }
  Vector2 dustBinScreenPosition() override {
    // One branch is a temporary, so the conditional yields a copy, and the const reference keeps
    // that copy alive to the end of the function. Until BuildOverlay has set dustBinObject, a
    // default ScreenInfo supplies the width.
    const ScreenInfo& screen = dustBinObject ? dustBinObject->scene().screen : ScreenInfo{};
    // Uses the same constants as BuildOverlay: on a screen 1080 wide this gives (540, 140).
    return {screen.width * 0.5f, kDustBinBottom + kDustBinSize.y * 0.5f};
  }
  void SetDustBinShown(bool shown) override {
    if (dustBinObject) dustBinObject->SetActive(shown);
  }
  void RefreshPickDeviceMenu(bool) override { std::printf("device pick menu refreshed\n"); }
  void ShowRenameLocationPanel() override {}

 private:
  // Constructing this member also installs its dashboard context handler on the controller, so
  // every DragStandIn built replaces the handler of the one before.
  DashboardStandIn inner_;
};

// Makes a door on the line z = 0 from x0 to x1. It only records the room's ID; the caller must
// still add the door to the floor's and the room's lists.
std::shared_ptr<OpeningModel> Door(float x0, float x1, const std::string& room) {
  auto door = std::make_shared<OpeningModel>(OpeningType::Door, Vector3{x0, 0, 0}, Vector3{x1, 0, 0}, 2.0f, "single_door");
  door->parentRoom = room;
  return door;
}

class DragPage final : public DesktopPage {
 public:
  explicit DragPage(PageEnv& env) : scene_(env.scene) {
    const std::filesystem::path data = ResolveDataFolder(env.options.data);
    const PlanStage stage = SetUpPlanStage(scene_, data, host_, bridge_, kPlanCentre, kPlanHalfHeight);
    camera2D_ = stage.camera2D;

    auto& landscape = scene_.CreateObject("Floor2DEditor");
    auto& portrait = scene_.CreateObject("Floor2DEditor_Vertical");
    controllerObject_ = &scene_.CreateObject("AppController");
    // The object stays inactive while the component is added and wired, so the controller is
    // activated only once both editors and the stage are in place.
    controllerObject_->SetActive(false);
    controller_ = &controllerObject_->AddComponent<AppController>();
    landscapeEditor_ = std::make_unique<DragStandIn>(*controller_, landscape);
    portraitEditor_ = std::make_unique<DragStandIn>(*controller_, portrait);
    WirePlanController(*controller_, stage, landscapeEditor_.get(), portraitEditor_.get());
    controllerObject_->SetActive(true);
    auto& pan = scene_.CreateObject("PanStepDriver").AddComponent<PlanPanDriver>();
    pan.camera = camera2D_;
    pan.beganWithoutMovement = true;
    // Any element that takes drags now, walls only when they may move; not through the UI.
    pan.accepts = [](BaseActionElement& element, const Finger& finger) {
      if (finger.startedOverGui) return false;
      // A wall has to pass two tests: it needs a model that is pan-enabled, and then
      // CanHandlePanGesture like any other element. A wall without a model is refused.
      if (auto* wall = dynamic_cast<WallElement*>(&element); wall && !(wall->wall() && wall->wall()->isPanEnable())) return false;
      return element.CanHandlePanGesture();
    };
    // Must come after the editors and the controller exist: it writes menu names and the drop area
    // into both editors and copies controller_ into the button actions.
    BuildOverlay();

    scene_.CreateObject("Boot").AddComponent<RunOnStart>().run = [this, data] {
      // Boot runs later than this constructor, and Stop may have cleared the controller by then.
      if (!controller_) return;
      controller_->UpdateDashboardContext(SampleDashboardContext(data));
      // Kitchen (the host's Room0) with two doors on its wall z = 0, the Hall (Room1) with a chair,
      // and the Study, made in the app under a name the host does not know yet.
      auto building = BuildingModel::CreateDefaultBuilding(0);
      auto floor = std::make_shared<FloorModel>();
      floor->name = "F1";
      floor->rooms = {RectRoom(0, 0, 4, 6, "Room0", "Room0"), RectRoom(4, 1, 8, 5, "Room1", "Room1"),
                      RectRoom(8, 1, 12, 5, "Study", LocationModel::GenerateCustomCreateLocationID())};
      // The doors cover x 0.5 to 1.7 and 2.6 to 3.5, leaving a gap of 0.9. Pushing the first by
      // more than that towards the second brings them into conflict, which "expect clear 0 1" can
      // then check.
      floor->openings = {Door(0.5f, 1.7f, "Room0"), Door(2.6f, 3.5f, "Room0")};
      // The floor and the room hold the same door objects, so a change made through one list shows
      // in the other.
      for (const auto& o : floor->openings) floor->rooms[0]->openingModels.push_back(o);
      auto chair = std::make_shared<DecorationModel>("decorationChairs", "decorationChairs", DecorationCategory("Dining"));
      // The middle of Room1: x (4 + 8) / 2 = 6 and z (1 + 5) / 2 = 3.
      chair->position = {6, 0, 3};
      chair->rotationEuler = {0, 80, 0};
      chair->changedScale = chair->scale = {1, 1, 1};
      chair->parentRoom = "Room1";
      floor->decorations = {chair};
      floor->rooms[1]->decorationsModels.push_back(chair);
      for (const NativeDevice& d : MakeSampleDevices())
        if (d.deviceID == "device8") {
          auto device = std::make_shared<DeviceModel>(d);
          // The middle of Room0, which spans x 0 to 4 and z 0 to 6. The two values are x and z on
          // the plan.
          device->setCenter({2, 3});
          floor->rooms[0]->AddDevice(device);
        }
      building->floors.push_back(floor);
      // Only the two host rooms are listed. The Study's generated ID has no entry here, so the
      // page also covers a room without a known location.
      building->allLocations = {std::make_shared<LocationModel>("Room0", "Room0"), std::make_shared<LocationModel>("Room1", "Room1")};
      AppController::SetCurrentPage(Page::EditRoom);
      controller_->ReloadBuilding(building, true);
      controller_->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
      // The page's own framing comes last so that it overrides whatever the reload and the switch
      // to 2D left on the camera; screen positions used by scripts depend on it.
      camera2D_->orthographicSize = kPlanHalfHeight;
      // Puts the camera at (6, 50, 3) and pitches it by 90 degrees so that it looks straight down
      // on the plan.
      camera2D_->transform().SetPositionAndRotation(kPlanCentre + Vector3{0, 50, 0}, Quaternion::Euler(90, 0, 0));
      // Keeps the controller's reference size in step with the camera size set above. With a
      // floor2DScale of 0.5, for example, it would be 14 * 0.5 = 7.
      controller_->originOrthographicSize = kPlanHalfHeight * controller_->floor2DScale();
      scene_.SetMainCamera(camera2D_);
    };
  }

  // The body runs before any member is destroyed, so host_ still exists while the bridge is
  // deactivated.
  ~DragPage() override { bridge_.Deactivate(); }

  // Returns false only for a line it does not recognise or once Stop has cleared the controller. A
  // recognised line returns true even when it fails; the failure is kept in failed_. The list must
  // not be empty, since words[0] is read unchecked.
  bool Command(const std::vector<std::string>& words) override {
    if (!controller_) return false;
    const std::string& verb = words[0];
    if (verb == "target" && words.size() == 2) {
      // Every word other than "decoration" and "device" selects the floor target.
      const EditTarget target = words[1] == "decoration" ? EditTarget::Decoration : words[1] == "device" ? EditTarget::Device : EditTarget::Floor;
      controller_->SwitchToEditTarget(target);
      // Lays the elements out at once, so that the next script line already meets them in the
      // state for the new target.
      if (FloorDisplayer* view = controller_->currentDisplayer()) view->LayoutChildren();
      std::printf("target %s\n", words[1].c_str());
      return true;
    }
    if (verb == "answer" && words.size() == 2) {
      const auto dialog = host_.alerts->Latest();
      // Press is tried only when there is a latest dialog. Text that is not a number becomes 0
      // through atoi and so means the first index.
      const bool pressed = dialog && host_.alerts->Press(dialog->id, static_cast<size_t>(std::atoi(words[1].c_str())));
      std::printf("answer %s: %s\n", words[1].c_str(), pressed ? "pressed" : "no open alert");
      if (!pressed) failed_ = true;
      return true;
    }
    if (verb == "select" && words.size() == 3) {
      BaseActionElement* e = Element(words[1], words[2]);
      if (!e) return Fail("no " + words[1] + " " + words[2]);
      // Sets the state on the element directly, without a simulated tap.
      e->setIsSelected(true);
      return true;
    }
    if (verb == "pan" && words.size() == 5) {
      BaseActionElement* e = Element(words[1], words[2]);
      if (!e) return Fail("no " + words[1] + " " + words[2]);
      const Vector3 d{static_cast<float>(std::atof(words[3].c_str())), 0, static_cast<float>(std::atof(words[4].c_str()))};
      // In small steps, as a finger would move.
      e->HandlePanGesture({FingerGestureState::Began, nullptr}, {});
      // Each step carries a tenth of the whole way as its own delta, not a running total: "pan
      // opening 0 1.5 0" sends ten moves of 0.15. The element therefore handles positions along
      // the way, where a single jump could skip past a neighbour.
      for (int i = 0; i < 10; ++i) e->HandlePanGesture({FingerGestureState::Executing, nullptr}, d * 0.1f);
      e->HandlePanGesture({FingerGestureState::Ended, nullptr}, {});
      return true;
    }
    if (verb == "menu" && words.size() == 3) {
      // The key is the row's short name, a space and the label, as stored by BuildOverlay, such as
      // "opening flipH". The outdoor and indoor buttons belong to the row "type", so their line
      // reads "menu type outdoor".
      const auto it = buttons_.find(words[1] + " " + words[2]);
      if (it == buttons_.end()) return Fail("no menu button " + words[1] + " " + words[2]);
      it->second();
      return true;
    }
    if (verb == "expect" && words.size() == 4 && words[1] == "clear") {
      FloorDisplayer* view = controller_->currentDisplayer();
      const size_t i = std::strtoul(words[2].c_str(), nullptr, 10), j = std::strtoul(words[3].c_str(), nullptr, 10);
      // Both indices count from 0. The bounds test also catches negative input, which strtoul
      // wraps to a huge value.
      if (!view || i >= view->openingElements().size() || j >= view->openingElements().size()) return Fail("no such openings");
      // Openings conflict only if they lie on one line and their segments meet. Spans 0.5 to 1.7
      // and 2.6 to 3.5 are clear; after a shift of the first by 1.5 to 2.0 to 3.2 they would
      // overlap. Doors on different lines count as clear.
      const bool overlap = MathUtils::TwoSegmentIsCollinearAndIntersect(view->openingElements()[i]->opening()->segment(),
                                                                         view->openingElements()[j]->opening()->segment());
      return Report(!overlap, "openings " + words[2] + " and " + words[3] + (overlap ? " overlap" : " are clear"));
    }
    if (verb == "expect" && words.size() == 5 && words[1] == "room") {
      BaseActionElement* e = Element(words[2], words[3]);
      if (!e) return Fail("no " + words[2] + " " + words[3]);
      const std::string room = RoomOf(*e);
      return Report(room == words[4], words[2] + " " + words[3] + " lies in " + room);
    }
    if (verb == "expect" && words.size() == 4 && words[1] == "angle") {
      // dynamic_cast passes a null pointer through, so one check covers a missing piece.
      auto* piece = dynamic_cast<DecorationElement*>(Element("decoration", words[2]));
      if (!piece) return Fail("no decoration " + words[2]);
      const float angle = piece->decoration()->rotationEuler.y;
      char text[64];
      std::snprintf(text, sizeof text, "decoration %s turned %.2f", words[2].c_str(), angle);
      // Compares the raw angle without wrapping it, so 350 and -10 count as different. The
      // tolerance of 0.01 degrees absorbs float rounding.
      return Report(std::fabs(angle - static_cast<float>(std::atof(words[3].c_str()))) < 0.01f, text);
    }
    return false;
  }

  // failed_ is never reset, so a single failed line decides the exit code of the whole run.
  int ExitCode() const override { return failed_ ? 1 : 0; }

  void Stop() override {
    // Destroys the controller while the editors, host and bridge it was wired to are still alive.
    // Clearing both pointers makes a second Stop harmless and turns later commands away.
    if (controllerObject_) scene_.DestroyImmediate(controllerObject_);
    controllerObject_ = nullptr;
    controller_ = nullptr;
  }

 private:
  // The row of menu buttons along the top and the dust bin's drop area at the bottom.
  void BuildOverlay() {
    SceneObject& canvasObject = scene_.CreateObject("DragCanvas");
    canvasObject.AddComponent<Canvas>().FitToScreen();
    using Handler = void (AppController::*)(ToolMenu*, const ToolMenuItem&);
    // One menu of the button row. objectName is what ToolMenuObjectName reports for it, and each
    // item's value travels to the handler in ToolMenuItem::data.
    struct Row {
      const char* menu;
      const char* objectName;
      Handler handler;
      std::vector<std::pair<const char*, int>> items;  // label, item value
    };
    const Row rows[] = {
        {"room", "Menu-RoomOperation", &AppController::RoomMenuClickDelegate, {{"rotate", static_cast<int>(ToolMenuItemType::RoomRotation)}}},
        {"type", "Menu-RoomChangeType", &AppController::RoomChangeTypeClickDelegate,
         {{"outdoor", static_cast<int>(RoomType::Outdoor)}, {"indoor", static_cast<int>(RoomType::Indoor)}}},
        {"opening", "Menu-openingOperation", &AppController::OpeningOperationClickDelegate,
         {{"copy", 0}, {"flipH", 8}, {"turn", 10}, {"delete", 1}}},
        {"decoration", "Menu-decorationOperation", &AppController::DecorationOperationClickDelegate,
         {{"copy", 0}, {"flipH", 8}, {"turn", 10}, {"delete", 1}}},
    };
    int index = 0;
    uintptr_t token = 0x1000;
    for (const Row& row : rows) {
      // No menu objects exist here, so each row gets a made-up, distinct address: 0x1010, 0x1020,
      // 0x1030 and 0x1040. It identifies the menu and must never be dereferenced.
      auto* menu = reinterpret_cast<ToolMenu*>(token += 0x10);
      landscapeEditor_->menuNames[menu] = portraitEditor_->menuNames[menu] = row.objectName;
      for (const auto& [label, value] : row.items) {
        const std::string name = std::string(row.menu) + " " + label;
        AppController* c = controller_;
        const Handler handler = row.handler;
        const int data = value;
        // Captures copies because the row table is local to BuildOverlay while the action lives on
        // in buttons_ and in the button. The controller pointer in it is good only as long as the
        // controller object exists.
        std::function<void()> press = [c, handler, menu, data] {
          ToolMenuItem item;
          item.data = static_cast<ToolMenuItemType>(data);
          // The wrapper returns a callable around the row's handler, which is invoked at once with
          // the token and the item. Calling the handler directly would bypass the controller's
          // stash step.
          c->WrapStashCommandMenuClick([c, handler](ToolMenu* m, const ToolMenuItem& i) { (c->*handler)(m, i); })(menu, item);
        };
        // The script's "menu" line and a click on the button run the same action.
        buttons_[name] = press;
        const int col = index % 6, line = index / 6;
        ++index;
        RectTransform& b = Box(scene_, name, &canvasObject, AnchorPresets::TopLeft, {168, 64}, {96 + col * 178.0f, -60 - line * 74.0f});
        auto& card = b.gameObject().AddComponent<Image>();
        card.SetCornerRadius(32);
        card.SetColor(Color{0.86f, 0.88f, 0.91f, 1});
        b.gameObject().AddComponent<Button>().onClick.Add([press] { press(); });
        // Compares text, not pointers. Only the caption changes to "chair"; the key in buttons_
        // still starts with "decoration".
        Label(scene_, b.gameObject(), std::string(row.menu == std::string("decoration") ? "chair" : row.menu) + " " + label, 22,
              Color{0.1f, 0.1f, 0.12f, 1});
      }
    }
    RectTransform& bin = Box(scene_, "DustBin", &canvasObject, AnchorPresets::BottomCenter, kDustBinSize,
                             {0, kDustBinBottom + kDustBinSize.y * 0.5f});
    auto& binCard = bin.gameObject().AddComponent<Image>();
    binCard.SetCornerRadius(40);
    binCard.SetColor(Color{0.95f, 0.3f, 0.3f, 0.85f});
    Label(scene_, bin.gameObject(), "Drop here to remove", 30, Color{1, 1, 1, 1});
    auto* trigger = &bin.gameObject().AddComponent<ZentTrigger>();
    // Both editors share one drop area, so whichever the controller uses shows and hides the same
    // object.
    for (DragStandIn* editor : {landscapeEditor_.get(), portraitEditor_.get()}) {
      editor->dustBin = trigger;
      editor->dustBinObject = &bin.gameObject();
    }
    // Stays hidden until SetDustBinShown(true) is called on one of the editors.
    bin.gameObject().SetActive(false);
  }

  // Finds an element in the displayer shown now: rooms by name, devices by ID, openings and
  // decorations by an index from 0. The displayer owns the result, so callers look it up afresh
  // for each command instead of keeping it. Null means no displayer, an unknown kind or no match.
  BaseActionElement* Element(const std::string& kind, const std::string& name) {
    FloorDisplayer* view = controller_->currentDisplayer();
    if (!view) return nullptr;
    // Parsed for every kind but used only for openings and decorations. Text without a leading
    // number yields 0 and so means the first element.
    const size_t index = std::strtoul(name.c_str(), nullptr, 10);
    if (kind == "room") {
      for (const auto& r : view->roomControllers())
        if (r && r->room() && r->room()->name() == name) return r.get();
    } else if (kind == "opening") {
      if (index < view->openingElements().size()) return view->openingElements()[index].get();
    } else if (kind == "decoration") {
      if (index < view->All3dDecorationElements().size()) return view->All3dDecorationElements()[index].get();
    } else if (kind == "device") {
      return view->FindDeviceElement(name);
    }
    return nullptr;
  }
  // Reads the location ID stored in the element's model and translates it to the name of the room
  // with that ID. A chair whose parentRoom is "Room1" gives that room's name. Kinds other than
  // these three leave the ID empty and give "-".
  std::string RoomOf(BaseActionElement& e) {
    std::string id;
    if (auto* o = dynamic_cast<OpeningElement*>(&e)) id = o->opening()->parentRoom;
    if (auto* d = dynamic_cast<DecorationElement*>(&e)) id = d->decoration()->parentRoom;
    if (auto* d = dynamic_cast<DeviceElement*>(&e)) id = d->device()->locationID();
    if (FloorDisplayer* view = controller_->currentDisplayer())
      for (const auto& r : view->roomControllers())
        if (r && r->room() && r->room()->associatedLocation()->ID() == id && !id.empty()) return r->room()->name();
    return "-";
  }
  // Returns true in both cases because Command passes the result on as "line recognised"; the
  // outcome itself goes to the output and failed_.
  bool Report(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "expected" : "expectation failed", what.c_str());
    if (!ok) failed_ = true;
    return true;
  }
  bool Fail(const std::string& why) { return Report(false, why); }

  Scene& scene_;
  // Declared before the bridge and the editors, so it is destroyed after them.
  DesktopHost host_;
  NativeMethodCenter bridge_;
  Camera* camera2D_ = nullptr;
  // The scene owns this object and the controller component on it; the page only borrows both
  // pointers until Stop.
  SceneObject* controllerObject_ = nullptr;
  AppController* controller_ = nullptr;
  std::unique_ptr<DragStandIn> landscapeEditor_, portraitEditor_;
  std::map<std::string, std::function<void()>> buttons_;
  bool failed_ = false;
};

// Constructed at namespace scope, so the page is registered under "drag" without an explicit call.
// The factory ignores the page arguments.
const PageRegistrar kDrag("drag",
                          "the app controller in 2D: push a door onto another, turn a chair, move a device between rooms "
                          "(menu buttons along the top, a drop area for removing icons)",
                          [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                            return std::make_unique<DragPage>(env);
                          });

}  // namespace
}  // namespace quill::desktop
