// The tool menus: each category's items and button templates, the wall menu's enabling, the
// breakpoint menu's placement, presses, the submenus above the room bar, the cache and the theme
// rebuild, the slides, and bad titles and icons.
#include <cmath>

#include "app_controller/controller_fixture.h"
#include "editor/editor_menus.h"
#include "editor/floor2d_editor.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/ui_system.h"
#include "floor_scene/break_point_menu_controller.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/tool_menu.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "model/shaped_room_builder.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/loading_toast.h"
#include "ui/themed_controls.h"
#include "ui/ui_templates.h"

namespace quill::testing {
namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Builds a scene without a renderer: the main bundle, the UI and floor-scene templates, a canvas
// container and a Floor2DEditor wired into an AppController. The tests show, hide and refresh
// menus through the editor, or set one up directly, then step the scene and read names, sizes,
// positions and selection from the components. Menus are looked up again through the editor's
// cache after a theme switch, since the switch replaces them. Positions at the end of a slide are
// read after enough frames for the slide to finish.
class ToolMenuTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    RegisterUiTemplates(engine::TemplateRegistry::Global());
    RegisterFloorSceneTemplates(engine::TemplateRegistry::Global());
    // A test font takes the place of the system fonts, so the widths of titles, and the button and
    // menu sizes that follow from them, do not depend on what is installed.
    engine::UiSystem::Of(scene).defaultFont = std::make_shared<engine::FixedAdvanceFont>();
    gui = &scene.CreateObject("GUIManager").AddComponent<GUIManager>();
    object = &scene.CreateObject("AppController");
    // The controller's object stays inactive until its camera and both editor fields are set
    // below, so activating it finds them in place. The order matters: wire first, then
    // SetActive(true), then one frame.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    SceneObject& canvas = scene.CreateObject("Canvas");
    auto& c = canvas.AddComponent<engine::Canvas>();
    c.FitToScreen();
    canvasRect = engine::AsRect(canvas);
    container = &scene.CreateObject("canvas2DContainer", &canvas);
    engine::RectTransform& r = engine::UseRect(*container);
    // Anchors from 0 to 1 with a zero size delta make the container as large as the canvas. Menus
    // created in it are limited by its size, so the clamping test changes these values and later
    // puts them back.
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    editor->canvas2DContainer = container;
    controller->floor2DEditor = editor;
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    Frame();
  }
  // The base fixture goes first, while the bundle is still open. The bundle is static and would
  // outlive the test, so it is dropped and the resource manager reset before the next SetUp opens
  // it again.
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }
  // The extra millisecond keeps rounding in t from dropping the last step, and the loop also runs
  // the frame at t = 0. For 0.2 seconds that makes 13 frames of 1/60, about 0.217 seconds, so a
  // wait slightly overshoots the time asked for.
  void Frames(float seconds) {
    for (float t = 0; t < seconds + 1e-3f; t += 1.0f / 60) Frame();
  }
  EditorMenus& menus() { return editor->menus(); }
  // Gives the name of the sprite really shown. A null button, no IconImage child, a disabled image
  // and an image without a sprite all give an empty string, so an empty result means no visible
  // icon, whatever the cause.
  static std::string IconOf(SceneObject* button) {
    SceneObject* icon = button ? button->FindDescendant("IconImage") : nullptr;
    auto* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
    return image && image->enabled() && image->sprite() ? image->sprite()->name : "";
  }
  // An empty string stands both for a missing text component and for an empty title. A test that
  // must tell the icon-only template apart looks for the component itself instead.
  static std::string TitleOf(SceneObject* button) {
    auto* text = button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text() : "";
  }
  // The slide moves this value: a bar at rest is at 40, and a hidden one is at minus its own
  // height.
  static float Y(ToolMenu* menu) { return engine::UseRect(menu->gameObject()).anchoredPosition().y; }

  GUIManager* gui = nullptr;
  engine::RectTransform* canvasRect = nullptr;
  SceneObject* container = nullptr;
  SceneObject* editorObject = nullptr;
  Floor2DEditor* editor = nullptr;
};

// Holds the fields in which the items differ. The flags that are the same for the whole table
// (enable, the two fixed positions, no disableOnClick) are checked directly in the loop.
struct Expected {
  std::string title, icon;
  ToolMenuItemData data;
  bool forbidStash, needSelected, needBackground;
  std::string dark;
};

