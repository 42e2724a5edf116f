/*
 * Drives a scroll view, and a recycling list on top of it, with scripted drags, frames and direct
 * jumps. The base fixture builds a frame, a masked viewport and tall content; the list fixture
 * adds a list to the same scroll object and registers two row templates. A drag moves the content,
 * the content's position decides which rows exist, and the bind callback fills them. Counters tell
 * objects built, first-time set-ups and binds apart, which is how reuse is proved. Inertia and
 * spring-back need frames to run after the finger lifts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

// A scroll view at screen (540, 1170), viewport 400 x 1000, content 400 x 3000 anchored at the top.
class ScrollTest : public WidgetsTest {
 protected:
  ScrollTest() {
    Image& frame = ImageAt("Scroll", {540, 1170}, {400, 1000});
    scroll = &frame.gameObject().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform& viewport = Ui("Viewport", &frame.gameObject());
    viewport.SetAnchors({0, 0}, {1, 1});
    viewport.SetSizeDelta({0, 0});
    viewport.gameObject().AddComponent<RectMask2D>();
    content = &Ui("Content", &viewport.gameObject(), {0, 3000});
    // Hung from the viewport's top edge with the pivot on top, so the anchored y is the distance
    // scrolled: 0 shows the top and 3000 - 1000 = 2000 the bottom.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->viewport = &viewport.gameObject();
    scroll->content = &content->gameObject();
  }
  // Presses at `from` and reaches `to` in equal moves with a frame after each, so the scroll view
  // sees movement over time. The finger stays down at the end: the caller lifts it with PointerUp,
  // which lets a test look at the content while it is still held.
  void Drag(Vector2 from, Vector2 to, int steps = 4) {
    ui.PointerDown(0, from);
    for (int i = 1; i <= steps; ++i) {
      // The cast keeps the division in floats; the last step has a fraction of 1 and lands on
      // `to`.
      ui.PointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
      Frame();
    }
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollTest, DragMovesContentInertiaCarriesOnAndElasticEndsSpringBack) {
  Drag({540, 1000}, {540, 1400});
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
  // Vertical position 1 is the top and 0 the bottom, so 400 of 2000 scrolled gives 0.8.
  EXPECT_NEAR(scroll->normalizedPosition().y, 1 - 400.0f / 2000, 1e-4f);
  ui.PointerUp(0, {540, 1400});
  EXPECT_GT(scroll->velocity().y, 0);
  for (int i = 0; i < 10; ++i) Frame();
  const float coasted = content->anchoredPosition().y;
  EXPECT_GT(coasted, 400);
  // Ten seconds of frames: the velocity must reach exactly zero, not just become small.
  for (int i = 0; i < 600; ++i) Frame();
  EXPECT_EQ(scroll->velocity(), Vector2{});

  // Past the top, the drag is damped and the content springs back once released.
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  Drag({540, 1400}, {540, 1000});
  const float pulled = content->anchoredPosition().y;
  // The finger went 400 down, but past the end the content follows only part of the way.
  EXPECT_LT(pulled, 0);
  EXPECT_GT(pulled, -400);
  ui.PointerUp(0, {540, 1000});
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
}

// A row that takes horizontal drags itself and hands vertical ones to the scroll view.
class SwipeRow : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  int ownDrags = 0;
  void OnBeginDrag(PointerEventData& d) override {
    const Vector2 move = d.position - d.pressPosition;
    // Compares the whole move since the press. A tie stays with the row, since only a strictly
    // larger vertical part is handed on.
    if (std::fabs(move.y) > std::fabs(move.x)) {
      HandDragToParent(d, gameObject());
      return;
    }
    // The start of a drag counts as well as its moves, so 0 means the row kept no part of it.
    ++ownDrags;
  }
  void OnDrag(PointerEventData&) override { ++ownDrags; }
  void OnEndDrag(PointerEventData&) override {}
};

TEST_F(ScrollTest, ChildHandsVerticalDragsToTheScrollViewAndButtonsLoseTheirClick) {
  Image& row = ImageAt("Row", {0, 0}, {400, 150}, &content->gameObject());
  row.rectTransform().SetAnchors({0, 1}, {1, 1});
  row.rectTransform().SetPivot({0.5f, 1});
  row.rectTransform().SetSizeDelta({0, 150});
  // Replaces the position ImageAt worked out for the canvas centre. The row now covers screen y
  // 1520 to 1670, the top 150 of the viewport, and the press at 1600 falls inside it.
  row.rectTransform().SetAnchoredPosition({0, 0});
  auto& swipe = row.gameObject().AddComponent<SwipeRow>();
  const Vector2 onRow{540, 1600};
  // Stops here if something else is hit, because the drags below would then test the wrong object.
  ASSERT_EQ(ui.Raycast(onRow), &row);

  Drag(onRow, onRow + Vector2{100, 0});
  ui.PointerUp(0, onRow + Vector2{100, 0});
  EXPECT_GT(swipe.ownDrags, 0);
  EXPECT_EQ(content->anchoredPosition().y, 0);

  // Cleared because the sideways drag has already counted; it must stay 0 through the vertical
  // ones.
  swipe.ownDrags = 0;
  Drag(onRow, onRow - Vector2{0, 200});  // dragging up shows lower rows... of an already top content
  Drag(onRow - Vector2{0, 200}, onRow + Vector2{0, 300});
  ui.PointerUp(0, onRow + Vector2{0, 300});
  EXPECT_EQ(swipe.ownDrags, 0);
  EXPECT_GT(content->anchoredPosition().y, 0);
}

// ---- Recycling list ----------------------------------------------------------------------------

class ListTest : public ScrollTest {
 protected:
  ListTest() {
    list = &scroll->gameObject().AddComponent<RecyclingListView>();
    for (const char* name : {"even_row", "odd_row"}) {
      const float height = std::string(name) == "even_row" ? 100 : 150;
      // The list keeps this builder and calls it after the loop has ended, so name and height are
      // captured by value. Each call makes a new object and counts it, while a row taken from a
      // pool leaves `built` as it was.
      list->RegisterTemplate(name, [this, name, height](Scene& s, SceneObject* parent) {
        SceneObject& o = s.CreateObject(name, parent);
        UseRect(o).SetSizeDelta({0, height});
        o.AddComponent<Image>();
        ++built[name];
        return &o;
      });
    }
  }
  void Init(int count) {
    list->InitListView(count, [this](RecyclingListView& l, int index, int, int) {
      ListItem* item = l.NewListViewItem(index % 2 == 0 ? "even_row" : "odd_row");
      // Returns the null item itself: the lambda's return type is deduced, and a bare nullptr
      // would not match the ListItem* returned below.
      if (!item) return item;
      // The flag stays with the row when it is recycled, so `inits` goes up once per object and
      // `binds` on each call that gets a row.
      if (!item->initHandlerCalled) {
        item->initHandlerCalled = true;
        ++inits;
      }
      // Stored as an int, and std::any_cast must ask for exactly that type.
      item->userData = index;
      ++binds;
      return item;
    });
  }
  RecyclingListView* list = nullptr;
  std::map<std::string, int> built;
  int inits = 0, binds = 0;
};

TEST_F(ListTest, OnlyRowsNearTheViewExistAndPoolsArePerTemplate) {
  Init(200);  // 100 x 100 + 100 x 150 = 25000 high
  EXPECT_EQ(content->size().y, 25000);
  // The view (1000) plus the create distance (200): rows 0..9 reach 1250.
  ASSERT_EQ(list->shownItems().size(), 10u);
  EXPECT_EQ(list->ShownItemOf(3)->templateName(), "odd_row");
  EXPECT_EQ(InParent(list->ShownItemOf(3)->rectTransform()).yMax(), -350);  // 100 + 150 + 100 below the top
  EXPECT_EQ(inits, 10);

  list->MovePanelToItemIndex(150, 0);
  EXPECT_EQ(list->currentFirstRow(), 150);
  EXPECT_EQ(list->currentFirstRowOffset(), 0);
  // 150 rows are 75 pairs of 100 + 150, so 75 * 250 = 18750 lies above row 150.
  EXPECT_EQ(content->anchoredPosition().y, 150 * 125);
  EXPECT_EQ(list->ShownItemOf(0), nullptr);
  EXPECT_NE(list->ShownItemOf(150), nullptr);
  EXPECT_EQ(std::any_cast<int>(list->ShownItemOf(151)->userData), 151);
  // The far rows went back to their pools and came out again: no new objects for the jump.
  EXPECT_LE(built["even_row"] + built["odd_row"], 20);
  EXPECT_EQ(inits, built["even_row"] + built["odd_row"]);

  list->MovePanelToItemIndex(199, 0);  // the end clamps: the last rows fill the view
  EXPECT_EQ(content->anchoredPosition().y, 25000 - 1000);
  // 192 rows are 96 pairs, or 24000, so row 192 starts exactly at the clamped position.
  EXPECT_EQ(list->currentFirstRow(), 192);

  const int bindsBefore = binds;
  list->RefreshAllShownItem();
  EXPECT_EQ(binds - bindsBefore, static_cast<int>(list->shownItems().size()));

  list->SetListItemCount(3);
  EXPECT_EQ(content->anchoredPosition().y, 0);
  EXPECT_EQ(list->shownItems().size(), 3u);
  // 100 + 150 + 100 is shorter than the view, so the position above falls back to 0.
  EXPECT_EQ(content->size().y, 350);
  EXPECT_GT(list->pooledCount("even_row") + list->pooledCount("odd_row"), 0);
  list->MovePanelToItemIndex(7);  // out of range: ignored
  EXPECT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ListTest, ScrollingRecyclesAndUnknownTemplatesAreSkipped) {
  Init(200);
  Drag({540, 800}, {540, 1600});
  ui.PointerUp(0, {540, 1600});
  // Ends the inertia from the release before the next frame, which would otherwise carry the
  // content beyond 800.
  scroll->StopMovement();
  Frame();
  EXPECT_EQ(list->currentFirstRow(), 6);  // 800 scrolled: rows 0..5 take 750
  EXPECT_FLOAT_EQ(list->currentFirstRowOffset(), 50);
  for (ListItem* item : list->shownItems()) EXPECT_TRUE(item->gameObject().activeSelf());

  int errors = 0;
  scene.AddLogHook([&](std::string_view, std::string_view, LogType type) { errors += type == LogType::Error; });
  // A second InitListView replaces both count and callback. Each of the two rows asks for an
  // unregistered name, logs an error and is left out, so the content has no height.
  list->InitListView(2, [](RecyclingListView& l, int, int, int) { return l.NewListViewItem("no_such_row"); });
  EXPECT_TRUE(list->shownItems().empty());
  EXPECT_GE(errors, 2);
  EXPECT_EQ(content->size().y, 0);
}

TEST_F(ListTest, GridPlacesCellsInColumnsAndLinesAsTallAsTheirTallestCell) {
  // Set before Init, so the first layout is already a grid.
  list->columns = 4;
  Init(10);  // lines: cells 0..3, 4..7, 8..9; every line has an odd (150) cell
  EXPECT_EQ(content->size().y, 450);
  // Cell 5 is dereferenced next, so the test must stop if it is not shown.
  ASSERT_EQ(list->shownItems().size(), 10u);
  const Rect cell5 = InParent(list->ShownItemOf(5)->rectTransform());
  EXPECT_EQ(cell5.xMin(), -200 + 100);  // column 1 of 4 across 400
  // Cell 5 is on the second line, below one line of 150.
  EXPECT_EQ(cell5.yMax(), -150);
  list->MovePanelToItemIndex(9);
  EXPECT_EQ(list->currentFirstRow(), 0);  // everything fits: nothing to scroll
}

}  // namespace
}  // namespace engine::testing_widgets
