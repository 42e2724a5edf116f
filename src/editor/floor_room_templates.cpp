// Templates of the add-floor panel, the copy list, the create-floor entry, the room name panel
// with its suggestion rows and chips, and the room device list.
#include <string>

#include "editor/device_list_controller.h"
#include "editor/editor_template_kit.h"
#include "editor/floor_entry_views.h"
#include "editor/name_location_panel.h"
#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/input_field.h"
#include "resources/resource_manager.h"
#include "ui/create_floor_entry_button.h"
#include "ui/text_fit.h"
#include "ui/text_views.h"

namespace quill {

using namespace editor_kit;

namespace {

// Sets only the key and leaves the text to the component. It adds a new component at each call, so
// call it once per object, and while the tree is still inactive, so that the key is in place
// before the object goes live.
void Localized(SceneObject& o, const std::string& key) {
  auto& localization = o.AddComponent<TextLocalization>();
  localization.TextKey = key;
}

// A centred card of `size` on the popup layer.
SceneObject& Card(Scene& scene, const char* name, SceneObject* parent, Vector2 size, Vector2 position = {}) {
  // The card is returned still inactive: the caller adds its content and controller and then calls
  // SetActive(true) itself. A builder that forgets this leaves its panel hidden.
  SceneObject& root = InactiveRoot(scene, name, parent);
  RectTransform& r = *engine::AsRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleCenter);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  // On a short landscape screen the card keeps the screen's margins and its list scrolls.
  UiRectExtensions::FitInsideParent(r, {48, 96});
  Surface(root);
  AddCardShadow(scene, root);
  return root;
}

// A row button of the add-floor panel: a grouped surface with an icon and a caption.
engine::Button& ChoiceRow(Scene& scene, const char* name, SceneObject& parent, float y, const std::string& icon,
                          const std::string& textKey) {
  // With the pivot at the top, y is the row's upper edge and not its middle, so callers stack rows
  // by adding up heights and gaps. On the 984 wide card the row is 984 - 96 = 888 wide.
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::HorStretchTop, {-96, 156}, {0, y}, PivotPresets::TopCenter);
  Image& bg = AddThemedImage(r.gameObject(), Role::Grouped);
  bg.SetCornerRadius(36);
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // Centred 96 from the left and 96 wide, so the icon covers 48 to 144.
  Image& glyph = ThemedIcon(scene, r.gameObject(), "Icon", icon, AnchorPresets::MiddleLeft, {96, 96}, {48 + 48, 0});
  (void)glyph;
  Text& caption = Label(scene, "Title", r.gameObject(), AnchorPresets::StretchAll, {-(48 + 96 + 32 + 48), 0}, {(48 + 96 + 32) / 2.0f, 0},
                        40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  Localized(caption.gameObject(), textKey);
  return button;
}

SceneObject* BuildAddFloorPanel(Scene& scene, SceneObject* parent) {
  // The height adds up to 48 + 132 + 24 for the heading, three rows of 156 + 24 and a last 24,
  // which is 768. The third row ends at 720, so 48 stay free at the bottom. A fourth row needs
  // another 180 here as well as its own ChoiceRow call.
  SceneObject& root = Card(scene, "AddFloorPanel", parent, {984, 48 + 132 + 24 + 3 * (156 + 24) + 24});
  // Both sides give up 180, though only the right one has a button, so the caption stays centred
  // on the card. The close button reaches 156 in from the right, which leaves 24 between them.
  Text& title = Label(scene, "title", root, AnchorPresets::HorStretchTop, {-2 * (48 + 132), 132}, {0, -48 - 66}, 40, LightOf(Role::Text),
                      engine::TextAnchor::MiddleCenter);
  // A long translation breaks into a second line here instead of running on under the close
  // button.
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  Localized(title.gameObject(), "addFloorPanelTitle");
  RectTransform& closeRect = Ui(scene, "closeButton", &root, AnchorPresets::TopRight, {132, 132}, {-24 - 66, -48 - 66});
  // The clear fill makes the whole 132 by 132 square pressable, while the visible cross is only
  // 56.
  Fill(closeRect.gameObject(), engine::Color::clear);
  auto& close = closeRect.gameObject().AddComponent<engine::Button>();
  Image& closeIcon = ThemedIcon(scene, closeRect.gameObject(), "IconImage", "popup_close", AnchorPresets::MiddleCenter, {56, 56}, {});
  closeIcon.SetSprite(ResourceGetter::LoadSprite("popup_close"));
  auto& closeColours = closeIcon.gameObject().AddComponent<GraphicColorMgr>();
  // The image's own colour is the light one; this list pairs it with the colour for the dark
  // theme. Change one and the other has to be looked at too.
  closeColours.darkColors = {{&closeIcon, DarkOf(Role::Text)}};
  closeIcon.SetColor(LightOf(Role::Text));
  // The rows' upper edges come out at -204, -384 and -564: the heading takes 204, and each step of
  // 180 is a row of 156 and a gap of 24.
  const float top = -(48 + 132 + 24);
  engine::Button& manual = ChoiceRow(scene, "addFloorByMannual", root, top, "mainIconCustomFloorButton", "addFloorByMannualTitle");
  engine::Button& copy = ChoiceRow(scene, "addFloorByCopy", root, top - 180, "tool_copy", "addFloorByCopyTitle");
  engine::Button& robot = ChoiceRow(scene, "addFloorByRobot", root, top - 360, "mainIconImportFromRobot", "addFloorByRobotTitle");
  auto& panel = root.AddComponent<AddFloorEntryPanel>();
  panel.closeButton = &close;
  panel.title = &title;
  panel.addFloorByMannual = &manual;
  panel.addFloorByCopy = &copy;
  panel.addFloorByRobot = &robot;
  root.SetActive(true);
  return &root;
}

// Stacks four bands on a fixed card: navigation bar, header, list and done button. The offsets
// below are sums of the band heights, with 156 standing for the bar, so a change to one band has
// to be carried into the list's size and position as well.
SceneObject* BuildCopyList(Scene& scene, SceneObject* parent) {
  SceneObject& root = Card(scene, "CopyFloorListController", parent, {984, 1320});
  // The bar comes from another template and may be null. The rest of the card is still built then,
  // and the controller gets a null navigationBar.
  SceneObject* barObject = InstantiateTemplate(ResourceGetter::LoadTemplate("PopupNavigationBar"), scene, &root);
  Text& header = Label(scene, "headerTitle", root, AnchorPresets::HorStretchTop, {-96, 150}, {0, -156 - 75}, 32, LightOf(Role::Text),
                       engine::TextAnchor::MiddleLeft);
  header.SetColor(LightOf(Role::SecondaryText));
  header.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  // Label was given the normal text role, so the light colour and the dark pair are both replaced
  // to make this secondary text. It relies on Label having added a GraphicColorMgr, as the result
  // is used unchecked.
  header.gameObject().GetComponent<GraphicColorMgr>()->darkColors = {{&header, DarkOf(Role::SecondaryText)}};
  // The list gives up 558 of the 1320 and keeps 762. Moving its centre down by 51 turns an even
  // 279 at each end into 330 at the top, under bar and header, and 228 at the bottom. The done
  // button ends 180 above the card's bottom edge, so 48 stay free between them.
  RectTransform& listRect = Ui(scene, "listView", &root, AnchorPresets::StretchAll, {-96, -(156 + 150 + 24 + 132 + 96)}, {0, (132 + 96 - 156 - 150 - 24) / 2.0f});
  auto [scroll, list] = ListView(scene, listRect.gameObject());
  (void)scroll;
  RectTransform& doneRect = Ui(scene, "doneButton", &root, AnchorPresets::HorStretchBottom, {-96, 132}, {0, 48 + 66});
  auto& doneBg = doneRect.gameObject().AddComponent<Image>();
  doneBg.SetColor(LightOf(Role::Accent));
  doneBg.SetCornerRadius(kPillRadius);
  auto& done = doneRect.gameObject().AddComponent<engine::Button>();
  // No text key is set for this caption; the controller receives the Text as doneButtonText.
  Text& doneText = Label(scene, "Text", doneRect.gameObject(), AnchorPresets::StretchAll, {}, {}, 40, LightOf(Role::OnAccent),
                         engine::TextAnchor::MiddleCenter);
  auto& controller = root.AddComponent<CopyListController>();
  controller.navigationBar = barObject ? barObject->GetComponent<PopupNavigationBar>() : nullptr;
  controller.listView = list;
  controller.headerTitle = &header;
  controller.doneButton = &done;
  controller.doneButtonText = &doneText;
  root.SetActive(true);
  return &root;
}

// The row carries every look it may need at once: rounded card, two square fillers, separator and
// tick. All are built active, and CopyFloorCell receives those that depend on the row's place or
// state.
SceneObject* BuildCopyFloorCell(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("CopyFloorList_Cell", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({888, 156});
  Image& bg = AddThemedImage(row, Role::Grouped);
  bg.SetCornerRadius(36);
  // Square fillers over the rounded card at the top and the bottom: a row inside the group
  // hides neither, the group's first row hides the top one, its last the bottom one.
  RectTransform& topSide = Ui(scene, "topSide", &row, AnchorPresets::HorStretchTop, {0, 48}, {0, -24});
  // Fillers and separator ignore raycasts, so a press anywhere on the row goes to the row's own
  // background and button.
  AddThemedImage(topSide.gameObject(), Role::Grouped).raycastTarget = false;
  // At 48 high and flush with the edge, a filler covers the whole 36 radius, so the corners look
  // fully square while it shows. Keep it taller than the radius if either is changed.
  RectTransform& bottomSide = Ui(scene, "bottomSide", &row, AnchorPresets::HorStretchBottom, {0, 48}, {0, 24});
  AddThemedImage(bottomSide.gameObject(), Role::Grouped).raycastTarget = false;
  // Two high and centred 1 above the bottom, so the line lies inside the row. It is made after the
  // fillers, which puts it on top of them.
  RectTransform& line = Ui(scene, "bottomLineView", &row, AnchorPresets::HorStretchBottom, {-96, 2}, {0, 1});
  AddThemedImage(line.gameObject(), Role::Separator).raycastTarget = false;
  // The insets come out at 48 on the left and 144 on the right. The tick covers 48 to 120 from the
  // right, so a gap of 24 remains.
  Text& title = Label(scene, "title", row, AnchorPresets::StretchAll, {-(48 + 48 + 72 + 24), 0}, {-(72 + 24) / 2.0f, 0}, 40, LightOf(Role::Text),
                      engine::TextAnchor::MiddleLeft);
  Image& tick = ThemedIcon(scene, row, "tickImage", "select", AnchorPresets::MiddleRight, {72, 72}, {-48 - 36, 0});
  auto& button = row.AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;
  auto& cell = row.AddComponent<CopyFloorCell>();
  cell.title = &title;
  cell.cellButton = &button;
  // Top first, then bottom. Swapping the two would hand the cell the wrong filler for the first
  // and last rows of a group.
  cell.topBottomSide = {&topSide.gameObject(), &bottomSide.gameObject()};
  cell.bottomLineView = &line.gameObject();
  cell.tickImage = &tick.gameObject();
  row.SetActive(true);
  return &row;
}

// One choice of the create-floor entry: a grouped card with a large icon over its caption.
engine::Button& EntryChoice(Scene& scene, const char* name, SceneObject& root, float y, const std::string& icon,
                            const std::string& textKey, Image*& iconImage) {
  // Gives back two things: the button as the result and the icon through iconImage, which is set
  // whatever the caller passed in. The size of 600 by 420 is the full-size layout that the numbers
  // below are based on.
  RectTransform& r = Ui(scene, name, &root, AnchorPresets::MiddleCenter, {600, 420}, {0, y});
  Image& bg = AddThemedImage(r.gameObject(), Role::Grouped);
  bg.SetCornerRadius(36);
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // The icon keeps to the space over the caption (174 high in a full-size card) and shrinks with
  // the card when the panel lays the choices out smaller.
  RectTransform& iconArea = Ui(scene, "IconArea", &r.gameObject(), AnchorPresets::StretchAll, {});
  // The top edge is a share of the card's height and the bottom edge a fixed 156. At 420 the area
  // is 330 - 156 = 174 high, enough for the 144 icon; on a card 300 high it is about 236 - 156 =
  // 80.
  iconArea.SetAnchors({0, 0}, {1, 330.0f / 420});
  iconArea.SetOffsetMin({48, 156});  // over the caption's two lines
  iconArea.SetOffsetMax({-48, 0});
  iconImage = &ThemedIcon(scene, iconArea.gameObject(), "Icon", icon, AnchorPresets::MiddleCenter, {144, 144}, {0, 0});
  r.gameObject().AddComponent<CreateFloorEntryButton>().mainIconImage = &iconImage->gameObject();
  // The caption covers 48 to 144 above the card's bottom edge, 12 below the icon area. Raising it
  // or making it taller means raising the 156 above too.
  Text& caption = Label(scene, "Title", r.gameObject(), AnchorPresets::HorStretchBottom, {-48, 96}, {0, 96}, 40, LightOf(Role::Text),
                        engine::TextAnchor::MiddleCenter);
  Localized(caption.gameObject(), textKey);
  return button;
}

// Unlike the cards, this panel has no surface or shadow of its own and simply fills its parent,
// with two choices around the middle.
SceneObject* BuildCreateFloorEntry(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "CreateFloorEntryPanel", parent);
  UiRectExtensions::SetAnchorPresets(*engine::AsRect(root), AnchorPresets::StretchAll);
  // With stretched anchors a zero size delta means exactly the parent's size.
  engine::AsRect(root)->SetSizeDelta({});
  Image* robotIcon = nullptr;
  Image* customIcon = nullptr;
  // Each choice is 420 high and centred 240 from the middle, so they cover 30 to 450 above and
  // below it, with 60 between them. The icon pointers are null until these calls fill them, so
  // they have to come before the panel's fields are set.
  engine::Button& robot = EntryChoice(scene, "importFromRobotButton", root, 240, "mainIconImportFromRobot", "addFloorByRobotTitle", robotIcon);
  engine::Button& custom = EntryChoice(scene, "customFloorButton", root, -240, "mainIconCustomFloorButton", "addFloorByMannualTitle", customIcon);
  auto& panel = root.AddComponent<CreateFloorEntryPanel>();
  panel.importFromRobotButton = &robot;
  panel._robotImage = robotIcon;
  panel.customFloorButton = &custom;
  panel._customImage = customIcon;
  root.SetActive(true);
  return &root;
}

// Lays out, from the top, the bar, a tip, the name field, a hint line and the list of matching
// names, with a message strip over the bar. The vertical offsets are running sums from the card's
// top edge, so a new height near the top moves everything below it.
SceneObject* BuildNameLocationPanel(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "NameLocationPanel", parent);
  RectTransform& r = *engine::AsRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopCenter);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::TopCenter);
  r.SetSizeDelta({984, 1560});
  r.SetAnchoredPosition({0, -160});
  // Below the status bar, 48 clear of the bottom on a short landscape screen.
  UiRectExtensions::FitInsideParent(r, {48, 160 + 48});
  Surface(root);
  AddCardShadow(scene, root);
  SceneObject* barObject = InstantiateTemplate(ResourceGetter::LoadTemplate("PopupNavigationBar"), scene, &root);
  // Bar, title and right button may each be missing. Every use below checks for that, and the
  // panel is then built without the part concerned.
  auto* bar = barObject ? barObject->GetComponent<PopupNavigationBar>() : nullptr;
  // This adds the TextLocalization that is fetched again near the end as locationNameTitle, so it
  // has to run before the panel's fields are set. The save caption works the same way.
  if (bar && bar->title) Localized(bar->title->gameObject(), "renameYourRoomTitle");
  if (bar && bar->rightButton)
    if (auto* rightText = bar->rightButton->gameObject().children().empty() ? nullptr
                              : bar->rightButton->gameObject().children()[0]->GetComponent<Text>())
      Localized(rightText->gameObject(), "save");

  // Covers 180 to 244 from the top, 24 under the bar. The field follows directly, from 244 to 364.
  Text& tip = Label(scene, "locationNameTips", root, AnchorPresets::HorStretchTop, {-96, 64}, {0, -156 - 24 - 32}, 32, LightOf(Role::Text),
                    engine::TextAnchor::MiddleLeft);
  tip.SetColor(LightOf(Role::SecondaryText));
  tip.gameObject().GetComponent<GraphicColorMgr>()->darkColors = {{&tip, DarkOf(Role::SecondaryText)}};
  Localized(tip.gameObject(), "addNewRoomNameTip");

  RectTransform& fieldRect = Ui(scene, "locationNameInputField", &root, AnchorPresets::HorStretchTop, {-96, 120}, {0, -156 - 24 - 64 - 60});
  Image& fieldBg = AddThemedImage(fieldRect.gameObject(), Role::Grouped);
  fieldBg.SetCornerRadius(24);
  // The text area clips what is typed to the field; a name longer than the field shows its end,
  // where typing goes.
  RectTransform& textArea = Ui(scene, "TextArea", &fieldRect.gameObject(), AnchorPresets::StretchAll, {-64, 0});
  textArea.gameObject().AddComponent<engine::RectMask2D>();
  Text& fieldText = Label(scene, "Text", textArea.gameObject(), AnchorPresets::StretchAll, {}, {}, 40, LightOf(Role::Text),
                          engine::TextAnchor::MiddleLeft);
  // Keeps the name on one line that may run past the text area. Wrapping would send a long name to
  // a second line instead of leaving its end for FieldTextShowsEnd to bring into view.
  fieldText.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  fieldText.gameObject().AddComponent<FieldTextShowsEnd>();
  auto& field = fieldRect.gameObject().AddComponent<engine::InputField>();
  field.textComponent = &fieldText;
  field.lineType = engine::InputField::LineType::SingleLine;

  // The hint starts 8 under the field and covers 372 to 420 from the top. The space is reserved
  // whether or not there is a hint, so the list need not move when one appears.
  Text& hint = Label(scene, "locationNameInputFieldHintText", root, AnchorPresets::HorStretchTop, {-96, 48},
                     {0, -156 - 24 - 64 - 120 - 8 - 24}, 8, LightOf(Role::Danger), engine::TextAnchor::MiddleLeft, DarkOf(Role::Danger));

  // Comes to 436: the field ends at 364, 56 cover the hint with its gap, and 16 more separate it
  // from the list. In the full 1560 card the list is 1560 - 484 = 1076 high, and the shift of -194
  // leaves 436 above it and 48 below.
  const float listTop = 156 + 24 + 64 + 120 + 56 + 16;
  RectTransform& listRect = Ui(scene, "MatchedRoomNameList", &root, AnchorPresets::StretchAll, {-96, -(listTop + 48)}, {0, -(listTop - 48) / 2.0f});
  auto [scroll, list] = ListView(scene, listRect.gameObject());
  (void)scroll;
  // Sits on the list's own object and not on the card; the panel reaches it through matchedList.
  auto& matched = listRect.gameObject().AddComponent<MatchedRoomNameListController>();
  matched.listView = list;

  // The message strip at the card's top, over the navigation bar.
  RectTransform& toastRect = Ui(scene, "toastView", &root, AnchorPresets::HorStretchTop, {-48, 120}, {0, -24 - 60});
  // The strip covers 24 to 144 from the top, inside the bar's 156. It is made after the bar and so
  // drawn over it. It is left active here, and the panel gets it as toastView.
  auto& toastBg = toastRect.gameObject().AddComponent<Image>();
  toastBg.SetColor(LightOf(Role::ToastSurface));
  toastBg.SetCornerRadius(24);
  // The insets are 24 on the left and 156 on the right. The close button takes the last 132, so
  // long messages stop 24 before it.
  Text& toastText = Label(scene, "toastText", toastRect.gameObject(), AnchorPresets::StretchAll, {-(48 + 132), 0}, {-66, 0}, 32,
                          LightOf(Role::OnAccent), engine::TextAnchor::MiddleLeft);
  auto [toastClose, toastCloseText] = TextButton(scene, "toastCloseBtn", toastRect.gameObject(), AnchorPresets::MiddleRight,
                                                 {132, 120}, {-66, 0}, 32, LightOf(Role::OnAccent));
  toastCloseText->SetText("×");

  auto& panel = root.AddComponent<NameLocationPanel>();
  panel.popupNavigationBar = bar;
  panel.locationNameInputField = &field;
  panel.locationNameInputFieldHintText = &hint;
  panel.toastView = &toastRect.gameObject();
  panel.toastText = &toastText;
  panel.toastCloseBtn = toastClose;
  panel.matchedList = &matched;
  if (bar && bar->title) panel.locationNameTitle = bar->title->gameObject().GetComponent<TextLocalization>();
  panel.locationNameTips = tip.gameObject().GetComponent<TextLocalization>();
  // The check for children is repeated because indexing an empty list would be invalid. It reads
  // the same first child that was given the "save" key above.
  if (bar && bar->rightButton && !bar->rightButton->gameObject().children().empty())
    panel.saveButtonTitle = bar->rightButton->gameObject().children()[0]->GetComponent<TextLocalization>();
  root.SetActive(true);
  return &root;
}