TEST_F(ToolMenuTest, EachCategoryHasItsItemsAndTemplates) {
  using T = ToolMenuItemType;
  // The order within a category is part of what is tested: items are compared by position, and
  // other tests reach buttons by these indices, such as 1 for Shape in the room bar and 1 for
  // Outdoors in the type submenu.
  const std::vector<std::pair<ToolMenuCategory, std::vector<Expected>>> table = {
      {ToolMenuCategory::RoomOperation,
       {{"Rename", "tool_location", T::RoomRename, true, true, false, ""},
        {"Shape", "tool_change_shape", T::RoomChangeShape, true, true, false, ""},
        {"Room Type", "tool_change_type", T::RoomChangeType, true, true, false, ""},
        {"Rotate", "tool_rotate", T::RoomRotation, false, false, false, ""},
        {"Delete Room", "tool_delete", T::Delete, true, false, false, ""}}},
      {ToolMenuCategory::RoomChangeShape,
       {{"", "tool_shape_Rect", RoomShape::rectangle, false, true, false, ""},
        {"", "tool_shape_L", RoomShape::L_Shape, false, true, false, ""},
        {"", "tool_shape_T", RoomShape::T_Shape, false, true, false, ""},
        {"", "tool_shape_U", RoomShape::U_Shape, false, true, false, ""},
        {"", "tool_shape_Cross", RoomShape::Cross_Shape, false, true, false, ""}}},
      {ToolMenuCategory::RoomChangeType,
       {{"Indoors", "tool_type_indoor", RoomType::Indoor, false, true, true, "tool_type_indoor_dark"},
        {"Outdoors", "tool_type_outdoor", RoomType::Outdoor, false, true, true, "tool_type_outdoor_dark"}}},
      {ToolMenuCategory::OpeningOperation,
       {{"Rotate", "tool_rotate", T::RotateLeft90, false, false, false, ""},
        {"Flip Horizontal", "tool_flip_H", T::FlipHorizontal, false, false, false, ""},
        {"Flip Vertical", "tool_flip_V", T::FlipVertical, false, false, false, ""},
        {"Duplicate", "tool_copy", T::Copy, false, false, false, ""},
        {"Delete", "tool_delete", T::Delete, false, false, false, ""}}},
  };
  for (const auto& [category, expected] : table) {
    SCOPED_TRACE(EditorMenus::ObjectName(category));
    auto items = EditorMenus::ItemsOf(category);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].title, expected[i].title);
      EXPECT_EQ(items[i].imageName, expected[i].icon);
      EXPECT_EQ(items[i].imageNameDark, expected[i].dark);
      EXPECT_TRUE(items[i].data == expected[i].data) << i;
      EXPECT_EQ(items[i].forbidStashEdit, expected[i].forbidStash) << i;
      EXPECT_EQ(items[i].needSelectedState, expected[i].needSelected) << i;
      EXPECT_EQ(items[i].needBackground, expected[i].needBackground) << i;
      EXPECT_TRUE(items[i].enable);
      EXPECT_FALSE(items[i].isFixedAtBottom || items[i].isFixedAtTrailing || items[i].disableOnClick);
    }
  }
  // Decorations share the openings' items, and the two categories differ by object name.
  EXPECT_EQ(EditorMenus::ItemsOf(ToolMenuCategory::DecorationOperation),
            EditorMenus::ItemsOf(ToolMenuCategory::OpeningOperation));
  // The wall's items depend on the wall's length and hidden state, which a category alone does not
  // give. They come from WallItems, and the list here is empty.
  EXPECT_TRUE(EditorMenus::ItemsOf(ToolMenuCategory::WallOperation).empty());
  EXPECT_STREQ(EditorMenus::ObjectName(ToolMenuCategory::OpeningOperation), "Menu-openingOperation");
  EXPECT_STREQ(EditorMenus::ObjectName(ToolMenuCategory::DecorationOperation), "Menu-decorationOperation");

  // The template each kind of item gets.
  ToolMenuItem item;
  // One item is built up step by step, so each check relies on the fields set before it. With the
  // second argument false, the choice goes by icon, then title, then background. With it true, the
  // left-text templates win even though needBackground is still set, and clearing the icon drops
  // the icon variant.
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, false), "MenuButtonItem");
  item.imageName = "   ";  // blank is no icon
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, false), "MenuButtonItem");
  item.imageName = "tool_copy";
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, false), "MenuButtonItem_onlyIcon");
  item.title = "Duplicate";
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, false), "MenuButtonItem_withIcon");
  item.needBackground = true;
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, false), "MenuButtonItem_withIconAndBg");
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, true), "MenuButtonItem_leftTextWithIcon");
  item.imageName.clear();
  EXPECT_EQ(ToolMenu::TemplateNameForItem(item, true), "MenuButtonItem_leftText");
}

