/*
 * Builds in code the object trees of the two robot map import popups and of their row and cell
 * templates, and hands the builders to the template registry. A builder creates its root, switches
 * it off, adds the graphics and collects their dark colours in a Themed. Then it adds the
 * controller or cell component, fills that component's pointers, applies the dark colours and
 * switches the root on. That order matters: a component must find its fields set when it wakes.
 * The order of creation also sets the order of siblings, so the retry view is created after the
 * content it covers.
 */
#include "robot_import/popups/robot_chooser_templates.h"

#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/scroll_rect.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "robot_import/popups/choose_robot_list_controller.h"
#include "robot_import/popups/choose_robot_map_grid_controller.h"
#include "robot_import/test_robot_map_parser.h"
#include "ui/color_extension.h"
#include "ui/text_views.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"

namespace quill {

using namespace style;

using engine::TextAnchor;

namespace {


constexpr float kRowHeight = 156;
constexpr float kBarHeight = 156;
// The side margin that the other insets build on. In a robot row the glyph spans 48 to 120 and the
// text starts at 48 + 72 + 24 = 144.
constexpr float kMargin = 48;

// The dark colours of a template's graphics, given to one GraphicColorMgr on its root.
struct Themed {
  // Raw pointers to graphics: each one must belong to the tree whose root receives the list, so
  // that they live and die together.
  std::vector<GraphicColorMgr::UIColor> dark;
  void Add(engine::Graphic& g, Color c) { dark.push_back({&g, c}); }
  // Moves the list into the component, so it has to come after the last Add. A graphic added later
  // would keep its light colour in the dark theme.
  void Apply(SceneObject& root) {
    if (dark.empty()) return;
    root.AddComponent<GraphicColorMgr>().darkColors = std::move(dark);
  }
};

// Creates the text in its light colour and registers the dark one in the same call, so the two
// can't drift apart. The caller keeps the returned reference for the controller's field.
Text& Label(SceneObject& o, int size, Color light, Color dark, TextAnchor anchor, Themed& themed) {
  auto& t = o.AddComponent<Text>();
  t.SetFontSize(size);
  t.SetColor(light);
  t.alignment = anchor;
  t.richText = false;  // robot and map names are the host's text
  // Names of any length may arrive, so they wrap at the rect's width and don't run over the
  // neighbouring elements.
  t.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  themed.Add(t, dark);
  return t;
}

// A fill ignores taps unless takesTaps is set, which lets a tap reach whatever lies behind a
// purely decorative surface. A radius of 0 leaves the image's corners as they are.
Image& Fill(SceneObject& o, Color light, Color dark, float radius, Themed& themed, bool takesTaps = false) {
  auto& image = o.AddComponent<Image>();
  image.SetColor(light);
  image.raycastTarget = takesTaps;
  if (radius > 0) image.SetCornerRadius(radius);
  themed.Add(image, dark);
  return image;
}

// A text that the string table fills by key when it starts.
void Localized(Text& text, const char* key) {
  text.gameObject().AddComponent<TextLocalization>().TextKey = key;
}

// The card, its title bar (title from the string table, no right button) and the retry view.
struct PopupFrame {
  SceneObject* root = nullptr;
  // Stays null when the bar's template gives no object or the object lacks the component. The
  // pointer is handed to the controllers as it is, and the same holds for retry.
  PopupNavigationBar* bar = nullptr;
  LoadErrorRetryView* retry = nullptr;
};

// Returns with the root still inactive. The caller adds its content, calls AddRetryView, wires the
// controller and only then switches the root on.
PopupFrame BuildFrame(Scene& scene, SceneObject* parent, const char* name, const char* titleKey, Themed& themed) {
  PopupFrame f;
  RectTransform& root = Ui(scene, name, parent, AnchorPresets::MiddleCenter,
                           {kRobotChooserCardWidth, kRobotChooserCardHeight}, {0, 0});
  // On a short landscape screen the card keeps the screen's margins and its list scrolls.
  UiRectExtensions::FitInsideParent(root, {kMargin, 2 * kMargin});
  root.gameObject().SetActive(false);  // fields are wired before the popup wakes
  f.root = &root.gameObject();
  // The surface is a child: the popup's shadow goes below it, as its first child.
  Fill(Inset(scene, "Card", *f.root, 0, 0, 0, 0).gameObject(), LightOf(Role::Surface), DarkOf(Role::Surface), 36, themed, true);
  // The bar is created after the card surface, so it is drawn above it.
  if (SceneObject* barObject = InstantiateTemplate(ResourceGetter::PopupNavigationBar().Load(), scene, f.root)) {
    f.bar = barObject->GetComponent<PopupNavigationBar>();
    if (f.bar && f.bar->title) {
      // The size delta set below is -2 * (48 + 132) = -360, which keeps 180 units free on each
      // side of the title.
      Localized(*f.bar->title, titleKey);
      // No right button here: the title may use the width up to the back button on both sides.
      engine::AsRect(f.bar->title->gameObject())->SetSizeDelta({-2 * (kMargin + 132), 0});
    }
    if (f.bar && f.bar->rightButton) f.bar->rightButton->gameObject().SetActive(false);
  }
  return f;
}

// Call this after the popup's content exists: as a later sibling the view is drawn over the list
// or grid.
void AddRetryView(Scene& scene, PopupFrame& f) {
  if (SceneObject* retryObject = InstantiateTemplate(ResourceGetter::LoadErrorRetryView().Load(), scene, f.root)) {
    RectTransform& r = engine::UseRect(*retryObject);
    UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleCenter);
    r.SetAnchoredPosition({0, 0});
    // Starts hidden, since the popup opens with its content and not with a load error.
    retryObject->SetActive(false);
    f.retry = retryObject->GetComponent<LoadErrorRetryView>();
  }
}

// A vertical scroll view with a masked viewport and a recycling list of `columns` cells a line.
engine::RecyclingListView& ScrollList(Scene& scene, RectTransform& area, int columns) {
  // The viewport fills the area and clips what scrolls out of it. The content object is its child
  // and is what the scroll view moves.
  SceneObject& viewport = Inset(scene, "Viewport", area.gameObject(), 0, 0, 0, 0).gameObject();
  viewport.AddComponent<engine::RectMask2D>();
  SceneObject& content = scene.CreateObject("Content", &viewport);
  engine::UseRect(content);
  auto& scroll = area.gameObject().AddComponent<engine::ScrollRect>();
  scroll.horizontal = false;
  scroll.viewport = &viewport;
  scroll.content = &content;
  // The list sits on the same object as the scroll view, so the returned reference is all a caller
  // needs for its controller.
  auto& list = area.gameObject().AddComponent<engine::RecyclingListView>();
  list.columns = columns;
  return list;
}

// ---- The robot list --------------------------------------------------------------------------------

SceneObject* BuildChooseRobotList(Scene& scene, SceneObject* parent) {
  Themed themed;
  PopupFrame f = BuildFrame(scene, parent, "ChooseRobotListTemplate", "chooseRobot", themed);
  // Insets run left, top, right, bottom. The list starts 156 + 24 = 180 below the card's top and
  // is 984 - 96 = 888 wide on a card of full size.
  RectTransform& area = Inset(scene, "ListView", *f.root, kMargin, kBarHeight + 24, kMargin, kMargin);
  engine::RecyclingListView& list = ScrollList(scene, area, 1);
  AddRetryView(scene, f);
  // Added while the root is inactive, so the controller doesn't wake before the three pointers
  // below are set.
  auto& popup = f.root->AddComponent<ChooseRobotListController>();
  popup.listView = &list;
  popup.retryView = f.retry;
  popup.popupNavigationBar = f.bar;
  themed.Apply(*f.root);
  f.root->SetActive(true);
  return f.root;
}

// A robot row: the robot glyph, the name over the robot's room, and for a robot that cannot be
// used the reason on the right, all in the disabled text colour.
SceneObject* BuildRobotRow(Scene& scene, SceneObject* parent, bool invalid) {
  Themed themed;
  const char* name = invalid ? "CellTemplate_RobotDevice_Invalid" : "CellTemplate_RobotDevice";
  RectTransform& row = Ui(scene, name, parent, AnchorPresets::HorStretchTop, {0, kRowHeight}, {0, 0}, PivotPresets::TopCenter);
  row.gameObject().SetActive(false);
  SceneObject& root = row.gameObject();
  Image& background = Fill(root, LightOf(Role::Grouped), DarkOf(Role::Grouped), 36, themed, true);
  // The x offset is the glyph's centre: 48 + 36 = 84 puts a 72-unit glyph at 48 to 120.
  RectTransform& iconRect = Ui(scene, "IconImage", &root, AnchorPresets::MiddleLeft, {72, 72}, {kMargin + 36, 0});
  auto& icon = iconRect.gameObject().AddComponent<Image>();
  icon.raycastTarget = false;
  icon.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName("robot_vacuum"));
  // The glyph isn't registered with Themed, because the button below looks after its sprite. An
  // unusable robot's glyph is drawn at half opacity.
  icon.SetColor(invalid ? Color{1, 1, 1, 0.5f} : Color::white);
  // The row's button swaps the robot glyph with the theme.
  auto& button = root.AddComponent<MultiGraphicsButton>();
  // No tint on press: the background's colour is left to the theme component alone.
  button.transition = engine::SelectableTransition::None;
  button.iconImageName = button.iconImageNameDark = "robot_vacuum";

