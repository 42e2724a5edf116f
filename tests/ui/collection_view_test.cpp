// The list base: row backgrounds by corner edge and radius (reused rows included), Init once per
// row object, heights and gaps, the grid factory and the programming-error messages.
#include <gtest/gtest.h>

#include "engine/widgets/layout.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "ui/base_collection_view.h"
#include "ui/support/toolkit_fixture.h"

namespace quill::testing {
namespace {

using engine::SceneObject;

// Row data whose corner edge, radius, height and gap come from the constructor. The default height
// of -1 leaves the template's own height in place, and autoLayout switches the item to the AutoRow
// template.
class RowItem : public BaseCollectionViewItem {
 public:
  explicit RowItem(RoundCornerEdge edge = RoundCornerEdge::none, RoundCornerRadius radius = RoundCornerRadius::pxDefault,
                   float height = -1, float padding = 0, bool autoLayout = false)
      : height_(height), padding_(padding), auto_(autoLayout) {
    roundCornerEdge = edge;
    roundCornerRadius = radius;
  }
  std::string itemTemplateName() const override { return auto_ ? "AutoRow" : "TestRow"; }
  bool IsAutoLayout() const override { return auto_; }
  float CustomHeight() const override { return height_; }
  float CustomPadding() const override { return padding_; }

 private:
  float height_, padding_;
  bool auto_;
};

// Overrides nothing, so asking for its row reaches the base itemTemplateName(), which throws.
class NamelessItem : public BaseCollectionViewItem {};
class UnknownTemplateItem : public BaseCollectionViewItem {
 public:
  std::string itemTemplateName() const override { return "NoSuchRow"; }
};

// Counts calls so that a test can tell a new row object from a rebound one. SetItem still forwards
// to the base, which does the real binding; without that call no background would be set.
class TestCell : public BaseCollectionViewCell {
 public:
  void Init() override { ++inits; }
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override {
    ++binds;
    BaseCollectionViewCell::SetItem(std::move(newItem));
  }
  int inits = 0, binds = 0;
};

class CollectionViewTest : public ToolkitTest {
 protected:
  CollectionViewTest() {
    SceneObject& view = Ui("List", nullptr, {1080, 900}).gameObject();
    SceneObject& viewport = Ui("Viewport", &view, {1080, 900}).gameObject();
    // Anchors from corner to corner with a zero size delta make the viewport take exactly the
    // view's size.
    engine::UseRect(viewport).SetAnchors({0, 0}, {1, 1});
    engine::UseRect(viewport).SetSizeDelta({0, 0});
    SceneObject& content = Ui("Content", &viewport).gameObject();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.viewport = &viewport;
    scroll.content = &content;
    list = &view.AddComponent<engine::RecyclingListView>();
    list->RegisterTemplate("TestRow", [](engine::Scene& s, SceneObject* parent) {
      SceneObject& row = s.CreateObject("TestRow", parent);
      engine::UseRect(row).SetSizeDelta({1080, 156});
      SceneObject& bg = s.CreateObject("Background", &row);
      auto& image = bg.AddComponent<engine::Image>();
      auto& cell = row.AddComponent<TestCell>();
      // The cell paints its background through this pointer, which has to be set before the first
      // item is bound. AutoRow leaves it unset, as its rows are checked for size only.
      cell.backgroundImage = &image;
      return &row;
    });
    // A self-sizing row: its layout makes it 80 high.
    list->RegisterTemplate("AutoRow", [](engine::Scene& s, SceneObject* parent) {
      SceneObject& row = s.CreateObject("AutoRow", parent);
      engine::UseRect(row).SetSizeDelta({1080, 156});
      // The row starts 156 high and the fitter takes it to 80, so a height of 80 shows that the
      // layout ran and that the item's own height was not used.
      row.AddComponent<engine::LayoutElement>().preferredHeightValue = 80;
      row.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
      row.AddComponent<TestCell>();
      return &row;
    });
  }
  // Calls the row factory directly, without InitListView, so a null result or an exception reaches
  // the test at once.
  engine::ListItem* Row(int index) {
    return BaseCollectionViewDataSource::OnGetListViewItemByIndex(source, *list, index);
  }
  static TestCell& CellOf(engine::ListItem& row) { return *row.gameObject().GetComponent<TestCell>(); }