TEST_F(ToolMenuTest, ItemsCompareFieldByField) {
  ToolMenuItem a("Split", "", "", true, ToolMenuItemType::BreakpointWallSplit);
  ToolMenuItem b = a;
  EXPECT_EQ(a, b);
  // The kind of the value takes part in the comparison, otherwise a shape and an action with equal
  // numbers would pass for each other.
  b.data = RoomShape::rectangle;  // same number, other kind
  EXPECT_FALSE(a == b);
  b = a;
  // The copy has a handler where the original has none, and that difference alone makes the items
  // unequal.
  b.disableOnClick = [] {};
  EXPECT_FALSE(a == b);
  b = a;
  b.needBackground = true;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.data == ToolMenuItemType::BreakpointWallSplit);
  // As<T>() gives a value when the data holds that kind and an empty optional otherwise, as the
  // last check of this test shows for RoomShape.
  EXPECT_EQ(a.data.As<ToolMenuItemType>(), ToolMenuItemType::BreakpointWallSplit);
  // Handlers that switch on the number read a shape's number through the same operator.
  ToolMenuItemData shape = RoomShape::L_Shape;
  EXPECT_TRUE(bool(shape));
  // The dereference does not check the kind: L_Shape comes out as the number 2. Code that must
  // tell shapes from actions has to use As or the comparison. Default data holds nothing and
  // converts to false.
  EXPECT_EQ(static_cast<int>(*shape), 2);
  EXPECT_FALSE(bool(ToolMenuItemData()));
  EXPECT_FALSE(a.data.As<RoomShape>().has_value());
}

TEST_F(ToolMenuTest, WallMenuEnablingFollowsLengthAndHidden) {
  struct Case {
    float length;
    bool hidden;
    bool split, remove, recover;
  };
  // Split needs a length above 0.6, so 0.6 itself is refused and 0.601 accepted, whether or not
  // the wall is hidden. Hidden decides between the other two: Delete for a visible wall,
  // RecoverWall for a hidden one, never both. A wall of length 0 is still deletable.
  const Case cases[] = {{0.6f, false, false, true, false},
                        {0.601f, false, true, true, false},
                        {3, true, true, false, true},
                        {0, false, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    LinearWallModel wall({0, 0, 0}, {c.length, 0, 0}, c.hidden);
    auto items = EditorMenus::WallItems(wall);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "Split Wall");
    EXPECT_EQ(items[0].imageName, "tool_break_wall");
    EXPECT_TRUE(items[0].forbidStashEdit);
    // The action for a refused press is present even when Split is enabled, so changing enable
    // alone is enough to switch between the two behaviours.
    EXPECT_TRUE(items[0].disableOnClick);
    EXPECT_EQ(items[0].enable, c.split);
    EXPECT_TRUE(items[1].data == ToolMenuItemType::Delete);
    EXPECT_EQ(items[1].enable, c.remove);
    EXPECT_TRUE(items[2].data == ToolMenuItemType::RecoverWall);
    EXPECT_EQ(items[2].enable, c.recover);
  }
}

TEST_F(ToolMenuTest, BreakpointMenuGoesBesideTheWallByItsDirection) {
  struct Case {
    Vector3 d;
    bool moved;
    Vector2 position, pivot;
    engine::RectEdge edge;
  };
  // The distance is half the breakpoint's size plus the padding: 48 / 2 + 0.3 = 24.3, whatever the
  // wall's length.
  const float S = 48, P = 0.3f, off = S / 2 + P;
  // With +z up on the screen, the menu goes to the left of the wall's direction: above a wall
  // along +x, below one along -x, left of one along +z and right of one along -z. The pivot is on
  // the menu's side facing the wall, so the menu grows away from it, and the arrow is on that same
  // edge. A diagonal or near-zero direction gives no placement.
  const Case cases[] = {
      {{-2, 0, 0}, true, {0, -off}, {0.5f, 1}, engine::RectEdge::Top},
      {{5, 0, 0}, true, {0, off}, {0.5f, 0}, engine::RectEdge::Bottom},
      {{0, 0, 3}, true, {-off, 0}, {1, 0.5f}, engine::RectEdge::Right},
      {{0, 0, -1}, true, {off, 0}, {0, 0.5f}, engine::RectEdge::Left},
      {{1, 0, 1}, false, {}, {}, engine::RectEdge::Top},
      {{0, 0, 0}, false, {}, {}, engine::RectEdge::Top},
      {{1e-6f, 0, 0}, false, {}, {}, engine::RectEdge::Top},  // shorter than 1e-5: no direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.d.x << "," << c.d.z);
    const BreakPointMenuPlacement p = PlaceBreakPointMenu(c.d, S, P);
    EXPECT_EQ(p.moved, c.moved);
    EXPECT_EQ(p.arrowEdge, c.edge);
    // Without a move the position and pivot carry no result, so they are not compared. The arrow
    // edge is, because it stays at Top.
    if (!c.moved) continue;
    EXPECT_NEAR(p.anchoredPosition.x, c.position.x, 1e-4f);
    EXPECT_NEAR(p.anchoredPosition.y, c.position.y, 1e-4f);
    EXPECT_EQ(p.pivot.x, c.pivot.x);
    EXPECT_EQ(p.pivot.y, c.pivot.y);
  }
}

