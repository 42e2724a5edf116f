// The module scene on the desktop fake host with its sample home: what the scene builds is wired
// (the background plane under the screen centre, the side menu's camera buttons, the layers'
// canvas order), the start-up loads every resource, and the per-user settings outlive the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "app_controller/free_camera.h"
#include "desktop/sample_building.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "editor/user_guide_pages.h"
#include "engine/assets/font_metrics.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/touch.h"
#include "ui/gui_manager.h"
#include "model/device_model.h"
#include "host/host_commands.h"
#include "host/quill_support_func.h"
#include "floor_scene/device_element.h"
#include "app_controller/room_focus.h"
#include "model/room_model.h"
#include "geometry/math_utils.h"
#include "floor_scene/room_controller.h"
#include "engine/scene/physics.h"
#include "engine/touch/finger_sources.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/floor_displayer.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/quill_support_func.h"
#include "module/quill_module_scene.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/base_popup_control.h"
#include "ui/popup_stack.h"
#include "ui/scene_object_extensions.h"
#include "services/user_cache.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

constexpr float kFrame = 1.0f / 30;

class ModuleSceneTest : public ::testing::Test {
 protected:
  ModuleSceneTest() {
    hook_ = engine::AddLogHook([this](std::string_view message, std::string_view, engine::LogType) {
      std::lock_guard lock(mutex_);
      logs_.emplace_back(message);
    });
  }
  ~ModuleSceneTest() override {
    Stop();
    engine::RemoveLogHook(hook_);
  }