  BaseCollectionViewDataSource source;
  engine::RecyclingListView* list = nullptr;
};

TEST_F(CollectionViewTest, BackgroundByCornerEdgeAndRadius) {
  ResourceManager& rm = ResourceManager::sharedInstance();
  using E = RoundCornerEdge;
  using R = RoundCornerRadius;
  struct Case {
    E edge;
    R radius;
    // Null stands for no sprite at all; otherwise this is the getter whose sprite the row must
    // carry.
    std::shared_ptr<engine::Sprite> (ResourceManager::*expected)();
  };
  const Case cases[] = {
      {E::all, R::px12, &ResourceManager::allRoundCorner12pxBackground},
      {E::all, R::px24, &ResourceManager::allRoundCorner24pxBackground},
      {E::all, R::px0, &ResourceManager::allRoundCorner24pxBackground},
      {E::all, R::pxDefault, &ResourceManager::allRoundCorner24pxBackground},
      {E::top, R::px12, &ResourceManager::topRoundCornerBackground},
      {E::bottom, R::px24, &ResourceManager::bottomRoundCornerBackground},
      {E::none, R::px12, nullptr},
  };
  for (const bool dark : {false, true}) {
    SetDark(dark);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "dark " << dark << " edge " << static_cast<int>(c.edge) << " radius "
                                        << static_cast<int>(c.radius));
      SceneObject& row = scene.CreateObject("Row", &canvasObject);
      auto& image = row.AddComponent<engine::Image>();
      auto& cell = row.AddComponent<TestCell>();
      cell.backgroundImage = &image;
      cell.SetItem(std::make_shared<RowItem>(c.edge, c.radius));
      // The getter runs after SetDark, so the expected sprite follows the theme under test. Shared
      // pointers compare by address, which means the cell must hold the very sprite object the
      // getter returns.
      const auto expected = c.expected ? (rm.*c.expected)() : nullptr;
      EXPECT_EQ(image.sprite(), expected);
    }
  }
  // Dark sprites are the "_Dark" variants, other than the light ones.
  SetDark(false);
  const auto light = rm.topRoundCornerBackground();
  SetDark(true);
  EXPECT_NE(rm.topRoundCornerBackground(), light);
}

TEST_F(CollectionViewTest, ReusedRowsAreFullyRebound) {
  // Both first items have a rounded edge, so their rows get a sprite. Had the reload started from
  // rows without one, a sprite left behind by the first binding could not be noticed.
  source.AddItem(std::make_shared<RowItem>(RoundCornerEdge::all, RoundCornerRadius::px12));
  source.AddItem(std::make_shared<RowItem>(RoundCornerEdge::bottom));
  list->InitListView(source.itemCount(), [this](engine::RecyclingListView& l, int index, int, int) {
    return BaseCollectionViewDataSource::OnGetListViewItemByIndex(source, l, index);
  });
  Frame();
  engine::ListItem* first = list->ShownItemOf(0);
  ASSERT_NE(first, nullptr);
  TestCell& cell = CellOf(*first);
  EXPECT_NE(cell.backgroundImage->sprite(), nullptr);
  EXPECT_EQ(cell.inits, 1);

  // Reload with rows of corner edge none: the same row objects come back without a background.
  source.ClearItems();
  source.AddItems({std::make_shared<RowItem>(), std::make_shared<RowItem>()});
  // The count is 2 before and after the reload, so the number alone carries no sign that the items
  // differ; the refresh is called to have the shown rows bound again.
  list->SetListItemCount(source.itemCount());
  list->RefreshAllShownItem();
  Frame();
  std::vector<engine::ListItem*> shown = list->shownItems();
  ASSERT_EQ(shown.size(), 2u);
  int reused = 0;
  for (engine::ListItem* row : shown) {
    EXPECT_EQ(CellOf(*row).backgroundImage->sprite(), nullptr);
    EXPECT_EQ(CellOf(*row).inits, 1);  // once per row object, not per binding
    EXPECT_GE(CellOf(*row).binds, 2);
    // Compares addresses: the row object that first showed index 0 must be among the shown ones,
    // at whichever index it came back. It can match once at most, hence the expected 1.
    reused += row == first;
  }
  EXPECT_EQ(reused, 1);
  // any_cast needs the exact stored type, so the factory has to store the base shared_ptr; a
  // shared_ptr<RowItem> in userData would throw here.
  EXPECT_EQ(std::any_cast<std::shared_ptr<BaseCollectionViewItem>>(shown[0]->userData), source.ItemAtIndex(0));
}