  const float textLeft = kMargin + 72 + 24;
  // For an unusable robot the tip takes 300 units plus the 48-unit margin, 348 in all, so 360
  // leaves a gap of 12 between name and tip.
  const float textRight = invalid ? 360 : kMargin;
  // The title takes the upper half: 156 - 20 - 78 = 58 units high, aligned to its lower edge so
  // that it sits close to the room name.
  RectTransform& titleRect = Inset(scene, "Title", root, textLeft, 20, textRight, kRowHeight / 2);
  Text& title = Label(titleRect.gameObject(), 40, invalid ? LightOf(Role::DisabledText) : LightOf(Role::Text), invalid ? DarkOf(Role::DisabledText) : DarkOf(Role::Text),
                      TextAnchor::LowerLeft, themed);
  // The lower half starts 4 units under the middle: 156 - 82 - 20 = 54 units high, aligned to its
  // upper edge.
  RectTransform& locationRect = Inset(scene, "LocationInfo", root, textLeft, kRowHeight / 2 + 4, textRight, 20);
  Text& location = Label(locationRect.gameObject(), 32, invalid ? LightOf(Role::DisabledText) : LightOf(Role::SecondaryText),
                         invalid ? DarkOf(Role::DisabledText) : DarkOf(Role::SecondaryText), TextAnchor::UpperLeft, themed);

