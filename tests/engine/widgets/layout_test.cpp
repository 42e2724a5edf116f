/*
 * Builds small trees of layout groups, fitters and texts, runs the layout and compares the sizes
 * and places with sums worked out by hand. RebuildLayoutNow lays a tree out at once, while changes
 * to a widget otherwise wait for the layout pass of the next Frame. Expected rectangles are
 * relative to the centre of the parent, with y pointing up, so half the parent's size comes into
 * most of them. Text is measured at 10 units a character and 26 a line for size 20.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/widgets/layout.h"
#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

class LayoutTest : public WidgetsTest {
 protected:
  // A child with fixed preferred sizes.
  RectTransform& Box(const std::string& name, RectTransform& parent, float w, float h) {
    RectTransform& r = Ui(name, &parent.gameObject());
    auto& e = r.gameObject().AddComponent<LayoutElement>();
    e.preferredWidthValue = w;
    e.preferredHeightValue = h;
    return r;
  }
  Text& Label(const std::string& name, RectTransform& parent, const std::string& text, int size = 20) {
    RectTransform& r = Ui(name, &parent.gameObject());
    auto& t = r.gameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    return t;
  }
};

TEST_F(LayoutTest, VerticalStackWithPaddingSpacingAndFitter) {
  RectTransform& list = Ui("List", nullptr, {200, 10});
  auto& group = list.gameObject().AddComponent<VerticalLayoutGroup>();
  // The first two numbers are the sides and the last two the top and bottom.
  group.padding = {5, 5, 10, 10};
  group.spacing = 4;
  // The group sets the children's sizes itself, so the preferred height given to Box takes effect.
  // The preferred width of 0 does not, since the children are stretched over the width.
  group.childControlWidth = group.childControlHeight = true;
  group.childForceExpandHeight = false;
  list.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  RectTransform& a = Box("A", list, 0, 50);
  RectTransform& b = Box("B", list, 0, 30);

  RebuildLayoutNow(a);  // climbs to the list

  // The height is 10 + 50 + 4 + 30 + 10 = 104, set by the fitter; the width has no fit and stays
  // 200.
  EXPECT_EQ(list.size(), (Vector2{200, 104}));
  // The top of the list is at 52. Less 10 of padding, A runs from 42 down to -8, and B starts 4
  // lower at -12. The width is 200 - 2 * 5 = 190.
  EXPECT_EQ(InParent(a), (Rect::MinMaxRect(-95, -8, 95, 42)));
  EXPECT_EQ(InParent(b), (Rect::MinMaxRect(-95, -42, 95, -12)));
}

TEST_F(LayoutTest, NestedRowInStackSizesFromTextsAndImages) {
  RectTransform& outer = Ui("Outer");
  auto& stack = outer.gameObject().AddComponent<VerticalLayoutGroup>();
  stack.childControlWidth = stack.childControlHeight = true;
  // Without expansion the children keep their preferred sizes, so a text's measured width can be
  // checked directly.
  stack.childForceExpandWidth = stack.childForceExpandHeight = false;
  auto& fit = outer.gameObject().AddComponent<ContentSizeFitter>();
  fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;

  RectTransform& row = Ui("Row", &outer.gameObject());
  auto& rowGroup = row.gameObject().AddComponent<HorizontalLayoutGroup>();
  rowGroup.spacing = 8;
  rowGroup.childControlWidth = rowGroup.childControlHeight = true;
  rowGroup.childForceExpandWidth = rowGroup.childForceExpandHeight = false;
  rowGroup.childAlignment = TextAnchor::MiddleLeft;
  RectTransform& icon = Box("Icon", row, 40, 40);
  Text& title = Label("Title", row, "hello world");  // 11 x 10 wide, 26 high
  Text& caption = Label("Caption", outer, "abc");

  RebuildLayoutNow(outer);

  // The row is 40 + 8 + 110 = 158 wide and as high as the icon, 40. The caption adds 26 to the
  // height and, being narrower, nothing to the width.
  EXPECT_EQ(outer.size(), (Vector2{158, 66}));
  EXPECT_EQ(row.size(), (Vector2{158, 40}));
  EXPECT_EQ(icon.size(), (Vector2{40, 40}));
  EXPECT_EQ(title.rectTransform().size(), (Vector2{110, 26}));
  // The left edge of the row is at -79; the icon and the gap take 48.
  EXPECT_EQ(InParent(title.rectTransform()).xMin(), -79 + 48);
  // Middle alignment centres the shorter text in the row.
  EXPECT_EQ(InParent(title.rectTransform()).center().y, InParent(icon).center().y);
  EXPECT_EQ(caption.rectTransform().size(), (Vector2{30, 26}));

  // A longer title re-lays the whole tree in the frame's layout pass, not before.
  title.SetText("hello world!!");
  EXPECT_EQ(outer.size().x, 158);
  Frame();
  // Two more characters add 20 to the title, and the change passes through the row to the outer
  // stack.
  EXPECT_EQ(outer.size().x, 178);
}

TEST_F(LayoutTest, WrappedTextFitsItsHeight) {
  Text& t = Label("T", root(), "aaaa bbbb cccc");
  t.rectTransform().SetSizeDelta({100, 10});
  t.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  RebuildLayoutNow(t.rectTransform());
  // The text is 14 characters, 140 units, in a width of 100. It breaks into two lines of 26, and
  // the width is kept because the fitter acts on the height alone.
  EXPECT_EQ(t.rectTransform().size(), (Vector2{100, 52}));
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
}

TEST_F(LayoutTest, GridAndFlowPlaceCells) {
  RectTransform& grid = Ui("Grid");
  auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
  g.cellSize = {100, 50};
  g.spacing = {10, 10};
  g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g.constraintCount = 2;
  auto& fit = grid.gameObject().AddComponent<ContentSizeFitter>();
  fit.horizontalFit = fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(&Ui("Cell" + std::to_string(i), &grid.gameObject()));
  RebuildLayoutNow(grid);
  // Five cells in two columns make three rows: 2 * 100 + 10 = 210 wide and 3 * 50 + 2 * 10 = 170
  // high.
  EXPECT_EQ(grid.size(), (Vector2{210, 170}));
  // Column 1 starts at -105 + 110 = 5, and row 1 has its top at 85 - 60 = 25.
  EXPECT_EQ(InParent(*cells[3]), (Rect::MinMaxRect(5, -25, 105, 25)));  // column 1, row 1
  EXPECT_EQ(InParent(*cells[4]), (Rect::MinMaxRect(-105, -85, -5, -35)));  // column 0, row 2

  RectTransform& flow = Ui("Flow", nullptr, {100, 10});
  auto& f = flow.gameObject().AddComponent<FlowLayoutGroup>();
  f.spacing = 10;
  f.lineSpacing = 5;
  flow.gameObject().AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  RectTransform& c0 = Box("F0", flow, 40, 20);
  RectTransform& c1 = Box("F1", flow, 40, 20);
  RectTransform& c2 = Box("F2", flow, 40, 20);
  RebuildLayoutNow(flow);
  // Two boxes take 40 + 10 + 40 = 90 of the 100 width and a third would need 140, so it wraps. Two
  // lines of 20 and a gap of 5 make 45.
  EXPECT_EQ(flow.size().y, 45);
  EXPECT_EQ(InParent(c0), (Rect::MinMaxRect(-50, 2.5f, -10, 22.5f)));
  EXPECT_EQ(InParent(c1), (Rect::MinMaxRect(0, 2.5f, 40, 22.5f)));
  EXPECT_EQ(InParent(c2), (Rect::MinMaxRect(-50, -22.5f, -10, -2.5f)));  // wrapped to the next line
}

// Records the order the layout pass calls self-controllers in.
class Recorder : public Component, public ILayoutSelfController {
 public:
  // Keeps a reference, so the recorders on parent and child write to one list and their order can
  // be compared.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void SetLayoutHorizontal() override { log_.push_back(gameObject().name() + " H"); }
  void SetLayoutVertical() override { log_.push_back(gameObject().name() + " V"); }

 private:
  std::vector<std::string>& log_;
};

TEST_F(LayoutTest, SelfControllersRunHorizontalThenVerticalTopDownAndIgnoredChildrenStay) {
  std::vector<std::string> log;
  RectTransform& parent = Ui("Parent", nullptr, {300, 300});
  auto& group = parent.gameObject().AddComponent<VerticalLayoutGroup>();
  group.childControlHeight = true;
  parent.gameObject().AddComponent<Recorder>(log);
  RectTransform& child = Box("Child", parent, 10, 10);
  child.gameObject().AddComponent<Recorder>(log);
  RectTransform& shadow = Ui("Shadow", &parent.gameObject(), {77, 77});
  // An ignored child is neither moved nor resized and takes no share of the space.
  shadow.gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
  shadow.SetAnchoredPosition({3, 4});

  RebuildLayoutNow(child);

  // The whole tree is done horizontally before any of it is done vertically, because a height can
  // depend on the final width, as with wrapped text. Parents come first, so a child already has
  // the size its parent gave it. Starting from the child still lays out the parent.
  EXPECT_EQ(log, (std::vector<std::string>{"Parent H", "Child H", "Parent V", "Child V"}));
  EXPECT_EQ(shadow.anchoredPosition(), (Vector2{3, 4}));
  EXPECT_EQ(shadow.size(), (Vector2{77, 77}));
  EXPECT_EQ(child.size().y, 300);  // the only laid-out child takes the flexible height
}

}  // namespace
}  // namespace engine::testing_widgets