TEST_F(ToolMenuTest, BreakpointControllerPlacesItsSplitMenuBesideAPlusZWall) {
  SceneObject& canvas = scene.CreateObject("BreakpointCanvas", container);
  engine::UseRect(canvas).SetSizeDelta({48, 48});
  SceneObject& holder = scene.CreateObject("BreakPointMenuController", &canvas);
  auto& bp = holder.AddComponent<BreakPointMenuController>();
  std::vector<ToolMenuItem> clicks;
  // The delegate is set before the first step, and the menu is read after that step. It must
  // receive the controller's own menu along with the pressed item.
  bp.toolMenuClickDelegate = [&](ToolMenu* menu, const ToolMenuItem& item) {
    EXPECT_EQ(menu, bp.breakPointMenu.get());
    clicks.push_back(item);
  };
  Frame();
  ToolMenu* menu = bp.breakPointMenu.get();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->buttonCount(), 2);
  EXPECT_EQ(TitleOf(menu->ButtonAtIndex(0)), "Split");
  EXPECT_EQ(TitleOf(menu->ButtonAtIndex(1)), "Cancel");
  EXPECT_TRUE(menu->items()[1].forbidStashEdit);
  EXPECT_FALSE(menu->items()[0].forbidStashEdit);

  auto wall = std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{0, 0, 3}, false);
  bp.RefreshWithWallModel(wall);  // not being split: stays where it is
  EXPECT_EQ(engine::UseRect(menu->gameObject()).anchoredPosition().x, 0);
  wall->setIsBkPtEditing(true);
  bp.RefreshWithWallModel(wall);
  engine::RectTransform& r = engine::UseRect(menu->gameObject());
  // The padding is left at the controller's default, so the 48 unit canvas gives 24 + 0.3 = 24.3
  // to the left. The pivot's x of 1 puts the menu's right edge at that point.
  EXPECT_NEAR(r.anchoredPosition().x, -(24 + 0.3f), 1e-4f);
  EXPECT_EQ(r.pivot().x, 1);
  EXPECT_EQ(menu->arrowAdsorbAtContentEdge, engine::RectEdge::Right);

  menu->ButtonAtIndex(1)->GetComponentOfKind<engine::Button>()->Press();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_TRUE(clicks[0].data == ToolMenuItemType::BreakpointWallCancel);
}

TEST_F(ToolMenuTest, PressesRunTheRightThing) {
  ToolMenu* menu = editor->CreateMenu("Test", nullptr);
  ASSERT_NE(menu, nullptr);
  // Two counters keep the paths apart: handled counts calls of the menu's delegate, disabledRan
  // the disabled item's own action. A press that took both paths would show up in one of them.
  int handled = 0, disabledRan = 0;
  menu->menuClickDelegate = [&](ToolMenu*, const ToolMenuItem&) { ++handled; };
  std::vector<ToolMenuItem> items = {
      ToolMenuItem("A", "tool_copy", "", true, ToolMenuItemType::Copy, nullptr, false, false, false, false, true),
      ToolMenuItem("B", "tool_copy", "", false, ToolMenuItemType::Delete, [&] { ++disabledRan; }, false, false, false,
                   false, true),
      ToolMenuItem("C", "tool_copy", "", true, ToolMenuItemType::RoomRotation),
  };
  menu->SetupMenuItems(items, nullptr, false, 0, 0, "");
  Frame();
  menu->ButtonClicked(menu->ButtonAtIndex(0), items[0]);
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(menu->IsButtonSelected(0));
  // A disabled item runs only its own action; its button still takes the selection.
  menu->ButtonClicked(menu->ButtonAtIndex(1), items[1]);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(disabledRan, 1);
  EXPECT_FALSE(menu->IsButtonSelected(0));
  EXPECT_TRUE(menu->IsButtonSelected(1));
  // Exactly one selected after any press sequence.
  menu->ButtonClicked(menu->ButtonAtIndex(0), items[0]);
  int selected = 0;
  for (int i = 0; i < menu->buttonCount(); ++i) selected += menu->IsButtonSelected(i);
  EXPECT_EQ(selected, 1);
  // A button that is not this menu's does nothing.
  SceneObject& stranger = scene.CreateObject("Stranger", container);
  stranger.AddComponent<MultiGraphicsButton>();
  menu->ButtonClicked(&stranger, items[0]);
  // The second press of A brought handled to 2, so 2 here shows that the stranger added nothing.
  // A's selection is untouched too, so the button is rejected before any selection changes.
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(menu->IsButtonSelected(0));
  EXPECT_FALSE(stranger.GetComponent<MultiGraphicsButton>()->isSelected());
  // There are three buttons, so 3 is just past the end. Indices outside the range give null.
  EXPECT_EQ(menu->ButtonAtIndex(3), nullptr);
  EXPECT_EQ(menu->ButtonAtIndex(-1), nullptr);
  // The search compares the items' fields, so the test's own copy is found although the menu was
  // given the list. An item with no match gives -1.
  EXPECT_EQ(menu->IndexOfItem(items[2]), 2);
  EXPECT_EQ(menu->IndexOfItem(ToolMenuItem()), -1);
  // The real button press goes the same way.
  menu->ButtonAtIndex(2)->GetComponentOfKind<engine::Button>()->Press();
  EXPECT_EQ(handled, 3);
  // A disabled item is drawn disabled.
  EXPECT_TRUE(menu->ButtonAtIndex(1)->GetComponentOfKind<MultiGraphicsButton>()->ForceDisabledUI());
}