  // One run of the module on the data folder, as quill-desktop starts it, until the sample home
  // shows on the dashboard.
  void Start(std::optional<std::string> bundleFolder = std::nullopt) {
    engine::SetDataFolder(data_.path().string());
    // The module's own log lines reach the host's log; the engine's come through the hook.
    host_ = desktop::InstallDesktopHost(data_.path(), [this](std::string_view line) {
      std::lock_guard lock(mutex_);
      logs_.emplace_back(line);
    });
    desktop::WriteSampleBuildingIfMissing(*desktop::SampleDashboardContext(data_.path()).floorPlanPath, 0);
    scene_ = std::make_unique<engine::Scene>();
    scene_->screen.width = 1080;
    scene_->screen.height = 2340;
    engine::UiSystem::Of(*scene_).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    QuillModuleOptions options;
    options.dataFolder = data_.path();
    options.mainBundlePath = bundleFolder ? *bundleFolder : host_.mainBundlePath;
    module_ = std::make_unique<QuillModuleScene>(*scene_, options);
    Run(2);
    if (bundleFolder) return;
    ASSERT_EQ(AppController::CurrentPage(), Page::Main);
  }
  void Stop() {
    module_.reset();
    scene_.reset();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) scene_->Step(kFrame);
  }
  void Edit() {
    module_->currentEditor()->EditButtonClicked();
    Run(0.5f);
    ASSERT_EQ(AppController::CurrentPage(), Page::EditRoom);
  }
  size_t LogsWith(const std::string& text) {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(logs_.begin(), logs_.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  size_t GuidePagesShown() {
    size_t n = 0;
    for (const auto& ref : module_->currentEditor()->showingUserGuideMenus)
      if (engine::SceneObject* o = ref.get(); o && o->activeInHierarchy()) ++n;
    return n;
  }

  engine::ScopedManualClock clock_;
  TempFolder data_;
  desktop::DesktopHost host_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<QuillModuleScene> module_;
  std::mutex mutex_;
  std::vector<std::string> logs_;
  int64_t hook_ = 0;
};

// The archive comes from the folder the host names; every template, icon and material the
// start-up and the editor ask for is there, and the planes have their materials.
TEST_F(ModuleSceneTest, StartsOnTheHostsArchiveWithEveryResource) {
  Start();
  Edit();
  EXPECT_EQ(LogsWith("load resource fail"), 0u);
  EXPECT_EQ(LogsWith("has no material"), 0u);
  EXPECT_EQ(LogsWith("can't load mainBunlde"), 0u);
  AppController& c = *module_->controller();
  EXPECT_TRUE(c.material && c.materialBg);
  EXPECT_FALSE(c.ModelResourceConfig().categories.empty());
}

// In 2D editing the floor view's screen centre is the background plane's hit under the middle of
// the camera's framing (the plan's area, which the editor's chrome moves off the screen's middle),
// wherever the 2D camera looks.
TEST_F(ModuleSceneTest, ScreenCentreIsTheBackgroundPlanesHit) {
  Start();
  EXPECT_FALSE(module_->backgroundPlane()->activeInHierarchy());  // 2D editing only
  Edit();
  ASSERT_TRUE(module_->backgroundPlane()->activeInHierarchy());
  FloorDisplayer* view = module_->controller()->currentDisplayer();
  ASSERT_NE(view, nullptr);
  engine::Camera& camera = *module_->camera2D();
  EXPECT_NE(camera.lensShift, engine::Vector2{}) << "the plan's area is the screen's middle: nothing shifted to check";
  for (const engine::Vector3 at : {engine::Vector3{3, 0, 4}, engine::Vector3{-2.5f, 0, 1.25f}, engine::Vector3{0.5f, 0, -7}}) {
    const engine::Vector3 p = camera.transform().position();
    camera.transform().SetPosition({at.x, p.y, at.z});
    const engine::Vector3 centre = view->screenCenterInWorld();
    EXPECT_NEAR(centre.x, at.x, 1e-3f);
    EXPECT_NEAR(centre.y, 0, 1e-6f);
    EXPECT_NEAR(centre.z, at.z, 1e-3f);
  }
}

// The side menu's reset and 2D/3D buttons drive the free camera.
TEST_F(ModuleSceneTest, SideMenuButtonsMoveTheFreeCamera) {
  Start();
  LeftSideMenuneMgr* menu = module_->sideMenu();
  ASSERT_NE(menu, nullptr);
  engine::Transform& eye = module_->camera3D()->transform();
  const engine::Vector3 start = eye.position();
  menu->Switch2D3D();
  Run(1.5f);
  EXPECT_TRUE(menu->isLookDown());
  EXPECT_GT(eye.position().y - start.y, 0.5f);  // the top-down view is higher
  menu->Switch2D3D();
  Run(1.5f);
  EXPECT_FALSE(menu->isLookDown());
  module_->freeCamera()->transform().SetPosition(start + engine::Vector3{4, 2, 1});
  menu->ResetCamera();
  Run(1.5f);
  EXPECT_LT((eye.position() - start).magnitude(), 0.05f);
}

// The popups' canvas lies above the editors' chrome and under the guides, toasts and alerts.
TEST_F(ModuleSceneTest, LayersKeepTheCanvasOrder) {
  Start();
  auto order = [](engine::SceneObject* o) { return o->GetComponent<engine::Canvas>()->sortingOrder; };
  const int chrome = order(&module_->portraitEditor()->gameObject());
  EXPECT_LT(chrome, order(module_->popupCanvas()));
  EXPECT_LT(order(module_->popupCanvas()), order(module_->guideCanvas()));
  EXPECT_LT(order(module_->guideCanvas()), kTextToastCanvasOrder);
  EditorSimpleAlert* alert = module_->ShowAlert("Leave this page without saving your changes?", {{"Quit", {}, {}}});
  ASSERT_NE(alert, nullptr);
  EXPECT_GT(engine::Canvas::Of(alert->gameObject())->sortingOrder, kLoadingToastCanvasOrder);
  EXPECT_EQ(module_->shownAlert(), alert);
}

// A second run on the same data folder keeps the render quality, icon size and unit chosen in the
// first and shows none of the guides the first run showed.
TEST_F(ModuleSceneTest, SecondRunKeepsTheUsersSettingsAndGuides) {
  Start();
  Floor2DEditor* editor = module_->currentEditor();
  // The render list from the side menu's button: a tap on its High row.
  module_->sideMenu()->switchRenderCLick();
  SwitchRenderListController* renders = editor->guideUi.switchRenderListController.get();
  ASSERT_NE(renders, nullptr);
  for (const auto& row : renders->renderListItems)
    if (row->level == RenderQualityLevel::High) renders->ItemClicked(row);
  Run(0.2f);
  ASSERT_EQ(module_->controller()->QualityLevel(), RenderQualityLevel::High);

  Edit();
  const size_t guidesFirstRun = GuidePagesShown();
  editor = module_->currentEditor();
  // The icon-size list: a tap on its last row.
  editor->ShowSwitchDeviceIconSizeList();
  SwitchDeviceIconSizeListController* sizes = editor->guideUi.switchDeviceIconSizeListController.get();
  ASSERT_NE(sizes, nullptr);
  ASSERT_FALSE(sizes->sizeListItems.empty());
  const int largest = static_cast<int>(sizes->sizeListItems.back()->size);
  sizes->ItemClicked(sizes->sizeListItems.back());
  Run(0.2f);
  editor->HideDeviceIconSizeList();
  EXPECT_EQ(module_->controller()->userCache().IntForKey(UserCache::cacheKeyDeviceIconSize), largest);
  // The guides' unit page (made from its template as the guides make it): Feet.
  engine::SceneObject* page = InstantiateTemplate(ResourceGetter::SelectUnitMenu().Load(), *scene_,
                                                  module_->currentEditor()->guideCanvasContainer.get());
  SelectUnitMenu* unit = page ? page->GetComponent<SelectUnitMenu>() : nullptr;
  ASSERT_NE(unit, nullptr);
  unit->ChooseFeet();
  Run(0.1f);
  Stop();

  Start();
  AppController& c = *module_->controller();
  EXPECT_EQ(c.QualityLevel(), RenderQualityLevel::High);
  EXPECT_EQ(c.userCache().IntForKey(UserCache::cacheKeyDeviceIconSize), largest);
  EXPECT_TRUE(c.userCache().FlagForKey(UserCache::cacheKeyUserUnitIsFeet));
  Edit();
  EXPECT_EQ(GuidePagesShown(), 0u) << guidesFirstRun << " guide pages in the first run";
}

// A start on a saved home with a stored render choice: hover is off, the floor is chosen once
// (one floor choice, one area report), the stored choice is applied once, and entering the editor
// lists no row its lists cannot make.
TEST_F(ModuleSceneTest, StartUpCallsEachOnce) {
  Start();
  module_->controller()->userCache().SetIntValue(static_cast<int>(RenderQualityLevel::High) + 1, UserCache::cacheKeyUserRenderSelected);
  Stop();
  {
    std::lock_guard lock(mutex_);
    logs_.clear();
  }
  Start();
  EXPECT_FALSE(engine::Touch::Of(*scene_).useHover);
  EXPECT_EQ(module_->controller()->QualityLevel(), RenderQualityLevel::High);
  EXPECT_EQ(LogsWith("new:" + std::to_string(static_cast<int>(RenderQualityLevel::High))), 1u);
  EXPECT_EQ(LogsWith("Focus Area changed, index: 0"), 1u);
  Edit();
  EXPECT_EQ(LogsWith("gave no row"), 0u);
}

// In the 3D dashboard a double tap where the kitchen's floor is seen through the see-through wall
// (the wall object is the nearest collider under the finger) focuses the kitchen.
TEST_F(ModuleSceneTest, DoubleTapThroughTheWallFocusesTheRoomBehind) {
  Start();
  auto fingers = std::make_shared<engine::ScriptedFingers>();
  engine::Touch::Of(*scene_).SetSource(fingers);
  AppController& c = *module_->controller();
  FloorDisplayer* view = c.currentDisplayer();
  ASSERT_NE(view, nullptr);
  RoomController* kitchen = nullptr;
  for (const auto& r : view->roomControllers())
    if (r && r->room() && r->room()->name() == "Room1") kitchen = r.get();
  ASSERT_NE(kitchen, nullptr);
  engine::Camera& camera = *module_->camera3D();
  // A point of the kitchen's floor whose ray meets the wall object first.
  const auto points = kitchen->FloorPoints();
  const engine::Vector4 area = MathUtils::GetPoint2dArea(std::span<const engine::Vector2>(points));
  std::optional<engine::Vector2> screen;
  for (float x = area.x + 0.05f; x < area.z && !screen; x += 0.1f)
    for (float z = area.y + 0.05f; z < area.w && !screen; z += 0.1f) {
      if (!MathUtils::IsInPolygon(engine::Vector2{x, z}, points)) continue;
      const engine::Vector3 s = camera.WorldToScreenPoint(view->ModelToWorld(engine::Vector3{x, 0, z}));
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(*scene_, camera.ScreenPointToRay(engine::Vector2{s.x, s.y}), hit, engine::Mathf::Infinity, engine::kAllLayers))
        continue;
      if (hit.collider && hit.collider->gameObject().name() == "Floor-WallFull3D") screen = engine::Vector2{s.x, s.y};
    }
  ASSERT_TRUE(screen) << "no point of the kitchen's floor lies behind its wall in the default view";
  for (int tap = 0; tap < 2; ++tap) {
    fingers->Down(0, *screen);
    scene_->Step(kFrame);
    fingers->Up(0);
    scene_->Step(kFrame);
  }
  Run(1);
  FreeCamera* free = FreeCamera::instance();
  ASSERT_NE(free, nullptr);
  ASSERT_NE(free->outlineTarget(), nullptr) << "the double tap focused no room";
  EXPECT_EQ(free->outlineTarget()->gameObject().GetComponent<RoomController>(), kitchen);
}

