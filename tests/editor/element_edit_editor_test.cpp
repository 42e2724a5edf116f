// The controller's menu handlers and device drags through the real editor: a menu press records
// the undo step of its menu's kind, Rename asks the editor for the name panel, and a device
// dropped on the chrome's dust bin is removed within 120 px of its centre.
#include "app_controller/element_drag_fixture.h"
#include "editor/name_location_panel.h"
#include "editor/floors_and_rooms_state.h"
#include "editor/editor_menus.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/tool_menu.h"
#include "model/device_model.h"
#include "ui/themed_controls.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

using engine::SceneObject;

// Notes how each undo reloads the floor, forwarding to the controller.
class ReloadSpy final : public IStoreController {
 public:
  explicit ReloadSpy(AppController& c) : c_(c) {}
  std::vector<std::string> reloads;
  void BackupDeviceLocationsOfFloorViews() override { c_.BackupDeviceLocationsOfFloorViews(); }
  bool CurrentBuildingHasModified() override { return c_.CurrentBuildingHasModified(); }
  void ReloadBuilding(std::shared_ptr<BuildingModel> b, bool reset) override { c_.ReloadBuilding(std::move(b), reset); }
  void ReloadCurrentFloor(std::shared_ptr<FloorModel> floor, bool onlyDecoration, bool onlyOpening) override {
    reloads.push_back(onlyDecoration ? "Decoration" : onlyOpening ? "Opening" : "Other");
    c_.ReloadCurrentFloor(std::move(floor), onlyDecoration, onlyOpening);
  }
  void FetchAndUpdateDevices(std::function<void(Result<FetchDeviceResponse>)> cb, bool cacheOnly) override {
    c_.FetchAndUpdateDevices(std::move(cb), cacheOnly);
  }
  void DeselectAll() override { c_.DeselectAll(); }
  int ModelResourceVersion() const override { return c_.ModelResourceVersion(); }

 private:
  AppController& c_;
};