TEST_F(ToolMenuTest, TooShortSplitShowsTheToastAndRecordsNoStep) {
  auto wall = std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{0.5f, 0, 0}, false);
  editor->ShowMenu(ToolMenuCategory::WallOperation);
  // The refresh is what gives the wall menu its three buttons, as the category has no items of its
  // own. At a length of 0.5, below the 0.6 limit, Split comes out disabled, and its press runs
  // disableOnClick in place of the menu's handler.
  editor->RefreshWallOperationMenu(wall);
  ToolMenu* menu = menus().cached(ToolMenuCategory::WallOperation);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->buttonCount(), 3);
  // Calls made while showing and refreshing the menu are not the subject, so the count is taken
  // just before the press and compared after it.
  const int before = business->calls.size();
  menu->ButtonAtIndex(0)->GetComponentOfKind<engine::Button>()->Press();
  engine::TextToast* toast = ToastUtils::textToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->gameObject().activeInHierarchy());
  EXPECT_FALSE(wall->isBkPtEditing());
  EXPECT_EQ(static_cast<int>(business->calls.size()), before);
  EXPECT_EQ(controller->abstractLayer.currentFloorModel(), nullptr);  // no floor: nothing could be recorded
  // Long enough for the toast to go away by itself.
  Frames(3.1f);
  EXPECT_FALSE(toast && toast->gameObject().activeInHierarchy());
}

TEST_F(ToolMenuTest, BarsSlideAndAreReusedWithTheirSelectionCleared) {
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  ToolMenu* room = menus().cached(ToolMenuCategory::RoomOperation);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->gameObject().name(), "Menu-RoomOperation");
  EXPECT_EQ(room->gameObject().parent(), container);
  EXPECT_EQ(room->buttonCount(), 5);
  EXPECT_EQ(IconOf(room->ButtonAtIndex(0)), "tool_location");
  EXPECT_EQ(TitleOf(room->ButtonAtIndex(4)), "Delete Room");
  Frames(0.2f);
  EXPECT_FLOAT_EQ(Y(room), 40);
  EXPECT_LE(engine::UseRect(room->gameObject()).sizeDelta().y, 184);

  room->SelectButton(room->ButtonAtIndex(1), true);
  // Hiding starts a slide and returns at once. The object must stay active while it moves and is
  // deactivated at the end, when it is fully below the edge at minus its own height.
  editor->HidenMenu(ToolMenuCategory::RoomOperation);
  EXPECT_TRUE(room->gameObject().activeSelf());  // still sliding down
  Frames(0.2f);
  EXPECT_FALSE(room->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Y(room), -engine::UseRect(room->gameObject()).sizeDelta().y);

  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  // The cache returns the same object, so a selection left from the last use would still be
  // visible if showing did not clear it.
  EXPECT_EQ(menus().cached(ToolMenuCategory::RoomOperation), room);
  EXPECT_TRUE(room->gameObject().activeSelf());
  EXPECT_FALSE(room->IsButtonSelected(1));
  Frames(0.2f);
  EXPECT_FLOAT_EQ(Y(room), 40);

  // A show during the slide down wins: the bar ends up, active.
  editor->HidenMenu(ToolMenuCategory::RoomOperation);
  // One frame leaves the bar partway down, with its deactivation still to come. The 0.3 seconds
  // after the new show outlast a slide, so a leftover deactivation from the interrupted hide would
  // be caught.
  Frame();
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  Frames(0.3f);
  EXPECT_TRUE(room->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Y(room), 40);

  // Never built: hiding it is nothing.
  editor->HidenMenu(ToolMenuCategory::DecorationOperation);
  EXPECT_EQ(menus().cached(ToolMenuCategory::DecorationOperation), nullptr);
  editor->HideAllMenu();
  Frames(0.2f);
  EXPECT_FALSE(room->gameObject().activeSelf());
}

