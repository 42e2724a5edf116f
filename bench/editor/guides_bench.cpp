// The guides: opening a video page until its first frame shows (under 20 ms), one clip frame
// decoded (under 5 ms), a playing page's decoded frames (two at most, as a counter), and an
// icon-size choice applied over the 300 devices of the worst-case floor (under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/floor_scene_templates.h"
#include "host/native_method_center.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

// Measures the guide pages and the icon-size list through a live controller and editor, and clip
// decoding on its own. The fixture wires the controller while it is inactive, activates it and
// runs a frame; on request it then loads the worst-case building from memory, so there is no file
// to clean up. Pages advance by scene steps, while an icon-size choice takes effect when the main
// thread queue is drained, so the loops drive one or the other themselves.
struct GuideBench {
  engine::Scene scene;
  NativeMethodCenter center;
  AppController* controller = nullptr;
  Floor2DEditor* editor = nullptr;

  explicit GuideBench(bool withBuilding = false) {
    engine::SetConsoleEnabled(false);
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    center.Activate();
    scene.CreateObject("GUI").AddComponent<GUIManager>();
    auto& object = scene.CreateObject("AppController");
    object.SetActive(false);
    controller = &object.AddComponent<AppController>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&scene.CreateObject("Camera2D").AddComponent<engine::Camera>());
    editor = &scene.CreateObject("Floor2DEditor_Vertical").AddComponent<Floor2DEditor>();
    editor->mainCanvasContainer = &scene.CreateObject("Canvas");
    controller->floor2DEditor = controller->floor2DEditor_Vertical = editor;
    // Activated after the camera and editor references are set; the step below runs its first
    // frame before a building is loaded.
    object.SetActive(true);
    scene.Step(0.02f);
    if (withBuilding) {
      controller->ReloadBuilding(fixtures::GenerateBuilding(fixtures::WorstCaseBuildingSize()), true);
      scene.Step(0.02f);
    }
  }
  ~GuideBench() {
    // The controller goes first, while the message centre and the bundle are still there for its
    // teardown.
    scene.DestroyImmediate(&controller->gameObject());
    center.Deactivate();
    // This and the reset below clear static state that would otherwise carry over into the next
    // benchmark.
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
    engine::SetConsoleEnabled(true);
  }
};

void BM_OpenVideoPageToFirstFrame(benchmark::State& state) {
  GuideBench b;
  ALDataContext& data = b.controller->abstractLayer;
  // The same clip as in BM_DecodeOneClipFrame, so the opening time can be set beside the cost of
  // one decode.
  data.userGuideMenuItems = {UserGuideMenuItem{"Add Rooms", "", "guide_add_room", false, "Next"}};
  for (auto _ : state) {
    // The list holds a single page, so the index must be back at 0 before each opening.
    data.currentUserGuideItemIndex = 0;
    b.editor->ShowNextUserGuideMenu(false, [] {});
    b.scene.Step(1.0f / 60);  // the page starts and shows frame 0
    state.PauseTiming();
    // Checked outside the timing, and before the pages are destroyed, since the pointer belongs to
    // one of them.
    auto* page = b.editor->showingUserGuideMenus.back()->GetComponent<NewUserGuideMenu>();
    if (!page || !page->guideVideo->sprite()) state.SkipWithError("no first frame");
    b.editor->DestroyAllUserGuideMenus();
    // Lets the destroyed page's end-of-frame work finish untimed, so the next opening does not pay
    // for it.
    b.scene.Step(1.0f / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenVideoPageToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_DecodeOneClipFrame(benchmark::State& state) {
  auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
  // Opening the archive and preparing the clip happen once, ahead of the loop, and are not in the
  // figure.
  auto clip = engine::DecodeVideoClip(archive->LoadVideoClip("guide_add_room"), "guide_add_room");
  if (!clip) {
    state.SkipWithError("no clip");
    return;
  }
  int i = 0;
  // The length decides whether reads miss: 6 frames give 2, 4, 0, 2, with three frames competing
  // for two places, whereas 4 frames would alternate between 2 and 0, which both fit.
  const int n = clip->frameCount();
  // Frames two apart: each is a miss of the two held.
  for (auto _ : state) benchmark::DoNotOptimize(clip->Frame((i += 2) % n));
  state.counters["held"] = clip->decodedCount();
  state.counters["encodedKiB"] = static_cast<double>(clip->encodedSize()) / 1024.0;
}
BENCHMARK(BM_DecodeOneClipFrame)->Unit(benchmark::kMillisecond);

void BM_PlayingPageFrame(benchmark::State& state) {
  GuideBench b;
  ALDataContext& data = b.controller->abstractLayer;
  data.userGuideMenuItems = {UserGuideMenuItem{"Add Rooms", "", "guide_add_room", false, "Next"}};
  data.currentUserGuideItemIndex = 0;
  b.editor->ShowNextUserGuideMenu(false, [] {});
  b.scene.Step(1.0f / 60);
  // Fetched once, as nothing in the loop closes the page.
  auto* page = b.editor->showingUserGuideMenus.back()->GetComponent<NewUserGuideMenu>();
  int most = 0;
  for (auto _ : state) {
    b.scene.Step(1.0f / 12);  // one clip frame per step
    // Sampled after each step to keep the highest count of the run, not the last; a page without a
    // clip counts as 0.
    most = std::max(most, page->guideVideoClip ? page->guideVideoClip->decodedCount() : 0);
  }
  state.counters["mostDecodedFrames"] = most;
}
BENCHMARK(BM_PlayingPageFrame)->Unit(benchmark::kMillisecond);

void BM_IconSizeChoiceOver300Devices(benchmark::State& state) {
  // The building is needed here: the choice is applied to the device elements of the current floor
  // view.
  GuideBench b(true);
  b.editor->ShowSwitchDeviceIconSizeList();
  auto* list = b.editor->guideUi.switchDeviceIconSizeListController.get();
  FloorDisplayer* view = b.controller->currentDisplayer();
  if (!list || !view) {
    state.SkipWithError("no list or floor view");
    return;
  }
  // Reported so that a run over a view with too few devices shows in the results.
  state.counters["devices"] = static_cast<double>(view->deviceElements().size());
  int k = 0;
  for (auto _ : state) {
    // Read again on each pass, so the loop does not depend on a pointer taken before the last
    // choice was applied.
    list = b.editor->guideUi.switchDeviceIconSizeListController.get();
    // Clicks items 1, 2, 3, 4 and then 1 again, so each choice differs from the one before; the
    // list must have at least five items, and item 0 is never clicked.
    list->ItemClicked(list->sizeListItems[1 + (k++ % 4)]);
    engine::MainThreadQueue::Instance().Drain();  // the choice applies at the next drain
  }
}
BENCHMARK(BM_IconSizeChoiceOver300Devices)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quill