TEST_F(CollectionViewTest, HeightsAndGapsFromTheItem) {
  struct Case {
    float customHeight;
    bool autoLayout;
    float expectedHeight;
  };
  // A height of -1 or 0 keeps the template's 156 and 240 replaces it. With auto layout the same
  // 240 is passed over and the layout's 80 stands.
  const Case cases[] = {{-1, false, 156}, {0, false, 156}, {240, false, 240}, {240, true, 80}};
  for (const Case& c : cases) {
    source.ClearItems();
    source.AddItem(std::make_shared<RowItem>(RoundCornerEdge::none, RoundCornerRadius::pxDefault, c.customHeight, 12,
                                             c.autoLayout));
    engine::ListItem* row = Row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->rectTransform().size().y, c.expectedHeight);
    EXPECT_FLOAT_EQ(row->rectTransform().size().x, 1080);
    EXPECT_FLOAT_EQ(row->padding, 12);
    // This row was made outside the list's own filling, so the test destroys it and runs a frame
    // before the next case adds another.
    engine::DestroyUniversal(&row->gameObject());
    Frame();
  }
  // The grid leaves height and gap to the template.
  source.ClearItems();
  source.AddItem(std::make_shared<RowItem>(RoundCornerEdge::top, RoundCornerRadius::pxDefault, 300, 40));
  // The item asks for a height of 300 and a gap of 40, yet the cell keeps 156 and 0. The
  // background is still bound, so only the sizing step differs from the list factory.
  engine::ListItem* cell = BaseCollectionViewDataSource::OnGetGridViewOnGetItemByRowColumn(source, *list, 0, 0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_FLOAT_EQ(cell->rectTransform().size().y, 156);
  EXPECT_FLOAT_EQ(cell->padding, 0);
  EXPECT_NE(CellOf(*cell).backgroundImage->sprite(), nullptr);
}

TEST_F(CollectionViewTest, DataSourceEdgesAndProgrammingErrors) {
  EXPECT_EQ(Row(0), nullptr);  // a list of 0 rows
  auto a = std::make_shared<RowItem>();
  auto b = std::make_shared<RowItem>();
  source.AddItems({});
  EXPECT_EQ(source.itemCount(), 0);
  source.AddItems({a, b, a});
  auto copy = source.Items();
  copy.clear();
  EXPECT_EQ(source.itemCount(), 3);
  // Only the first match goes: {a, b, a} becomes {b, a}, which is why two items remain and b is
  // now at index 0.
  source.RemoveItem(a);
  ASSERT_EQ(source.itemCount(), 2);
  EXPECT_EQ(source.ItemAtIndex(0), b);
  // Valid indices are 0 and 1 here, so -1 and 2 lie just outside on either side. Both give null
  // and no exception.
  EXPECT_EQ(Row(-1), nullptr);
  EXPECT_EQ(Row(2), nullptr);

  // Lands at index 2, the index that gave null a moment ago, so the next call gets as far as the
  // item's template name.
  source.AddItem(std::make_shared<NamelessItem>());
  try {
    Row(2);
    FAIL();
  } catch (const std::logic_error& e) {
    // The runtime type name follows the text without a space, and the comparison is exact, so any
    // change to the wording breaks the test.
    EXPECT_STREQ(e.what(), "itemTemplateName must implement by subclassNamelessItem");
  }
  source.ClearItems();
  source.AddItem(std::make_shared<UnknownTemplateItem>());
  try {
    Row(0);
    FAIL();
  } catch (const std::runtime_error& e) {
    // A name that no template was registered for is a runtime_error, not the logic_error of a
    // missing override. Neither type derives from the other, so the handlers cannot stand in for
    // each other.
    EXPECT_STREQ(e.what(), "不能初始化cell itemTemplateName:NoSuchRow");
  }
}

}  // namespace
}  // namespace quill::testing