TEST_F(ToolMenuTest, SubmenusStandAboveTheRoomBarPointingAtTheirOpener) {
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  ToolMenu* room = menus().cached(ToolMenuCategory::RoomOperation);
  Frames(0.2f);
  // The opener is selected before the submenu is shown, and the submenu's arrow is expected over
  // that button.
  room->SelectButton(room->ButtonAtIndex(1), true);

  editor->ShowMenu(ToolMenuCategory::RoomChangeShape);
  ToolMenu* shape = menus().cached(ToolMenuCategory::RoomChangeShape);
  ASSERT_NE(shape, nullptr);
  Frame();
  EXPECT_TRUE(shape->isShowing());
  engine::RectTransform& r = engine::UseRect(shape->gameObject());
  EXPECT_EQ(r.sizeDelta().x, 744);
  EXPECT_EQ(r.sizeDelta().y, 164);
  const engine::RectTransform& roomRect = engine::UseRect(room->gameObject());
  // The submenu rests above the bar: the bar's offset of 40, its height, then a gap of 32. A bar
  // at the height limit of 184 would put it at 256.
  EXPECT_FLOAT_EQ(r.anchoredPosition().y, 40 + roomRect.sizeDelta().y + 32);
  EXPECT_EQ(shape->parentMenu.get(), room);
  EXPECT_EQ(shape->arrowAdsorbAtContentEdge, engine::RectEdge::Bottom);
  ASSERT_NE(shape->horizontalArrowRect.get(), nullptr);
  // The arrow's centre is over the Shape button's centre.
  auto centreX = [](SceneObject* o) {
    const auto corners = engine::UseRect(*o).WorldCorners();
    return (corners[0].x + corners[2].x) / 2;
  };
  EXPECT_NEAR(centreX(shape->horizontalArrowRect.get()), centreX(room->ButtonAtIndex(1)), 0.5f);
  EXPECT_EQ(IconOf(shape->ButtonAtIndex(1)), "tool_shape_L");
  EXPECT_TRUE(room->IsButtonSelected(1));

  // A tap on its dim background hides it and clears the opener's selection.
  ASSERT_NE(shape->backgroundObject(), nullptr);
  // Closing by the background must also reach the parent menu, or the Shape button would stay lit
  // with no submenu open.
  shape->backgroundObject()->GetComponentOfKind<engine::Button>()->Press();
  EXPECT_FALSE(shape->isShowing());
  EXPECT_FALSE(room->IsButtonSelected(1));
}

TEST_F(ToolMenuTest, TypeSubmenuPreselectsTheSelectedRoomsType) {
  SceneObject& roomObject = scene.CreateObject("Room");
  auto& rc = roomObject.AddComponent<RoomController>();
  auto model = fixtures::MakeRectRoom(0, 0, 4, 3, "Yard", "loc-1");
  model->setTypeWithoutWalls(RoomType::Outdoor);
  rc.setRoomModelWithoutUpdate(model);
  // The selected room has to be set before the type submenu is shown. No type button is pressed in
  // this test, so the selection on Outdoors can come only from the room's model.
  controller->selectedRoomController = &rc;
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  editor->ShowMenu(ToolMenuCategory::RoomChangeType);
  ToolMenu* type = menus().cached(ToolMenuCategory::RoomChangeType);
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(type->IsButtonSelected(0));
  EXPECT_TRUE(type->IsButtonSelected(1));
  EXPECT_EQ(engine::UseRect(type->gameObject()).sizeDelta().x, 314);
  EXPECT_EQ(engine::UseRect(type->gameObject()).sizeDelta().y, 200);
  EXPECT_EQ(TitleOf(type->ButtonAtIndex(1)), "Outdoors");
}