  auto& cell = root.AddComponent<ChooseRobotListCell>();
  cell.backgroundImage = &background;
  cell.title = &title;
  cell.locationInfo = &location;
  cell.cellButton = &button;
  // Only the unusable row has a tip. In the other row invalidTipsText is left untouched, so code
  // using the cell must allow for that.
  if (invalid) {
    RectTransform& tipsRect = Ui(scene, "InvalidTips", &root, AnchorPresets::VertStretchRight, {300, 0}, {-kMargin, 0},
                                 PivotPresets::MiddleRight);
    cell.invalidTipsText = &Label(tipsRect.gameObject(), 32, LightOf(Role::SecondaryText), DarkOf(Role::SecondaryText), TextAnchor::MiddleRight, themed);
  }
  themed.Apply(root);
  root.SetActive(true);
  return &root;
}

// The registry takes builders with two arguments, so the invalid flag is fixed by these two
// wrappers.
SceneObject* BuildRobotRowValid(Scene& scene, SceneObject* parent) { return BuildRobotRow(scene, parent, false); }
SceneObject* BuildRobotRowInvalid(Scene& scene, SceneObject* parent) { return BuildRobotRow(scene, parent, true); }

// ---- The map grid ----------------------------------------------------------------------------------

constexpr float kGenerateArea = kMargin + 132 + kMargin;

