// Layout helpers: the nested fitter's modes and limits and what marks it dirty, the create-floor
// entry's icon fit (zero sizes skipped), drag-to-reorder (threshold, order, refused begin), the
// floor delete menu and the simple alert.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/template_registry.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "ui/create_floor_entry_button.h"
#include "ui/drag_to_reorder_controller.h"
#include "ui/editor_simple_alert.h"
#include "ui/nested_content_size_fitter.h"
#include "ui/support/toolkit_fixture.h"
#include "ui/switch_floor_delete_popup_menu.h"
#include "ui/ui_rect_extensions.h"

namespace quill::testing {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Fit = NestedContentSizeFitter::FitMode;

class LayoutHelpersTest : public ToolkitTest {};

TEST_F(LayoutHelpersTest, NestedFitterModesAndLimits) {
  struct Case {
    const char* name;
    // Kept as an int so that a value outside the named modes, such as 7, can be cast in.
    int mode;
    // In limited mode the width is the preferred width plus the allowance, raised to the min
    // limit, then cut to the limit unless that is 0. For limit 160 and allowance 20: 150 + 20 =
    // 170, cut to 160. For limit 100 and min limit 300: 150 is raised to 300, then cut to 100. The
    // cut comes last, which is why the smaller limit wins.
    float limit, minLimit, allowance;
    float expected;
  };
  // The reference: min width 40, preferred width 150.
  const Case cases[] = {
      {"preferred", 2, 200, 0, 0, 150},
      {"min", 1, 200, 0, 0, 40},
      {"limited under the limit", 3, 200, 0, 20, 170},
      {"limited capped", 3, 160, 0, 20, 160},
      {"limit 0 never caps", 3, 0, 0, 400, 550},
      {"min limit wins over preferred + allowance", 3, 900, 300, 20, 300},
      {"a limit below the min limit wins", 3, 100, 300, 0, 100},
      {"modes above 3 act as limited", 7, 160, 0, 20, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& title = Ui("Title", nullptr, {10, 60}).gameObject();
    SceneObject& label = Ui("Label", &title).gameObject();
    auto& element = label.AddComponent<engine::LayoutElement>();
    element.minWidthValue = 40;
    element.preferredWidthValue = 150;
    auto& fitter = title.AddComponent<NestedContentSizeFitter>();
    // The fitter resizes the title it sits on but measures the label, whose layout element
    // supplies the widths 40 and 150.
    fitter.m_ReferenceTransform = &label;
    fitter.m_HorizontalLimit = c.limit;
    fitter.m_HorizontalMinLimit = c.minLimit;
    fitter.m_HorizontalAllowance = c.allowance;
    fitter.SetHorizontalFit(static_cast<Fit>(c.mode));
    Frame();
    EXPECT_FLOAT_EQ(engine::AsRect(title)->size().x, c.expected);
    EXPECT_FLOAT_EQ(engine::AsRect(title)->size().y, 60);  // vertical: unconstrained
    engine::DestroyUniversal(&title);
    Frame();
  }
}

TEST_F(LayoutHelpersTest, NestedFitterMarksItselfDirtyOnlyForWatchedChanges) {
  SceneObject& title = Ui("Title", nullptr, {10, 60}).gameObject();
  engine::RectTransform& label = Ui("Label", &title, {120, 40});
  auto& fitter = title.AddComponent<NestedContentSizeFitter>();
  fitter.m_ReferenceTransform = &label.gameObject();
  fitter.SetHorizontalFit(Fit::PreferredSize);
  // Lets the first layout finish, so that the count read next holds no marks left over from the
  // setup.
  Frame();
  int before = fitter.dirtyCount();
  fitter.SetHorizontalFit(Fit::PreferredSize);  // the current value
  EXPECT_EQ(fitter.dirtyCount(), before);
  label.SetSizeDelta({120, 90});  // only the height: not watched
  Frame();
  EXPECT_EQ(fitter.dirtyCount(), before);
  label.SetSizeDelta({180, 90});
  // The new width of the reference is noticed while the frame runs; nothing tells the fitter
  // directly.
  Frame();
  EXPECT_GT(fitter.dirtyCount(), before);
  // Inactive: no marks.
  title.SetActive(false);
  // Read again after hiding, so that whatever hiding itself does to the count is left out.
  before = fitter.dirtyCount();
  // This is a real change of value, unlike the repeated call above, and still leaves no mark while
  // the object is inactive.
  fitter.SetVerticalFit(Fit::MinSize);
  EXPECT_EQ(fitter.dirtyCount(), before);
  // Owners may lay out one axis directly (the shrinking title changes its limit).
  title.SetActive(true);
  fitter.SetHorizontalFit(Fit::LimitedPreferredSize);
  fitter.m_HorizontalLimit = 126;
  label.gameObject().AddComponent<engine::LayoutElement>().preferredWidthValue = 300;
  // Takes effect at once, with no frame in between: the preferred 300 is cut to the limit of 126.
  fitter.SetLayoutHorizontal();
  EXPECT_FLOAT_EQ(engine::AsRect(title)->size().x, 126);
}

TEST_F(LayoutHelpersTest, CreateFloorEntryIconFitsItsParent) {
  struct Case {
    const char* name;
    Vector2 entry;
    // The icon keeps its proportions and is scaled from 144 x 108 by the smaller of entry width /
    // 144 and entry height / 108. For 72 x 108 the ratios are 0.5 and 1, giving 72 x 54. For 1000
    // x 108 the height's ratio of 1 decides.
    Vector2 icon;
  };
  // The template: a 480 x 360 entry with a 144 x 108 icon; the icon's parent is the entry.
  const Case cases[] = {
      {"twice the size doubles the icon", {288, 216}, {288, 216}},
      {"the template height and half the width halves it", {72, 108}, {72, 54}},
      {"wider than tall: fits the height", {1000, 108}, {144, 108}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* entry = InstantiateTemplate(ResourceGetter::CreateFloorEntryButton().Load(), scene, &canvasObject);
    ASSERT_NE(entry, nullptr);
    auto* button = entry->GetComponent<CreateFloorEntryButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->initMainIconSize, (Vector2{144, 108}));
    // Resized from the template size to the case's: first to 144 x 108, then to the case.
    UiRectExtensions::SetSize(*engine::AsRect(*entry), {144, 108});
    // The icon is read right after this call, without a frame, so it has to be refitted as part of
    // the resize. The expected sizes depend on the starting icon size and the last entry size
    // alone.
    UiRectExtensions::SetSize(*engine::AsRect(*entry), c.entry);
    EXPECT_EQ(engine::AsRect(*button->mainIconImage)->size(), c.icon);
    engine::DestroyUniversal(entry);
  }
  // A zero-size entry (the first layout) keeps the icon as it was: no infinity, no NaN.
  SceneObject* entry = InstantiateTemplate(ResourceGetter::CreateFloorEntryButton().Load(), scene, &canvasObject);
  auto* button = entry->GetComponent<CreateFloorEntryButton>();
  // One zero side is enough to skip the fit, even though the height of 300 is usable.
  engine::AsRect(*entry)->SetSizeDelta({0, 300});
  const Vector2 icon = engine::AsRect(*button->mainIconImage)->size();
  EXPECT_EQ(icon, (Vector2{144, 108}));
  // A zero template size is skipped the same way.
  button->initMainIconSize = {0, 0};
  engine::AsRect(*entry)->SetSizeDelta({400, 300});
  EXPECT_FALSE(std::isnan(engine::AsRect(*button->mainIconImage)->size().x));
  EXPECT_EQ(engine::AsRect(*button->mainIconImage)->size(), (Vector2{144, 108}));
}

class ReorderTest : public ToolkitTest {
 protected:
  // Four 100-high rows at world y 1500, 1400, 1300, 1200 (top to bottom), each with the controller.
  ReorderTest() {
    content = &Ui("Content", nullptr, {600, 400}).gameObject();
    for (int i = 0; i < 4; ++i) {
      engine::RectTransform& r = Ui("Row" + std::to_string(i), content, {600, 100});
      // Placed by world position, because the pointer positions in these tests are compared with
      // it directly.
      r.SetPosition({540, 1500.0f - 100.0f * static_cast<float>(i), 0});
      rows.push_back(&r);
      auto& drag = r.gameObject().AddComponent<DragToReorderController>();
      drag.onDragToReorderBegin.Add([this] { ++begins; });
      drag.onDragToReorderCompletion.Add([this](const std::vector<engine::RectTransform*>& sorted) {
        ++completions;
        order.clear();
        // Names are copied out, so a test can compare the order without touching the rows again.
        for (auto* s : sorted) order.push_back(s->gameObject().name());
      });
    }
  }
  // Builds a pointer event at the rows' x, so only y varies. The pointer id keeps its default,
  // which makes every event from here the same finger unless a test changes it.
  static engine::PointerEventData At(float y, int clicks = 1) {
    engine::PointerEventData d;
    d.position = {540, y};
    d.clickCount = clicks;
    return d;
  }
  DragToReorderController& DragOf(int row) { return *rows[row]->gameObject().GetComponent<DragToReorderController>(); }

  SceneObject* content = nullptr;
  std::vector<engine::RectTransform*> rows;
  int begins = 0, completions = 0;
  std::vector<std::string> order;
};

TEST_F(ReorderTest, RowFollowsThePointerAndNeighboursFillTheGap) {
  DragToReorderController& drag = DragOf(0);
  auto begin = At(1500);
  drag.OnBeginDrag(begin);
  EXPECT_EQ(begins, 1);
  // The last sibling is drawn last. Sibling order therefore says nothing about the rows' order
  // during a drag; positions do.
  EXPECT_EQ(rows[0]->gameObject().GetSiblingIndex(), 3);  // drawn above the others
  // 79 units down: the next row is 21 away, more than a fifth of the height (20): it stays.
  auto move = At(1421);
  drag.OnDrag(move);
  EXPECT_FLOAT_EQ(rows[0]->position().y, 1421);
  EXPECT_FLOAT_EQ(rows[1]->position().y, 1400);
  // 80.5 down: 19.5 away, cut to 19: it moves up into the gap.
  move = At(1419.5f);
  drag.OnDrag(move);
  EXPECT_FLOAT_EQ(rows[0]->position().y, 1419.5f);
  EXPECT_FLOAT_EQ(rows[1]->position().y, 1500);
  // On to the third row.
  move = At(1305);
  // Five units from the third row at 1300, well inside the 20 allowed. That row moves up to 1400,
  // where the gap was, and leaves the gap at 1300.
  drag.OnDrag(move);
  EXPECT_FLOAT_EQ(rows[2]->position().y, 1400);
  auto end = At(1305);
  drag.OnEndDrag(end);
  EXPECT_FLOAT_EQ(rows[0]->position().y, 1300);  // dropped into the gap
  EXPECT_EQ(completions, 1);
  // Sorted by final height: Row3 at 1200, Row0 at 1300, Row2 at 1400 and Row1 at 1500. A caller
  // that wants the order from top to bottom has to reverse it.
  EXPECT_EQ(order, (std::vector<std::string>{"Row3", "Row0", "Row2", "Row1"}));  // lowest first
}

TEST_F(ReorderTest, InactiveRowsNeitherMoveNorCount) {
  rows[1]->gameObject().SetActive(false);
  DragToReorderController& drag = DragOf(0);
  auto begin = At(1500);
  drag.OnBeginDrag(begin);
  // Exactly on the hidden row's place, where an active row would have given way.
  auto move = At(1400);
  drag.OnDrag(move);
  EXPECT_FLOAT_EQ(rows[1]->position().y, 1400);
  drag.OnEndDrag(move);
  // The hidden row is missing from the reported order, so a caller gets three entries for four
  // children.
  EXPECT_EQ(order, (std::vector<std::string>{"Row3", "Row2", "Row0"}));
}

TEST_F(ReorderTest, DragAfterARefusedBeginIsIgnored) {
  DragToReorderController& drag = DragOf(1);
  auto second = At(1400, 2);  // a press counted as a second click
  drag.OnBeginDrag(second);
  EXPECT_EQ(begins, 0);
  auto move = At(1200, 2);
  // Events can still arrive after a begin was refused. They must move no row and report no
  // completion, as no drag was ever started.
  drag.OnDrag(move);
  drag.OnEndDrag(move);
  EXPECT_EQ(completions, 0);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rows[i]->position().y, 1500.0f - 100.0f * static_cast<float>(i));
  EXPECT_FALSE(drag.dragging());

  // Through the UI layer: a real drag of one click works; the same gesture as a double click does not.
  rows[3]->gameObject().AddComponent<engine::Image>();
  ui.PointerDown(0, {540, 1200});
  ui.PointerMove(0, {540, 1240});
  ui.PointerMove(0, {540, 1290});
  ui.PointerUp(0, {540, 1290});
  EXPECT_EQ(completions, 1);
}

TEST_F(ReorderTest, ASecondFingerNeitherRestartsNorMovesNorEndsTheDrag) {
  DragToReorderController& drag = DragOf(0);
  auto first = At(1500);
  drag.OnBeginDrag(first);
  auto other = At(1250);
  // Differs from the default id of the first event, so this counts as another finger. The drag
  // belongs to the pointer that began it.
  other.pointerId = 1;
  drag.OnBeginDrag(other);
  drag.OnDrag(other);
  drag.OnEndDrag(other);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(rows[0]->position().y, 1500);
  EXPECT_TRUE(drag.dragging());
  // The first finger carries on as if nothing had happened: at 1400 it takes Row1's place, Row1
  // moves up to 1500 and the drop completes normally.
  auto move = At(1400);
  drag.OnDrag(move);
  drag.OnEndDrag(move);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"Row3", "Row2", "Row0", "Row1"}));
}

