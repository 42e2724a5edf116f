// The list base over a recycling list of 300 rows (setting the count and refreshing; one scroll
// frame) and a theme switch over the whole toolkit gallery.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "desktop/gallery.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/clock.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_manager.h"
#include "ui/base_collection_view.h"
#include "ui/gui_manager.h"

namespace quill {
namespace {

using engine::SceneObject;

// The load is skipped when a bundle is already set, so the benchmarks of one process share one
// archive and whichever runs first pays for opening it.
void OpenArchive() {
  // The loader is handed the folder that holds the built bundle, not the bundle file itself, hence
  // parent_path().
  if (!ResourceManager::mainBundle)
    ResourceManager::LoadMainBundle(std::filesystem::path(engine::kBuiltMainBundlePath).parent_path().string());
}

// The template name here must stay equal to the one ListScene registers, as the string is the link
// between a row's data and its objects.
class BenchItem : public BaseCollectionViewItem {
 public:
  explicit BenchItem(RoundCornerEdge edge) { roundCornerEdge = edge; }
  std::string itemTemplateName() const override { return "BenchRow"; }
};

class BenchCell : public BaseCollectionViewCell {};

// Each list benchmark builds one before its timing loop, so none of this set-up is measured. The
// list's callback captures `this`, so the struct must stay where it was constructed.
struct ListScene {
  engine::ScopedManualClock clock;
  engine::Scene scene;
  BaseCollectionViewDataSource source;
  engine::RecyclingListView* list = nullptr;

  ListScene() {
    OpenArchive();
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>().FitToScreen();
    SceneObject& view = scene.CreateObject("List", &canvas);
    // At 156 a row, a view 1800 high shows about eleven and a half rows (1800 / 156), so nearly
    // all of the 300 are out of sight at one time.
    engine::UseRect(view).SetSizeDelta({1080, 1800});
    SceneObject& viewport = scene.CreateObject("Viewport", &view);
    // Corner-to-corner anchors with a zero size delta make the viewport exactly as large as the
    // list, 1080 by 1800.
    engine::UseRect(viewport).SetAnchors({0, 0}, {1, 1});
    engine::UseRect(viewport).SetSizeDelta({0, 0});
    SceneObject& content = scene.CreateObject("Content", &viewport);
    engine::UseRect(content);
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.viewport = &viewport;
    scroll.content = &content;
    list = &view.AddComponent<engine::RecyclingListView>();
    list->RegisterTemplate("BenchRow", [](engine::Scene& s, SceneObject* parent) {
      SceneObject& row = s.CreateObject("BenchRow", parent);
      engine::UseRect(row).SetSizeDelta({1080, 156});
      SceneObject& bg = s.CreateObject("Background", &row);
      auto& image = bg.AddComponent<engine::Image>();
      image.type = engine::ImageType::Sliced;
      SceneObject& label = s.CreateObject("Text", &row);
      label.AddComponent<engine::Text>().SetText("Room 12");
      auto& cell = row.AddComponent<BenchCell>();
      cell.backgroundImage = &image;
      return &row;
    });
    // Row 0 gets the top edge, row 299 the bottom one, and rows 1 to 298 none.
    for (int i = 0; i < 300; ++i)
      source.AddItem(std::make_shared<BenchItem>(i == 0 ? RoundCornerEdge::top
                                                 : i == 299 ? RoundCornerEdge::bottom
                                                            : RoundCornerEdge::none));
    // The source is read through `this` at each call, not copied; the last two arguments are not
    // needed.
    list->InitListView(source.itemCount(), [this](engine::RecyclingListView& l, int index, int, int) {
      return BaseCollectionViewDataSource::OnGetListViewItemByIndex(source, l, index);
    });
    // One frame runs here so that the work of the first step stays out of the timings.
    scene.Step(1.0f / 60);
  }
};

// A reload: the count set (scroll position reset) and the shown rows refreshed.
void BM_ListSetCountAndRefresh300(benchmark::State& state) {
  ListScene s;
  for (auto _ : state) {
    s.list->SetListItemCount(s.source.itemCount());
    s.list->RefreshAllShownItem();
  }
}
BENCHMARK(BM_ListSetCountAndRefresh300)->Unit(benchmark::kMicrosecond);

// One frame of scrolling through 300 rows: rows leave, are pooled and rebound.
void BM_ListScrollFrame300(benchmark::State& state) {
  ListScene s;
  int index = 0;
  for (auto _ : state) {
    // The index runs 1 to 279, then 0. At 279 there are still 21 rows left, 3276 high against a
    // view of 1800, so the wanted row can reach the top. One pass in 280 is the long jump back to
    // the start.
    index = (index + 1) % 280;
    s.list->MovePanelToItemIndex(index, 0);
    s.scene.Step(1.0f / 60);
  }
}
BENCHMARK(BM_ListScrollFrame300)->Unit(benchmark::kMicrosecond);

// Light to dark or back over the gallery: every themed view, popup and control recolours.
void BM_ThemeSwitchOverGallery(benchmark::State& state) {
  engine::ScopedManualClock clock;
  OpenArchive();
  engine::Scene scene;
  engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
  auto gallery = desktop::Gallery::Build(scene, false);
  // Three frames let the new gallery settle before timing starts.
  for (int i = 0; i < 3; ++i) scene.Step(1.0f / 30);
  bool dark = false;
  for (auto _ : state) {
    // Flipped before the call, so no two passes in a row ask for the same theme.
    dark = !dark;
    gallery->SetTheme(dark);
  }
}
BENCHMARK(BM_ThemeSwitchOverGallery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quill