class RealEditorElementEditTest : public ElementDragTest {
 protected:
  void SetUp() override {
    ElementDragTest::SetUp();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    const auto* build = engine::TemplateRegistry::Global().Find("Floor2DEditorChrome");
    ASSERT_NE(build, nullptr);
    chrome = (*build)(scene, nullptr);
    ASSERT_NE(chrome, nullptr);
    editorObject = &scene.CreateObject("Floor2DEditor_Real");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    AttachEditorChrome(*editor, *chrome);
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    scene.Step(0.02f);
  }
  // Kitchen (0,0)-(4,6) with a door on its wall z = 0 and a bed; Hall (4,0)-(8,6) beside it.
  FloorDisplayer& LoadHome() {
    return LoadItems({{fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1"), fixtures::MakeRectRoom(4, 0, 8, 6, "Hall", "loc-2")},
                      {Opening(1, 0, 2, 0, "loc-1")},
                      {Piece(2, 3, 0, "loc-1")}});
  }
  // Presses the button of `data` on the category's menu as a user would.
  void Press(ToolMenuCategory category, ToolMenuItemData data) {
    ToolMenu* menu = editor->menus().cached(category);
    ASSERT_NE(menu, nullptr);
    int index = -1;
    for (size_t i = 0; i < menu->items().size(); ++i)
      if (menu->items()[i].data == data) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    SceneObject* button = menu->ButtonAtIndex(index);
    ASSERT_NE(button, nullptr);
    button->GetComponentOfKind<engine::Button>()->Press();
  }

  SceneObject* chrome = nullptr;
  SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
};

TEST_F(RealEditorElementEditTest, MenuPressesRecordTheirMenusUndoKind) {
  using T = ToolMenuItemType;
  const struct {
    const char* name;
    ToolMenuCategory category;
    T item;
    const char* kind;
  } cases[] = {
      {"room rotate", ToolMenuCategory::RoomOperation, T::RoomRotation, "Other"},
      {"wall delete", ToolMenuCategory::WallOperation, T::Delete, "Other"},
      {"door flip", ToolMenuCategory::OpeningOperation, T::FlipHorizontal, "Opening"},
      {"bed turn", ToolMenuCategory::DecorationOperation, T::RotateLeft90, "Decoration"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadHome();
    ReloadSpy spy(*controller);
    controller->abstractLayer.SetController(&spy);
    switch (c.category) {
      case ToolMenuCategory::RoomOperation: controller->selectedRoomController = engine::Ref<RoomController>(&Room(1)); break;
      case ToolMenuCategory::WallOperation: {
        const auto wall = WallAtX(Room(1), 8);
        ASSERT_NE(wall, nullptr);
        controller->selectedWallElement = engine::Ref<WallElement>(Room(1).WallElementByModel(wall.get()));
        editor->ShowMenu(c.category);
        editor->RefreshWallOperationMenu(wall);
        break;
      }
      case ToolMenuCategory::OpeningOperation: OpeningAt(0).setIsSelected(true); break;
      default: PieceAt(0).setIsSelected(true); break;
    }
    editor->ShowMenu(c.category);
    scene.Step(0.2f);
    EXPECT_EQ(editor->ToolMenuObjectName(editor->menus().cached(c.category)), EditorMenus::ObjectName(c.category));
    const int before = undoSteps();
    Press(c.category, c.item);
    EXPECT_EQ(undoSteps(), before + 1);
    controller->abstractLayer.currentStashCommandManager()->Undo();
    EXPECT_EQ(spy.reloads, std::vector<std::string>{c.kind});
    controller->abstractLayer.SetController(controller);
    controller->selectedRoomController = {};
    controller->selectedWallElement = {};
    editor->HideAllMenu();
  }
  EXPECT_EQ(editor->ToolMenuObjectName(nullptr), "");
}

// What each element of the current floor view shows of the page: whether it takes taps, is shown
// and is dimmed.
std::vector<std::string> ViewState(FloorDisplayer& view) {
  std::vector<std::string> out;
  for (const auto& r : view.roomControllers())
    if (r) out.push_back("room " + r->gameObject().name() + " select " + std::to_string(r->canSelect()) + " target " +
                         std::to_string(static_cast<int>(r->editTarget)));
  for (const auto& e : view.openingElements())
    if (e) out.push_back("opening select " + std::to_string(e->canSelect()) + " shown " + std::to_string(e->gameObject().activeSelf()));
  for (const auto& e : view.All3dDecorationElements())
    if (e) out.push_back("piece select " + std::to_string(e->canSelect()) + " dim " + std::to_string(e->dimAlpha()));
  for (const auto& e : view.deviceElements())
    if (e) out.push_back("device select " + std::to_string(e->canSelect()) + " shown " + std::to_string(e->gameObject().activeSelf()));
  return out;
}

// An undo rebuilds the current floor's view (whole, or only its doors and windows or its furniture)
// and lays out only what the rebuild left: the view must then show the page exactly as a full
// layout of every view does, in each edit target.
TEST_F(RealEditorElementEditTest, UndoLeavesTheViewAsAFullLayoutWould) {
  using T = ToolMenuItemType;
  const struct {
    const char* name;
    EditTarget target;
    ToolMenuCategory category;
    T item;
  } cases[] = {
      {"room rotate, floor plan", EditTarget::Floor, ToolMenuCategory::RoomOperation, T::RoomRotation},
      {"door flip, floor plan", EditTarget::Floor, ToolMenuCategory::OpeningOperation, T::FlipHorizontal},
      {"bed turn, furniture", EditTarget::Decoration, ToolMenuCategory::DecorationOperation, T::RotateLeft90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadHome();
    controller->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    controller->SwitchToEditTarget(c.target);
    editor->SetupChildrenActive();
    switch (c.category) {
      case ToolMenuCategory::RoomOperation: controller->selectedRoomController = engine::Ref<RoomController>(&Room(1)); break;
      case ToolMenuCategory::OpeningOperation: OpeningAt(0).setIsSelected(true); break;
      default: PieceAt(0).setIsSelected(true); break;
    }
    editor->ShowMenu(c.category);
    scene.Step(0.2f);
    const int before = undoSteps();
    Press(c.category, c.item);
    ASSERT_EQ(undoSteps(), before + 1);
    ASSERT_TRUE(editor->undoButton && editor->redoButton);
    editor->undoButton->Press();  // the page's undo button, as a finger presses it
    scene.Step(0.02f);
    ASSERT_EQ(undoSteps(), before);
    // The page's controls after the undo: undo and redo shown, only redo has a step to take.
    const auto controls = [&] {
      return std::vector<bool>{editor->undoButton->gameObject().activeInHierarchy(), editor->undoButton->interactable(),
                               editor->redoButton->gameObject().activeInHierarchy(), editor->redoButton->interactable()};
    };
    EXPECT_EQ(controls(), (std::vector<bool>{true, false, true, true}));
    const std::vector<std::string> afterUndo = ViewState(View());
    EXPECT_FALSE(afterUndo.empty());
    editor->SetupChildrenActive();
    scene.Step(0.02f);
    EXPECT_EQ(afterUndo, ViewState(View()));
    EXPECT_EQ(controls(), (std::vector<bool>{true, false, true, true}));
    controller->selectedRoomController = {};
    editor->HideAllMenu();
  }
}

TEST_F(RealEditorElementEditTest, RenameRecordsNothingAndAsksForTheNamePanel) {
  LoadHome();
  controller->selectedRoomController = engine::Ref<RoomController>(&Room(0));
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  scene.Step(0.2f);
  const int before = undoSteps();
  Press(ToolMenuCategory::RoomOperation, ToolMenuItemType::RoomRename);
  EXPECT_EQ(undoSteps(), before);
  // The name panel opens for the selected room.
  NameLocationPanel* panel = editor->floorsAndRooms()._nameLocationPanel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject().activeInHierarchy());
  // Rename stays marked while its panel is open, and lets go when the panel closes.
  ToolMenu* bar = editor->menus().cached(ToolMenuCategory::RoomOperation);
  ASSERT_NE(bar, nullptr);
  auto rename = [&] { return bar->ButtonAtIndex(0)->GetComponentOfKind<MultiGraphicsButton>(); };
  ASSERT_NE(rename(), nullptr);
  EXPECT_TRUE(rename()->isSelected());
  panel->Hide(false);
  EXPECT_FALSE(rename()->isSelected());
}

// The room bar's submenus stand on it: one at a time, and none once the bar goes down.
TEST_F(RealEditorElementEditTest, OneSubmenuAtATimeAndNoneWithoutTheRoomBar) {
  LoadHome();
  controller->selectedRoomController = engine::Ref<RoomController>(&Room(0));
  EditorMenus& menus = editor->menus();
  menus.ShowMenu(ToolMenuCategory::RoomOperation);
  menus.ShowMenu(ToolMenuCategory::RoomChangeShape);
  scene.Step(0.2f);
  EXPECT_TRUE(menus.IsShowing(ToolMenuCategory::RoomChangeShape));
  menus.ShowMenu(ToolMenuCategory::RoomChangeType);
  scene.Step(0.2f);
  EXPECT_FALSE(menus.IsShowing(ToolMenuCategory::RoomChangeShape));
  EXPECT_TRUE(menus.IsShowing(ToolMenuCategory::RoomChangeType));
  // The opener of the submenu shown stays marked on the bar.
  ToolMenu* bar = menus.cached(ToolMenuCategory::RoomOperation);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->ButtonAtIndex(2)->GetComponentOfKind<MultiGraphicsButton>()->isSelected());
  // The room is deselected: its bar goes, and the submenu with it.
  editor->HidenMenu(ToolMenuCategory::RoomOperation);
  scene.Step(0.3f);
  EXPECT_FALSE(menus.IsShowing(ToolMenuCategory::RoomOperation));
  EXPECT_FALSE(menus.IsShowing(ToolMenuCategory::RoomChangeType));
  EXPECT_FALSE(menus.IsShowing(ToolMenuCategory::RoomChangeShape));
  controller->selectedRoomController = {};
}

TEST_F(RealEditorElementEditTest, DeviceDroppedOnTheDustBinIsRemovedWithin120Pixels) {
  ZentTrigger* bin = editor->dustBinArea();
  ASSERT_NE(bin, nullptr);
  EXPECT_FALSE(bin->gameObject().activeSelf());  // hidden until a device is dragged
  const struct {
    float pixels;
    bool deleted;
  } cases[] = {{120, true}, {121, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    controller->SwitchToEditTarget(EditTarget::Device);
    auto device = std::make_shared<DeviceModel>(fixtures::MakeNativeDevice("lamp", ""));
    device->setCenter({2, 3});
    FloorItems items;
    items.rooms = {fixtures::MakeRectRoom(0, 0, 4, 6, "Kitchen", "loc-1")};
    items.devices = {device};
    LoadItems(items);
    ASSERT_EQ(View().deviceElements().size(), 1u);
    DeviceElement& icon = *View().deviceElements().at(0);
    // The icon put `pixels` to the right of the bin's centre.
    const engine::Vector2 centre = editor->dustBinScreenPosition();
    const engine::Ray ray = controller->camera2DRef->ScreenPointToRay(engine::Vector2{centre.x + c.pixels, centre.y});
    const engine::Vector3 at = icon.transform().position();
    const float t = (at.y - ray.origin.y) / ray.direction.y;
    icon.transform().SetPosition(ray.origin + ray.direction * t);
    const engine::Vector3 screen = controller->camera2DRef->WorldToScreenPoint(icon.transform().position());
    ASSERT_NEAR(screen.x - centre.x, c.pixels, 0.05f);
    RoomController* kitchen = &Room(0);
    controller->MoveDeviceElement(&icon, {}, FingerGestureState::Began, kitchen);
    EXPECT_TRUE(bin->gameObject().activeSelf());
    EXPECT_EQ(bin->isTriggerSelected(), c.deleted);
    controller->MoveDeviceElement(&icon, {}, FingerGestureState::Ended, kitchen);
    EXPECT_FALSE(bin->gameObject().activeSelf());
    EXPECT_EQ(View().deviceElements().size(), c.deleted ? 0u : 1u);
    EXPECT_FALSE(bin->isTriggerSelected());
  }
}

}  // namespace
}  // namespace quill::testing
