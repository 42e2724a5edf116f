// The controller with real floor views on the built archive: a top-down orthographic 2D camera,
// scripted fingers (for the screen point of the last touch) and a finger selector, so that
// selection changes travel the real path from the element through its floor view to the
// controller's dispatch.
#pragma once

#include "app_controller/adsorb_guide_lines.h"
#include "app_controller/controller_fixture.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/scene/mesh.h"
#include "engine/scene/renderers.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/selection.h"
#include "engine/touch/touch.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"

namespace quill::testing {

class EditDispatchTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterAppControllerTemplates(engine::TemplateRegistry::Global());
    scene.CreateObject("Selector").AddComponent<engine::FingerSelector>();
    fingers = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(scene).SetSource(fingers);
    Make();
    // The background plane under the floors, as the module scene lays it: the floor views' screen
    // centre is its hit.
    engine::SceneObject& plane = scene.CreateObject("fullWorldPlane");
    plane.transform().SetPosition({0, -0.02f, 0});
    auto planeMesh = engine::MakeBoxMesh({240, 0.001f, 240});
    plane.AddComponent<engine::MeshFilter>().sharedMesh = planeMesh;
    plane.AddComponent<engine::MeshCollider>().sharedMesh = planeMesh;
    controller->fullWorldPlane = engine::Ref<engine::SceneObject>(&plane);
    engine::Camera& cam = *controller->camera2DRef;
    cam.orthographic = true;
    cam.orthographicSize = 12;
    cam.gameObject().transform().SetPositionAndRotation({4, 20, 3}, engine::Quaternion::Euler(90, 0, 0));
    ctx = Context();
    controller->UpdateDashboardContext(ctx);
    portrait.menuCategories = landscape.menuCategories = true;
  }
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }

  // One floor with these rooms, loaded as a saved building and chosen as the app chooses it (so
  // its view is centred: model and world differ by the floor's centre); its view has started.
  FloorDisplayer& Load(const std::vector<std::shared_ptr<RoomModel>>& rooms) {
    auto b = BuildingModel::CreateDefaultBuilding(0);
    auto f = std::make_shared<FloorModel>();
    f->name = "F1";
    f->rooms = rooms;
    b->floors.push_back(f);
    Save(ctx, *b);
    controller->ReloadBuilding(nullptr, true);
    scene.Step(0.02f);
    controller->OnChouseFloor(AreaType::FLOOR, 0);
    FloorDisplayer* view = controller->currentDisplayer();
    EXPECT_NE(view, nullptr);
    EXPECT_EQ(view->roomControllers().size(), rooms.size());
    editorCalls.clear();
    return *view;
  }
  RoomController& Room(size_t i) { return *controller->currentDisplayer()->roomControllers().at(i); }

  // The stored wall of room `i` running along x = `x` (or z = `z`), or null.
  static std::shared_ptr<LinearWallModel> WallAtX(RoomController& room, float x) {
    for (const auto& w : room.room()->linearWalls())
      if (std::fabs(w->start().x - x) < 1e-4f && std::fabs(w->end().x - x) < 1e-4f && w->segment().length() > 1e-4f) return w;
    return nullptr;
  }
  static std::shared_ptr<LinearWallModel> WallAtZ(RoomController& room, float z) {
    for (const auto& w : room.room()->linearWalls())
      if (std::fabs(w->start().z - z) < 1e-4f && std::fabs(w->end().z - z) < 1e-4f && w->segment().length() > 1e-4f) return w;
    return nullptr;
  }
  static float MinX(RoomController& room) {
    float m = 1e9f;
    for (const auto& w : room.room()->linearWalls()) m = std::min({m, w->start().x, w->end().x});
    return m;
  }
  static float MinZ(RoomController& room) {
    float m = 1e9f;
    for (const auto& w : room.room()->linearWalls()) m = std::min({m, w->start().z, w->end().z});
    return m;
  }

  // The screen point of a model point of the current floor.
  engine::Vector3 ScreenOf(float x, float z) {
    FloorDisplayer* view = controller->currentDisplayer();
    const engine::Vector3 world = view ? view->ModelToWorld(engine::Vector3{x, 0, z}) : engine::Vector3{x, 0, z};
    return controller->camera2DRef->WorldToScreenPoint(world);
  }

  // A finger held (not a tap) at the floor's model point: the last touch's screen point, then lifted.
  void TouchAt(float x, float z) {
    const engine::Vector3 p = ScreenOf(x, z);
    fingers->Down(0, {p.x, p.y});
    scene.Step(0.5f);
    scene.Step(0.5f);
    pendingLift_ = true;
  }
  void Lift() {
    if (!pendingLift_) return;
    fingers->UpAll();
    scene.Step(0.02f);
    pendingLift_ = false;
  }

  DashboardContext ctx;
  std::shared_ptr<engine::ScriptedFingers> fingers;

 private:
  bool pendingLift_ = false;
};

}  // namespace quill::testing