SceneObject* BuildChooseRobotMapGrid(Scene& scene, SceneObject* parent) {
  Themed themed;
  PopupFrame f = BuildFrame(scene, parent, "ChooseRobotMapGridTemplate", "choseRobotMap", themed);
  // Holds everything under the bar except the retry view, so the controller can treat the popup's
  // content as one object.
  SceneObject& content = Inset(scene, "ContentContainer", *f.root, 0, kBarHeight, 0, 0).gameObject();

  RectTransform& tipsRect = Ui(scene, "ChooseMapTips", &content, AnchorPresets::HorStretchTop, {-2 * kMargin, 72}, {0, -8},
                               PivotPresets::TopCenter);
  Text& tips = Label(tipsRect.gameObject(), 32, LightOf(Role::SecondaryText), DarkOf(Role::SecondaryText), TextAnchor::MiddleLeft, themed);
  Localized(tips, "ChooseMapTips");

  // Two cells a line; each cell keeps a 12-unit gutter on both sides, so the grid's edge is 36 in.
  RectTransform& gridRect = Inset(scene, "GridView", content, kMargin - 12, 8 + 72 + 24, kMargin - 12, kGenerateArea);
  engine::RecyclingListView& grid = ScrollList(scene, gridRect, 2);

  // Starts 24 units under the bar and so overlaps both the tip and the grid. The controller gets
  // all of them and has to show either this or the grid.
  SceneObject& single = Inset(scene, "SingleMapPreview", content, kMargin, 24, kMargin, kGenerateArea).gameObject();
  Fill(single, LightOf(Role::Grouped), DarkOf(Role::Grouped), 36, themed);
  SceneObject& singleImageObject = Inset(scene, "SingleMapPreviewImage", single, 48, 48, 48, 48).gameObject();
  auto& singleImage = singleImageObject.AddComponent<Image>();
  // Maps come in any proportion, so the image is fitted into its box and not stretched.
  singleImage.preserveAspect = true;
  singleImage.raycastTarget = false;

  RectTransform& generateRect = Ui(scene, "GenerateButton", &content, AnchorPresets::HorStretchBottom, {-2 * kMargin, 132},
                                   {0, kMargin}, PivotPresets::BottomCenter);
  Image& pill = generateRect.gameObject().AddComponent<Image>();
  // The accent fill and the white caption aren't given to Themed, so they look the same in both
  // themes.
  pill.SetColor(LightOf(Role::Accent));
  pill.SetCornerRadius(kPillRadius);
  auto& generate = generateRect.gameObject().AddComponent<engine::Button>();
  generate.targetGraphic = &pill;
  // A disabled button is dimmed to 40 percent opacity, and a fade time of 0 makes the change
  // immediate.
  generate.colors.disabledColor = Color{1, 1, 1, 0.4f};
  generate.colors.fadeDuration = 0;
  RectTransform& captionRect = Inset(scene, "Text", generateRect.gameObject(), 24, 0, 24, 0);
  auto& caption = captionRect.gameObject().AddComponent<Text>();
  caption.richText = false;  // the host's string table text, shown as written
  caption.SetFontSize(40);
  caption.SetColor(Color::white);
  caption.alignment = TextAnchor::MiddleCenter;
  // The caption lies over the pill, so it must not take the taps meant for the button.
  caption.raycastTarget = false;
  Localized(caption, "generateFloorMap");

  AddRetryView(scene, f);
  auto& popup = f.root->AddComponent<ChooseRobotMapGridController>();
  popup.retryView = f.retry;
  popup.gridView = &grid;
  popup.generateButton = &generate;
  popup.popupNavigationBar = f.bar;
  popup.chooseMapTipsText = &tips;
  popup.contentContainer = &content;
  popup.singleMapPreviewImage = &singleImage;
  popup.singleMapPreview = &single;
  themed.Apply(*f.root);
  f.root->SetActive(true);
  return f.root;
}