TEST_F(ReorderTest, ARowHiddenMidDragDropsTheDragAndTakesANewOne) {
  DragToReorderController& drag = DragOf(0);
  auto begin = At(1500);
  drag.OnBeginDrag(begin);
  // No end event follows, so hiding the row is the only sign that the drag is over. If the
  // controller kept its dragging state, the row would refuse the next begin.
  rows[0]->gameObject().SetActive(false);  // the list recycled the row
  Frame();
  EXPECT_FALSE(drag.dragging());
  rows[0]->gameObject().SetActive(true);
  Frame();
  auto again = At(1500);
  drag.OnBeginDrag(again);
  // The same finger begins again without ever having ended, and the begin is accepted as a new
  // drag.
  EXPECT_EQ(begins, 2);
  EXPECT_TRUE(drag.dragging());
}

// Stands in for a real cell: it counts the delete requests and removes nothing, so one cell can
// serve both menus below.
class FakeFloorCell : public engine::Component, public ISwitchFloorCell {
 public:
  void Delete() override { ++deletes; }
  int deletes = 0;
};

TEST_F(LayoutHelpersTest, FloorDeleteMenuDeletesOrCloses) {
  auto& cell = Ui("Cell").gameObject().AddComponent<FakeFloorCell>();
  SceneObject* menu = InstantiateTemplate(ResourceGetter::SwitchFloorDeletePopup().Load(), scene, &canvasObject);
  ASSERT_NE(menu, nullptr);
  auto* popup = menu->GetComponent<SwitchFloorDeletePopupMenu>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->ContentView.get(), nullptr);
  popup->FloorCell = &cell;
  // The raw pointer must not be used once the menu is destroyed; the Ref turns false at that point
  // and can be tested.
  engine::Ref<SceneObject> ref(menu);
  menu->FindDescendant("DeleteButton")->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(cell.deletes, 1);
  Frame();
  EXPECT_FALSE(ref);

  menu = InstantiateTemplate(ResourceGetter::SwitchFloorDeletePopup().Load(), scene, &canvasObject);
  // Pointed at the second menu, so the check below is about this one and not the menu already
  // gone.
  ref = menu;
  menu->GetComponent<SwitchFloorDeletePopupMenu>()->FloorCell = &cell;
  menu->FindDescendant("OutsideCatcher")->GetComponent<engine::Button>()->Press();
  Frame();
  EXPECT_FALSE(ref);
  // Still 1 from the first menu: a press outside closes the menu without a delete.
  EXPECT_EQ(cell.deletes, 1);
}