TEST_F(ToolMenuTest, ThemeSwitchRebuildsTheMenusOnScreenInTheirState) {
  // Short and hidden gives Split off, Delete off and RecoverWall on. This combination differs from
  // that of a plain wall, so it shows whether the rebuilt menu still goes by the same wall.
  auto wall = std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{0.4f, 0, 0}, true);
  editor->ShowMenu(ToolMenuCategory::WallOperation);
  editor->RefreshWallOperationMenu(wall);
  editor->ShowMenu(ToolMenuCategory::OpeningOperation);
  // This menu has been built but is hidden at the time of the switch. The switch drops it from the
  // cache, and the next show builds it with the new theme's icons.
  editor->HidenMenu(ToolMenuCategory::OpeningOperation);
  Frames(0.2f);
  ToolMenu* old = menus().cached(ToolMenuCategory::WallOperation);
  EXPECT_EQ(IconOf(old->ButtonAtIndex(1)), "tool_delete_wall");

  gui->SetSystemLuminanceMode(true);
  Frame();
  ToolMenu* wallMenu = menus().cached(ToolMenuCategory::WallOperation);
  ASSERT_NE(wallMenu, nullptr);
  // Pointers taken before a theme switch no longer name the cached menu. The old one is used here
  // for its address alone.
  EXPECT_NE(wallMenu, old);
  EXPECT_TRUE(wallMenu->gameObject().activeSelf());
  ASSERT_EQ(wallMenu->buttonCount(), 3);
  EXPECT_EQ(IconOf(wallMenu->ButtonAtIndex(1)), "tool_delete_wall_Dark");
  EXPECT_FALSE(wallMenu->items()[0].enable);  // still the short hidden wall
  EXPECT_FALSE(wallMenu->items()[1].enable);
  EXPECT_TRUE(wallMenu->items()[2].enable);
  // What was hidden stays unbuilt until it is shown.
  EXPECT_EQ(menus().cached(ToolMenuCategory::OpeningOperation), nullptr);
  editor->ShowMenu(ToolMenuCategory::OpeningOperation);
  // An item with no dark icon name of its own gets its normal name with _Dark added: tool_rotate
  // becomes tool_rotate_Dark. The room type items name their dark icons themselves.
  EXPECT_EQ(IconOf(menus().cached(ToolMenuCategory::OpeningOperation)->ButtonAtIndex(0)), "tool_rotate_Dark");
}

TEST_F(ToolMenuTest, ThemeSwitchKeepsAnOpenSubmenuAndItsOpener) {
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  Frames(0.2f);
  ToolMenu* room = menus().cached(ToolMenuCategory::RoomOperation);
  room->SelectButton(room->ButtonAtIndex(1), true);
  editor->ShowMenu(ToolMenuCategory::RoomChangeShape);
  Frame();
  gui->SetSystemLuminanceMode(true);
  Frame();
  ToolMenu* shape = menus().cached(ToolMenuCategory::RoomChangeShape);
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->isShowing());
  EXPECT_EQ(IconOf(shape->ButtonAtIndex(0)), "tool_shape_Rect_Dark");
  ToolMenu* newRoom = menus().cached(ToolMenuCategory::RoomOperation);
  EXPECT_NE(newRoom, room);
  EXPECT_TRUE(newRoom->IsButtonSelected(1));
  // Both menus are rebuilt, so the link has to be made again to the new bar. The old link would
  // leave the submenu clearing the selection of a bar that has been replaced.
  EXPECT_EQ(shape->parentMenu.get(), newRoom);
}

TEST_F(ToolMenuTest, HandlersCanNameHideAndClearTheMenuTheyWereGiven) {
  editor->ShowMenu(ToolMenuCategory::RoomOperation);
  editor->ShowMenu(ToolMenuCategory::RoomChangeType);
  Frames(0.2f);
  ToolMenu* room = menus().cached(ToolMenuCategory::RoomOperation);
  ToolMenu* type = menus().cached(ToolMenuCategory::RoomChangeType);
  EXPECT_EQ(menus().CategoryOf(type), ToolMenuCategory::RoomChangeType);
  EXPECT_EQ(menus().CategoryOf(nullptr), std::nullopt);
  room->SelectButton(room->ButtonAtIndex(2), true);
  // The call goes from the submenu to its parent and reports whether a button was deselected. An
  // index past the parent's buttons, or a menu without a parent, gives false and changes nothing.
  EXPECT_TRUE(menus().DeselectParentMenuButton(type, 2));
  EXPECT_FALSE(room->IsButtonSelected(2));
  EXPECT_FALSE(menus().DeselectParentMenuButton(type, 7));  // no such button: skipped
  EXPECT_FALSE(menus().DeselectParentMenuButton(room, 0));  // no parent
  // Without the slide: gone at once.
  menus().HideToolMenu(room, false);
  EXPECT_FALSE(room->gameObject().activeSelf());
  EXPECT_FALSE(menus().IsShowing(ToolMenuCategory::RoomOperation));
  menus().HideToolMenu(type, false);
  EXPECT_FALSE(type->isShowing());
}