// Title and icon hang from the top, centred 54 down, the middle of a 108 high row. The subtitle
// hangs from the bottom, 12 to 60 above it. At 108 the two texts share space; in a taller row the
// title stays put and the subtitle moves down clear of it.
SceneObject* BuildMatchedRoomNameCell(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("MatchedRoomNameCellTemplate", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({888, 108});
  Image& bg = AddThemedImage(row, Role::Grouped);
  bg.SetCornerRadius(24);
  Text& title = Label(scene, "title", row, AnchorPresets::HorStretchTop, {-(48 + 72 + 24 + 32), 108}, {-(72 + 24 - 32) / 2.0f, -54},
                      40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  // The accent colour is passed for the dark theme as well, so the subtitle looks the same in
  // both.
  Text& subtitle = Label(scene, "subtitle", row, AnchorPresets::HorStretchBottom, {-(48 + 72 + 24 + 32), 48}, {-(72 + 24 - 32) / 2.0f, 36},
                         32, LightOf(Role::Accent), engine::TextAnchor::MiddleLeft, LightOf(Role::Accent));
  Localized(subtitle.gameObject(), "addNewRoomUseThisRoom");
  RectTransform& iconRect = Ui(scene, "selectIconImage", &row, AnchorPresets::TopRight, {72, 72}, {-32 - 36, -54});
  auto& icon = iconRect.gameObject().AddComponent<Image>();
  icon.preserveAspect = true;
  icon.raycastTarget = false;
  auto& button = row.AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;
  auto& cell = row.AddComponent<MatchedRoomNameCell>();
  cell.title = &title;
  cell.subtitle = &subtitle;
  cell.selectIconImage = &icon;
  ResourceManager& resources = ResourceManager::sharedInstance();
  // Index 0 is the unselected icon and index 1 the selected one. The image gets no sprite here;
  // the cell holds both this pair and the image.
  cell.selectIcons = {resources.GetIconSpriteWithName("unselect"), resources.GetIconSpriteWithName("select")};
  cell.cellButton = &button;
  row.SetActive(true);
  return &row;
}

SceneObject* BuildSectionTitle(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("DeivceList_SectionTitle", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({888, 96});
  // The fitter takes the row's height from its preferred height, and this element is what states
  // it. To change the height, change this 96, as the size set above is only the starting value.
  row.AddComponent<engine::LayoutElement>().preferredHeightValue = 96;
  row.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  // Aligned to the bottom left, so the heading sits close to the rows that follow it.
  Text& title = Label(scene, "sectionTitle", row, AnchorPresets::StretchAll, {-16, 0}, {}, 32, LightOf(Role::Text), engine::TextAnchor::LowerLeft);
  title.SetColor(LightOf(Role::SecondaryText));
  title.gameObject().GetComponent<GraphicColorMgr>()->darkColors = {{&title, DarkOf(Role::SecondaryText)}};
  auto& cell = row.AddComponent<DeviceListSectionTitleCell>();
  cell.sectionTitle = &title;
  row.SetActive(true);
  return &row;
}

// Builds an empty row. The chips come from the separate FlowLayoutSubView template, and chipRect
// points at this row, which carries the layout group.
SceneObject* BuildFlowLayoutView(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("FlowLayoutView", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({888, 120});
  // The chips wrap into lines and the row grows with them.
  auto& flow = row.AddComponent<engine::FlowLayoutGroup>();
  // With chips 96 high, one line makes the row 24 + 96 + 24 = 144 high, and a second line adds 24
  // + 96 for 264. The 120 set above is only a starting height that the fitter replaces.
  flow.spacing = 24;
  flow.lineSpacing = 24;
  flow.padding = {0, 0, 24, 24};
  row.AddComponent<engine::ContentSizeFitter>().verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto& cell = row.AddComponent<FlowRoomNameCell>();
  cell.chipRect = &row;
  row.SetActive(true);
  return &row;
}

SceneObject* BuildChip(Scene& scene, SceneObject* parent) {
  SceneObject& chip = scene.CreateObject("FlowLayoutSubView", parent);
  chip.SetActive(false);
  engine::UseRect(chip).SetSizeDelta({200, 96});
  Image& bg = AddThemedImage(chip, Role::Grouped);
  bg.SetCornerRadius(kPillRadius);
  auto& button = chip.AddComponent<engine::Button>();
  Text& title = Label(scene, "title", chip, AnchorPresets::StretchAll, {-64, 0}, {}, 36, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  // The title must stay on one line, or its preferred width would no longer be that of the whole
  // name.
  title.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  // As wide as its title plus the padding.
  auto& fitter = chip.AddComponent<engine::HorizontalLayoutGroup>();
  // The group reports the title's preferred width plus 32 at each side, so a title 180 wide asks
  // for a chip of 244. Since it also controls the child's size, the title's own stretch and the
  // 200 by 96 above are only starting values.
  fitter.padding = {32, 32, 16, 16};
  fitter.childControlWidth = true;
  fitter.childControlHeight = true;
  auto& view = chip.AddComponent<FlowRoomNameButtonCell>();
  view.button = &button;
  view.title = &title;
  chip.SetActive(true);
  return &chip;
}

SceneObject* BuildDeviceList(Scene& scene, SceneObject* parent) {
  SceneObject& root = Card(scene, "DeviceListController", parent, {984, 1200});
  // A grouped surface, so that the rows' rounded cards stand out on it.
  for (SceneObject* child : root.children())
    if (child->name() == "Surface")
      if (auto* surface = child->GetComponent<Image>()) {
        // Looks the surface up by name among the children Card has made so far. Renaming that
        // child would leave the card in its usual colour without any error. Light and dark are
        // both replaced, or the rows would lose their contrast in one of the themes.
        surface->SetColor(LightOf(Role::Grouped));
        child->GetComponent<GraphicColorMgr>()->darkColors = {{surface, DarkOf(Role::Grouped)}};
      }
  Text& title = Label(scene, "roomTitle", root, AnchorPresets::HorStretchTop, {-96, 132}, {0, -24 - 66}, 48, LightOf(Role::Text),
                      engine::TextAnchor::MiddleLeft);
  // Leaves 156 at the top, where the title ends, and 48 at the bottom, so the list is 1200 - 204 =
  // 996 high.
  RectTransform& listRect = Ui(scene, "listView", &root, AnchorPresets::StretchAll, {-96, -(24 + 132 + 48)}, {0, -(24 + 132 - 48) / 2.0f});
  auto [scroll, list] = ListView(scene, listRect.gameObject());
  (void)scroll;
  Text& tip = Label(scene, "emptyTipText", root, AnchorPresets::MiddleCenter, {888, 96}, {}, 36, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  auto& controller = root.AddComponent<DeviceListController>();
  controller.roomTitle = &title;
  controller.listView = list;
  // View and text are the same object: one field is for showing or hiding it, the other for its
  // wording.
  controller.emptyTipView = &tip.gameObject();
  controller.emptyTipText = &tip;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildDeviceCell(Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("DeivceList_CellTemplate", parent);
  row.SetActive(false);
  engine::UseRect(row).SetSizeDelta({888, 156});
  auto& bg = row.AddComponent<Image>();
  // The row has no Button, and its background ignores raycasts, so the card image does not catch
  // presses.
  bg.raycastTarget = false;
  // Sliced drawing keeps a sprite's corners at their size when the image is stretched to the row.
  // No sprite is set here; the cell gets the image as backgroundImage.
  bg.type = engine::ImageType::Sliced;
  Image& icon = ThemedIcon(scene, row, "icon", "", AnchorPresets::MiddleLeft, {96, 96}, {48 + 48, 0});
  Text& title = Label(scene, "title", row, AnchorPresets::StretchAll, {-(48 + 96 + 32 + 48), 0}, {(48 + 96 + 32) / 2.0f, 0}, 40,
                      LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  auto& cell = row.AddComponent<DeviceListCell>();
  cell.backgroundImage = &bg;
  cell.title = &title;
  cell.icon = &icon;
  row.SetActive(true);
  return &row;
}

}  // namespace

// Stands outside the unnamed namespace because AddFloorListTemplates calls it from the other
// source file. The builders can stay private, since they are reached through the registry.
void RegisterFloorRoomExtraTemplates(engine::TemplateRegistry& registry) {
  // The one key here that differs from its object's name, which is AddFloorPanel; the others below
  // are the same string in both places.
  registry.Register("AddFloorPanelTemplate", BuildAddFloorPanel);
  registry.Register("CopyFloorListController", BuildCopyList);
  registry.Register("CopyFloorList_Cell", BuildCopyFloorCell);
  registry.Register("CreateFloorEntryPanel", BuildCreateFloorEntry);
  registry.Register("NameLocationPanel", BuildNameLocationPanel);
  registry.Register("MatchedRoomNameCellTemplate", BuildMatchedRoomNameCell);
  // The spelling "DeivceList" is part of the key here and for the device row. Lookups go by the
  // exact string, so it can only be changed together with every place that asks for it.
  registry.Register("DeivceList_SectionTitle", BuildSectionTitle);
  registry.Register("FlowLayoutView", BuildFlowLayoutView);
  registry.Register("FlowLayoutSubView", BuildChip);
  registry.Register("DeviceListController", BuildDeviceList);
  registry.Register("DeivceList_CellTemplate", BuildDeviceCell);
}

}  // namespace quill
