// A 200-row list laid out by the layout pass and hit-tested, as a settings list would be.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_system.h"

namespace engine {
namespace {

constexpr int kRows = 200;

// Each row: a background image with a button, a horizontal group of an icon and a title.
struct ListScene {
  ListScene() {
    // Set before any row is built, since the titles name no font of their own.
    UiSystem::Of(scene).defaultFont = std::make_shared<FixedAdvanceFont>();
    SceneObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>().FitToScreen();
    SceneObject& viewport = scene.CreateObject("Viewport", &canvasObject);
    RectTransform& vr = UseRect(viewport);
    vr.SetAnchors({0, 0}, {1, 1});
    vr.SetSizeDelta({0, 0});
    viewport.AddComponent<RectMask2D>();
    content = &UseRect(scene.CreateObject("Content", &viewport));
    // Anchored across the viewport's top edge with the pivot at the top, so the content grows
    // downwards as the fitter sets its height.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    auto& stack = content->gameObject().AddComponent<VerticalLayoutGroup>();
    stack.childControlWidth = stack.childControlHeight = true;
    // Rows keep their preferred height instead of sharing out spare space; the fitter below then
    // sizes the content to their sum plus spacing.
    stack.childForceExpandHeight = false;
    stack.spacing = 8;
    content->gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < kRows; ++i) {
      SceneObject& row = scene.CreateObject("Row" + std::to_string(i), &content->gameObject());
      UseRect(row);
      row.AddComponent<Image>();
      row.AddComponent<Button>();
      auto& g = row.AddComponent<HorizontalLayoutGroup>();
      // With the 108 icon, the vertical padding makes a row 24 + 108 + 24 = 156 high, as long as
      // the title is no taller.
      g.padding = {48, 48, 24, 24};
      g.spacing = 24;
      g.childControlWidth = g.childControlHeight = true;
      g.childForceExpandWidth = false;
      SceneObject& icon = scene.CreateObject("Icon", &row);
      UseRect(icon);
      // The icon takes no hits, which leaves the row's own image, the one beside the button, to
      // receive them.
      icon.AddComponent<Image>().raycastTarget = false;
      auto& e = icon.AddComponent<LayoutElement>();
      e.preferredWidthValue = e.preferredHeightValue = 108;
      SceneObject& title = scene.CreateObject("Title", &row);
      UseRect(title);
      title.AddComponent<Text>().SetText("Living room lamp " + std::to_string(i));
    }
  }
  // Declared before the scene, so the clock is in place when the scene is constructed and outlives
  // it on destruction.
  ScopedManualClock clock;
  Scene scene;
  RectTransform* content = nullptr;
};

// The same content is laid out again in every iteration with nothing changed in between; reading
// its size keeps the result in use.
void BM_LayoutList200(benchmark::State& state) {
  ListScene s;
  for (auto _ : state) {
    RebuildLayoutNow(*s.content);
    benchmark::DoNotOptimize(s.content->size());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_LayoutList200)->Unit(benchmark::kMicrosecond);

void BM_HitTestList200(benchmark::State& state) {
  ListScene s;
  // No scene step runs here, so the rows must be laid out by hand before there are positions to
  // hit.
  RebuildLayoutNow(*s.content);
  UiSystem& ui = UiSystem::Of(s.scene);
  float y = 0;
  for (auto _ : state) {
    // Moves the point down 37 at a time so that successive tests land on different places. The
    // first pass runs from 37 to 2331, later ones from 10 to 2304.
    y = y > 2300 ? 10 : y + 37;
    benchmark::DoNotOptimize(ui.Raycast({540, y}));
  }
}
BENCHMARK(BM_HitTestList200)->Unit(benchmark::kMicrosecond);

// The same 200 rows as a recycling list: a jump to a row and back (rows recycled and rebound).
void BM_RecyclingListJump200(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  SceneObject& canvasObject = scene.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>().FitToScreen();
  SceneObject& frame = scene.CreateObject("Scroll", &canvasObject);
  UseRect(frame).SetSizeDelta({1080, 2340});
  auto& scroll = frame.AddComponent<ScrollRect>();
  scroll.horizontal = false;
  SceneObject& content = scene.CreateObject("Content", &frame);
  UseRect(content);
  scroll.content = &content;
  auto& list = frame.AddComponent<RecyclingListView>();
  list.RegisterTemplate("row", [](Scene& sc, SceneObject* parent) {
    SceneObject& o = sc.CreateObject("row", parent);
    // The height equals that of a ListScene row: a 108 icon and two paddings of 24.
    UseRect(o).SetSizeDelta({0, 156});
    o.AddComponent<Image>();
    return &o;
  });
  // The template must already be registered under the same name. The callback ignores the index
  // and binds no data, so the time is that of the list's own recycling.
  list.InitListView(kRows, [](RecyclingListView& l, int, int, int) { return l.NewListViewItem("row"); });
  int target = 0;
  for (auto _ : state) {
    // Steps of 67 wrap round the 200 rows: 67, 134, 1, 68 and so on. As 67 and 200 share no
    // factor, every row is visited before one repeats, and jumps go both ways.
    target = (target + 67) % kRows;
    list.MovePanelToItemIndex(target, 0);
  }
}
BENCHMARK(BM_RecyclingListJump200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