TEST_F(ToolMenuTest, WallMenuRefreshedBeforeItsFirstShowIsBuiltHidden) {
  auto wall = std::make_shared<LinearWallModel>(Vector3{0, 0, 0}, Vector3{2, 0, 0}, false);
  // A refresh builds the menu when there is none, but leaves it inactive, so selecting a wall does
  // not bring the bar up by itself. The later show keeps the items: a length of 2 is above 0.6,
  // and Split is enabled.
  editor->RefreshWallOperationMenu(wall);
  ToolMenu* menu = menus().cached(ToolMenuCategory::WallOperation);
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->gameObject().activeSelf());
  EXPECT_EQ(menu->buttonCount(), 3);
  editor->ShowMenu(ToolMenuCategory::WallOperation);
  Frames(0.2f);
  EXPECT_FLOAT_EQ(Y(menu), 40);
  EXPECT_TRUE(menu->items()[0].enable);
}

TEST_F(ToolMenuTest, SizesClampToTheParentAndBadTitlesAndIconsAreHandled) {
  // The margins take 536 from the parent's width: 1080 leaves 544 and 537 leaves 1. At 536 or
  // below nothing positive remains, and the result is kUnlimited instead of zero or a negative
  // length.
  EXPECT_EQ(ToolMenu::MaxLengthInParent({1080, 2340}), 1080 - 536);
  EXPECT_EQ(ToolMenu::MaxLengthInParent({537, 2340}), 1);
  EXPECT_EQ(ToolMenu::MaxLengthInParent({400, 300}), ToolMenu::kUnlimited);
  EXPECT_EQ(ToolMenu::MaxLengthInParent({536, 900}), ToolMenu::kUnlimited);
  // A parent too small for the margins: never a negative size; the menu keeps its content's.
  engine::UseRect(*container).SetAnchorMax({0, 0});
  engine::UseRect(*container).SetSizeDelta({400, 300});
  ToolMenu* small = editor->CreateMenu("Small", nullptr);
  small->SetupMenuItems(EditorMenus::ItemsOf(ToolMenuCategory::OpeningOperation), nullptr, false, 0, 0, "");
  const engine::Vector2 size = engine::UseRect(small->gameObject()).sizeDelta();
  // Five buttons of at least 176 need more than 880, far wider than the 400 wide parent, so the
  // content sets the width. The height is still held to 184.
  EXPECT_GT(size.x, 5 * 176);
  EXPECT_GT(size.y, 0);
  EXPECT_LE(size.y, 184);

  // Back to the full canvas, so the 544 limit applies to the menu built next.
  engine::UseRect(*container).SetAnchorMax({1, 1});
  engine::UseRect(*container).SetSizeDelta({0, 0});
  ToolMenu* menu = editor->CreateMenu("Bad", nullptr);
  const std::string longTitle(200, 'W');
  std::vector<ToolMenuItem> items = {
      ToolMenuItem("", "tool_copy", "", true, ToolMenuItemType::Copy),
      ToolMenuItem(longTitle, "tool_copy", "", true, ToolMenuItemType::Copy),
      ToolMenuItem("Lost", "no_such_icon", "", true, ToolMenuItemType::Copy),
  };
  menu->SetupMenuItems(items, nullptr, false, 0, 0, "");
  EXPECT_EQ(menu->ButtonAtIndex(0)->name(), "Bad.0");
  EXPECT_EQ(menu->items()[0].title, "");
  EXPECT_EQ(menu->ButtonAtIndex(0)->GetComponentInChildren<engine::Text>(true), nullptr);  // the icon-only template
  // The long title widens its own button past the usual 176, while the menu around it stays within
  // 1080 - 536 = 544.
  const float wide = engine::UseRect(*menu->ButtonAtIndex(1)).sizeDelta().x;
  EXPECT_GT(wide, 176);
  EXPECT_LE(engine::UseRect(menu->gameObject()).sizeDelta().x, 1080 - 536);
  // An unknown icon name leaves no visible sprite, but the item keeps its button and its title.
  EXPECT_EQ(IconOf(menu->ButtonAtIndex(2)), "");
  EXPECT_EQ(TitleOf(menu->ButtonAtIndex(2)), "Lost");
}

}  // namespace
}  // namespace quill::testing