// A map cell: the preview on the grouped surface, the map's name below it and the selection mark
// at the bottom right.
SceneObject* BuildMapCell(Scene& scene, SceneObject* parent) {
  Themed themed;
  // Half of the grid's width: (984 - 2 * 36) / 2 = 456. With its 12-unit gutter the first card
  // starts at 36 + 12 = 48, in line with the popup's margin.
  constexpr float kCellWidth = (kRobotChooserCardWidth - 2 * (kMargin - 12)) / 2;
  RectTransform& cellRect = Ui(scene, "CellTemplate_RobotMapPreview", parent, AnchorPresets::TopLeft, {kCellWidth, 480},
                               {0, 0}, PivotPresets::TopLeft);
  cellRect.gameObject().SetActive(false);
  SceneObject& root = cellRect.gameObject();
  SceneObject& card = Inset(scene, "Card", root, 12, 12, 12, 12).gameObject();
  // The tap target is the card and not the cell's root, so the gutter between two cards takes no
  // taps.
  Image& background = Fill(card, LightOf(Role::Grouped), DarkOf(Role::Grouped), 36, themed, true);
  auto& button = card.AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;

  // The bottom inset of 112 leaves room for the title strip: 24 under it, 72 for the strip and 16
  // above. The preview is then 456 - 24 - 112 = 320 high.
  SceneObject& previewObject = Inset(scene, "Preview", card, 24, 24, 24, 24 + 72 + 16).gameObject();
  auto& preview = previewObject.AddComponent<Image>();
  preview.preserveAspect = true;
  preview.raycastTarget = false;

  // On a card 432 wide the title is 432 - 136 = 296 wide, and the shift of -44 places it at 24 to
  // 320. The mark spans 336 to 408, which leaves a gap of 16.
  RectTransform& titleRect = Ui(scene, "Title", &card, AnchorPresets::HorStretchBottom, {-(24 + 24 + 72 + 16), 72},
                                {-(72 + 16) / 2.0f, 24}, PivotPresets::BottomCenter);
  Text& title = Label(titleRect.gameObject(), 36, LightOf(Role::Text), DarkOf(Role::Text), TextAnchor::MiddleLeft, themed);
  RectTransform& markRect = Ui(scene, "SelectIcon", &card, AnchorPresets::BottomRight, {72, 72}, {-24, 24},
                               PivotPresets::BottomRight);
  auto& mark = markRect.gameObject().AddComponent<Image>();
  // Taps on the mark go through to the card's button, so the whole card selects the map.
  mark.raycastTarget = false;

  auto& cell = root.AddComponent<ChooseRobotMapGridCell>();
  cell.backgroundImage = &background;
  cell.title = &title;
  cell.cellButton = &button;
  cell.selectIconImage = &mark;
  cell.previewImage = &preview;
  themed.Apply(root);
  root.SetActive(true);
  return &root;
}

}  // namespace

void RegisterRobotChooserTemplates(engine::TemplateRegistry& registry) {
  registry.Register("ChooseRobotListTemplate", BuildChooseRobotList);
  registry.Register("ChooseRobotMapGridTemplate", BuildChooseRobotMapGrid);
  // Both variants of the robot row are registered as templates of their own, so a list picks the
  // look by name and never has to restyle a row.
  registry.Register(std::string(kCellTemplateRobotDevice), BuildRobotRowValid);
  registry.Register(std::string(kCellTemplateRobotDeviceInvalid), BuildRobotRowInvalid);
  registry.Register(std::string(kCellTemplateRobotMapPreview), BuildMapCell);
  RegisterRobotImportTemplates(registry);
}

}  // namespace quill