// Lamps are wired to their floor view's light handler; the host switching off every lit lamp
// turns the theme's lamp state off.
TEST_F(ModuleSceneTest, LampsSwitchedOffByTheHostTurnTheThemesLampStateOff) {
  Start();
  FloorDisplayer* view = module_->controller()->currentDisplayer();
  ASSERT_NE(view, nullptr);
  GUIManager* gui = GUIManager::instance();
  ASSERT_NE(gui, nullptr);
  InvokeQuillUpdateDeviceState off;
  for (const auto& e : view->deviceElements())
    if (e && e->HasLightOn() && e->device()) {
      NativeDevice record = e->device()->deviceInfo();
      record.state = DeviceState::OFF;
      off.devices.push_back(record);
    }
  ASSERT_FALSE(off.devices.empty()) << "the sample home has a lit lamp";
  // Every lamp reports its light to its floor view (also the changes no host update brings: a
  // preview tap, a preview mode).
  for (const auto& e : view->deviceElements()) EXPECT_TRUE(e && e->lightChangedDelegate) << (e ? e->gameObject().name() : "");
  ASSERT_TRUE(gui->HasLightOn());
  QuillSupportFunc::Instance().UpdateDeviceState(off);
  Run(0.3f);
  for (const auto& e : view->deviceElements()) EXPECT_FALSE(e && e->HasLightOn());
  EXPECT_FALSE(gui->HasLightOn());
}

