// The real editor and controller on the built archive, with a screen canvas for the pick menu, a
// top-down 2D camera and the recording host: host room lists are answered by the test, pointer
// events go through the UI system, press time through fixed ticks.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/controller_fixture.h"
#include "editor/drag_to_add.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/json_record.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "host/host_call.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::testing {

class PickMenuTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterAppControllerTemplates(engine::TemplateRegistry::Global());
    RegisterPickMenuTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());  // the toasts and guides
    scene.SetFixedDeltaTime(1.0f / 64);
    scene.CreateObject("GUIManager").AddComponent<GUIManager>().SetSystemCanvasMode(false);
    canvasObject = &scene.CreateObject("Canvas_Vertical");
    canvasObject->AddComponent<engine::Canvas>();
    container = &scene.CreateObject("Canvas2DContainer", canvasObject);
    engine::UseRect(*container).SetAnchors({0, 0}, {1, 1});
    engine::UseRect(*container).SetSizeDelta({0, 0});

    object = &scene.CreateObject("AppController");
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    cam2.orthographic = true;
    cam2.orthographicSize = 12;
    cam2.gameObject().transform().SetPositionAndRotation({0, 20, 0}, engine::Quaternion::Euler(90, 0, 0));
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    controller->Canvas_Vertical = engine::Ref<engine::SceneObject>(canvasObject);
    controller->Canvas = engine::Ref<engine::SceneObject>(canvasObject);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    editor->canvas2DContainer = engine::Ref<engine::SceneObject>(container);
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    ctx = Context();
  }
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // A building of one floor with these rooms (and any more floors given), entered for editing.
  void Enter(std::vector<std::shared_ptr<RoomModel>> rooms, std::vector<std::shared_ptr<FloorModel>> more = {}) {
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto f = std::make_shared<FloorModel>();
    f->name = "F1";
    f->rooms = std::move(rooms);
    b->floors.push_back(f);
    for (auto& m : more) b->floors.push_back(m);
    Save(ctx, *b);
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    scene.Step(0.02f);
  }
  PickMenu& Menu() { return *editor->pickMenu; }
  std::shared_ptr<BuildingModel> Building() { return controller->abstractLayer.buildingModel(); }
  std::shared_ptr<FloorModel> Floor() { return controller->abstractLayer.currentFloorModel(); }
  FloorDisplayer* View() { return controller->currentDisplayer(); }

  int RoomRequests() const { return static_cast<int>(traffic.Named("fetchAllRoomList").size()); }
  // Answers the latest host room request.
  void AnswerRooms(const std::vector<std::pair<std::string, std::string>>& rooms) {
    FetchRoomResponse r;
    for (const auto& [name, id] : rooms) r.rooms.emplace_back(name, id);
    AnswerLatest(engine::json::ToJson(r));
  }
  void AnswerLatest(const std::string& json) {
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(business->identifiers.back(), json));
    engine::MainThreadQueue::Instance().Drain();
    scene.Step(0.02f);
  }
  void FailLatest() {
    NativeMethodCenter::OnApiError(CallbackPayload::WrapValue(business->identifiers.back(), R"({"code":3,"message":"offline"})"));
    engine::MainThreadQueue::Instance().Drain();
  }

  // The menu's rows as text: "# title", or the row's item names in brackets.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (const auto& item : Menu().dataSource->Items()) {
      if (auto* t = dynamic_cast<PickMenuSectionTitleItem*>(item.get())) {
        out.push_back("# " + t->sectionTitle);
      } else if (auto* r = dynamic_cast<PickMenuRowItem*>(item.get())) {
        std::string line = "[";
        for (size_t i = 0; i < r->subItems.size(); ++i) line += (i ? "," : "") + r->subItems[i]->name;
        out.push_back(line + "]");
      }
    }
    return out;
  }

  // ---- Pointer events through the UI system.
  engine::UiSystem& Ui() { return engine::UiSystem::Of(scene); }
  // The screen centre of item `sub` of list row `row` (the row must be shown).
  engine::Vector2 ItemCenter(int row, int sub = 0) {
    engine::ListItem* item = Menu().listView->ShownItemOf(row);
    EXPECT_NE(item, nullptr);
    if (!item) return {};
    auto* cell = item->gameObject().GetComponent<PickMenuRowCell>();
    auto corners = engine::UseRect(cell->subCells.at(static_cast<size_t>(sub))->gameObject()).WorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  DraggableItem* Handle(int row, int sub = 0) {
    engine::ListItem* item = Menu().listView->ShownItemOf(row);
    if (!item) return nullptr;
    auto* cell = item->gameObject().GetComponent<PickMenuRowCell>();
    return cell->subCells.at(static_cast<size_t>(sub))->handle.get();
  }
  engine::Rect MenuRect() { return DraggableItem::GetScreenRect(Menu().gameObject()); }
  void Press(engine::Vector2 p) {
    finger_ = p;
    Ui().PointerDown(0, p);
  }
  void MoveTo(engine::Vector2 p) {
    finger_ = p;
    Ui().PointerMove(0, p);
  }
  void MoveBy(engine::Vector2 d) { MoveTo(finger_ + d); }
  void Release() { Ui().PointerUp(0, finger_); }
  // Fixed ticks of 1/64 s: 13 reach 0.2 s.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) scene.Step(1.0f / 64);
  }
  engine::Vector2 PlanToScreen(float x, float z) {
    const engine::Vector3 p = controller->camera2DRef->WorldToScreenPoint({x, 0, z});
    return {p.x, p.y};
  }
  // Long press on the item, then moves in 40 px steps to the plan point, the icon leaving the menu
  // on the way.
  void DragTo(engine::Vector2 from, engine::Vector2 to) {
    Press(from);
    Ticks(13);
    const engine::Vector2 d = to - from;
    const int steps = std::max(1, static_cast<int>(d.magnitude() / 40));
    for (int i = 1; i <= steps; ++i) {
      MoveTo(from + d * (static_cast<float>(i) / static_cast<float>(steps)));
      scene.Step(1.0f / 64);  // a frame between moves lays the element out
    }
  }
  int UndoCount() { return controller->abstractLayer.currentStashCommandManager()->undoStep(); }

  engine::SceneObject* canvasObject = nullptr;
  engine::SceneObject* container = nullptr;
  engine::SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
  DashboardContext ctx;

 private:
  engine::Vector2 finger_;
};

}  // namespace quill::testing