TEST_F(LayoutHelpersTest, SimpleAlertShowsTheGivenButtonsAndClosesOnAClick) {
  int confirmed = 0;
  EditorSimpleAlert* alert = ShowEditorSimpleAlert(
      scene, "设备离线是否移除设备？<b>x</b>",
      {SimpleAlertButton{"Confirm", engine::Color{1, 0, 0, 1}, [&] { ++confirmed; }}});
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->isShowing());
  EXPECT_EQ(alert->gameObject().parent(), nullptr);  // at the scene root
  EXPECT_EQ(alert->messageText->text(), "设备离线是否移除设备？<b>x</b>");
  // With rich text off, the tags in the message are shown as plain characters, so text from
  // outside cannot change the formatting.
  EXPECT_FALSE(alert->messageText->richText);
  // The alert has two fixed button slots. One button was given, so the first is filled and the
  // second is hidden, not removed.
  ASSERT_EQ(alert->buttons.size(), 2u);
  EXPECT_TRUE(alert->buttons[0]->gameObject().activeSelf());
  EXPECT_FALSE(alert->buttons[1]->gameObject().activeSelf());
  auto* title = alert->buttons[0]->gameObject().GetComponentInChildren<engine::Text>(true);
  EXPECT_EQ(title->text(), "Confirm");
  EXPECT_EQ(title->color(), (engine::Color{1, 0, 0, 1}));
  Frame();
  engine::Ref<EditorSimpleAlert> ref(alert);
  // The press runs the given callback at once and marks the alert for destruction. The alert is
  // gone only after the next frame, which is why the Ref was taken before the press.
  alert->buttons[0]->Press();
  EXPECT_EQ(confirmed, 1);
  Frame();
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace quill::testing