// The host's Back (on its own thread) closes the popup on top first, on the dashboard as in the
// editor; with none showing it is the editor's Back, and on the dashboard it is the host's.
TEST_F(ModuleSceneTest, HostsBackClosesTheTopPopupFirst) {
  Start();
  QuillSupportFunc& host = QuillSupportFunc::Instance();
  auto topPopup = [&]() -> BasePopupControl* {
    for (engine::SceneObject* layer : {module_->guideCanvas(), module_->popupCanvas()})
      if (BasePopupControl* top = TopShowingPopupIn(*layer)) return top;
    return nullptr;
  };
  // The dashboard's render list.
  module_->sideMenu()->switchRenderCLick();
  Run(0.4f);
  ASSERT_NE(topPopup(), nullptr);
  EXPECT_TRUE(host.OnBackPressed());
  Run(0.4f);
  EXPECT_EQ(topPopup(), nullptr);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  EXPECT_FALSE(host.OnBackPressed());  // nothing left: the host leaves the module

  // In the editor: the icon-size list goes first, the editor stays; the next Back leaves it.
  Edit();
  module_->currentEditor()->ShowSwitchDeviceIconSizeList();
  Run(0.4f);
  ASSERT_NE(topPopup(), nullptr);
  EXPECT_TRUE(host.OnBackPressed());
  Run(0.4f);
  EXPECT_EQ(topPopup(), nullptr);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_TRUE(host.OnBackPressed());
  Run(1);
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);  // nothing changed: it leaves without asking
}

// A host folder without the archive: one line names the file looked for, and the controller's
// start-up does not look again elsewhere.
TEST_F(ModuleSceneTest, MissingArchiveIsOneLine) {
  std::unique_ptr<engine::Archive> kept = std::move(ResourceManager::mainBundle);
  TempFolder empty("quill-nobundle");
  Start(empty.path().string());
  EXPECT_EQ(LogsWith("can't load mainBunlde"), 1u);
  EXPECT_EQ(LogsWith("can't load mainBunlde: " + (empty.path() / "mainbundle.3d").string()), 1u);
  EXPECT_EQ(ResourceManager::mainBundle, nullptr);  // nothing else was looked at
  Stop();
  ResourceManager::mainBundle = std::move(kept);
}

}  // namespace
}  // namespace quill::testing
