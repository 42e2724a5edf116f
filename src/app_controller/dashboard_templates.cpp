/*
 * Builds three pieces of dashboard UI in code and registers each under a name: a floor item, the
 * left side menu and the alarm flash. Each builder creates a root under the given parent, adds
 * children and components and returns the root. Item and menu share the helpers for discs and
 * sizes, and the builders fill the component fields that dashboard_side_menu.cpp later works on.
 * Roots are inactive while being built; the item and the menu are switched on as the last step,
 * the flash is returned inactive. Light colours are set directly, and GraphicColorMgr holds the
 * dark ones for the discs and shadows.
 */
#include "app_controller/dashboard_templates.h"

#include <string>

#include "app_controller/dashboard_side_menu.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"

namespace quill {

using namespace style;


namespace {

constexpr float kAlarmDot = 28;
constexpr float kDiscShadow = 216;  // the disc shadow sprite's size: the disc, its blur and offset


// The columns control their children's sizes without forcing them to expand, so a child's size in
// a column comes from these preferred values rather than from its rect.
void Preferred(SceneObject& o, Vector2 size) {
  auto& e = o.AddComponent<engine::LayoutElement>();
  e.preferredWidthValue = size.x;
  e.preferredHeightValue = size.y;
}

// A round button's disc on its own child, over the soft shadow (kShadow: 24 blur, 8 down, in the
// theme's shadow alpha) so that it stays visible on the white screen and over the model; the
// button's object itself draws nothing and takes the taps its children catch.
Image& Disc(Scene& scene, SceneObject& button, engine::Color color, engine::Color darkColor) {
  RectTransform& shadow = Ui(scene, "Shadow", &button, AnchorPresets::MiddleCenter, {kDiscShadow, kDiscShadow});
  // Keeps the shadow out of any layout, so it stays centred at its own size, larger than the disc.
  shadow.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& shade = shadow.gameObject().AddComponent<Image>();
  // The shadow reaches past the disc; if it caught taps, a press beside the button would count.
  shade.raycastTarget = false;
  shade.SetSprite(ResourceGetter::LoadSprite("disc_shadow"));
  shade.SetColor(LightOf(Role::Shadow));
  RectTransform& disc = Ui(scene, "Disc", &button, AnchorPresets::StretchAll, {});
  disc.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& card = disc.gameObject().AddComponent<Image>();
  card.SetCornerRadius(kPillRadius);
  card.SetColor(color);
  auto& colors = button.AddComponent<GraphicColorMgr>();
  // The order matters: the shadow is entry 0 and the disc entry 1, and BuildFloorMenueItem cuts
  // the list by position.
  colors.darkColors = {{engine::Ref<engine::Graphic>(&shade), DarkOf(Role::Shadow)},
                       {engine::Ref<engine::Graphic>(&card), darkColor}};
  return card;
}

// A small solid dot at the top right of its parent (the floor's alarm mark).
SceneObject& AlarmDot(Scene& scene, SceneObject& parent) {
  // With both anchor and pivot at the top right, -10, -10 puts the dot 10 units in from each of
  // the two edges.
  RectTransform& dot = Ui(scene, "AlarmIcon", &parent, AnchorPresets::TopRight, {kAlarmDot, kAlarmDot}, {-10, -10},
                          PivotPresets::TopRight);
  auto& image = dot.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  // Half the side, 14 of 28, makes the square a circle.
  image.SetCornerRadius(kAlarmDot / 2);
  image.SetColor(LightOf(Role::AlarmCritical));
  // Hidden until SetAlarmFloors or SetAlarmState turns it on through iconObj.
  dot.gameObject().SetActive(false);
  return dot.gameObject();
}

SceneObject* BuildFloorMenueItem(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("FloorMenueItem", parent);
  // Inactive until the end, so the item comes to life with its button and fields in place; its
  // Awake looks for the button on this object.
  root.SetActive(false);
  engine::UseRect(root).SetSizeDelta({kTouchTarget, kTouchTarget});
  Preferred(root, {kTouchTarget, kTouchTarget});
  // The item sets the disc's colours itself (selection and theme); the shadow follows the theme.
  Image& background = Disc(scene, root, engine::Color{1, 1, 1, 0.9f}, engine::Color{1, 1, 1, 0.9f});
  // Keeps entry 0, the shadow, and drops the disc. With the disc left in, a theme change would
  // paint over the colour that SetSelectState chose.
  if (auto* colors = root.GetComponent<GraphicColorMgr>()) colors->darkColors.resize(1);
  root.AddComponent<engine::Button>().targetGraphic = engine::Ref<engine::Graphic>(&background);
  // On a stretched rect the size is a difference from the parent: -16 leaves 8 units free on each
  // side.
  RectTransform& name = Ui(scene, "Name", &root, AnchorPresets::StretchAll, {-16, -16});
  auto& text = name.gameObject().AddComponent<Text>();
  text.SetFontSize(40);
  text.alignment = engine::TextAnchor::MiddleCenter;
  // Floor names are shown literally, so a name containing something like <b> is not read as
  // markup.
  text.richText = false;
  SceneObject& mark = AlarmDot(scene, root);
  auto& item = root.AddComponent<FloorMenueItem>();
  item.nameObj = &name.gameObject();
  item.nameObjText = engine::Ref<Text>(&text);
  item.gameObjImage = engine::Ref<Image>(&background);
  item.iconObj = &mark;
  // Gives text and disc their first colours for the current theme; the text has none until this
  // call. It needs nameObjText and gameObjImage, so it comes after them.
  item.SetSelectState(false);
  root.SetActive(true);
  return &root;
}

// A round white button with a themed icon; returns the icon's object.
SceneObject& MenuButton(Scene& scene, SceneObject& parent, const std::string& name, engine::Button*& button) {
  // The size is given twice: for the rect itself and, through Preferred, for the column that lays
  // the button out.
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::TopLeft, {kTouchTarget, kTouchTarget});
  Preferred(r.gameObject(), {kTouchTarget, kTouchTarget});
  Image& card = Disc(scene, r.gameObject(), LightOf(Role::Surface).WithAlpha(0.9f), DarkOf(Role::Surface).WithAlpha(0.9f));
  // Handed out through the reference because the return value is the icon; the caller adds the
  // click handler.
  button = &r.gameObject().AddComponent<engine::Button>();
  button->targetGraphic = engine::Ref<engine::Graphic>(&card);
  RectTransform& icon = Ui(scene, "Icon", &r.gameObject(), AnchorPresets::MiddleCenter, {kIconSize, kIconSize});
  auto& image = icon.gameObject().AddComponent<Image>();
  // Taps fall through the icon to the disc behind it. The sprite is not set here; the menu's
  // SetIocnImage does that at Setup.
  image.raycastTarget = false;
  image.preserveAspect = true;
  return icon.gameObject();
}

SceneObject* BuildLeftSideMenu(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("LeftSideMenu", parent);
  root.SetActive(false);
  RectTransform& rect = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(rect, AnchorPresets::VertStretchLeft);
  UiRectExtensions::SetPivotPresets(rect, PivotPresets::MiddleLeft);
  // The column keeps the screen's margins above and below and centres its items: a landscape
  // screen is too short for a 240-unit inset at each end, and a column shorter than its items
  // squeezes the round buttons into pills.
  rect.SetSizeDelta({kTouchTarget, -2 * 48});
  rect.SetAnchoredPosition({48, 0});
  auto& column = root.AddComponent<engine::VerticalLayoutGroup>();
  column.spacing = 48;
  column.childAlignment = engine::TextAnchor::MiddleCenter;
  // The column sets its children's sizes from their preferred sizes, and with expansion off spare
  // height stays empty instead of stretching the buttons.
  column.childControlWidth = column.childControlHeight = true;
  column.childForceExpandWidth = column.childForceExpandHeight = false;
  auto& menu = root.AddComponent<LeftSideMenuneMgr>();

  // The height of 0 is a start value; the layout groups work out the real one from the items.
  RectTransform& list = Ui(scene, "FloorList", &root, AnchorPresets::TopLeft, {kTouchTarget, 0});
  auto& listLayout = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  listLayout.spacing = kRelated;
  listLayout.childControlWidth = listLayout.childControlHeight = true;
  listLayout.childForceExpandWidth = listLayout.childForceExpandHeight = false;
  menu.floorList = &list.gameObject();
  // Stays hidden until the menu receives more than one floor, so an empty list takes no room in
  // the column.
  menu.floorList->SetActive(false);

  RectTransform& buttons = Ui(scene, "Buttons", &root, AnchorPresets::TopLeft, {kTouchTarget, 0});
  auto& buttonLayout = buttons.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  buttonLayout.spacing = kRelated;
  buttonLayout.childControlWidth = buttonLayout.childControlHeight = true;
  buttonLayout.childForceExpandWidth = buttonLayout.childForceExpandHeight = false;
  engine::Button* refresh = nullptr;
  engine::Button* reset = nullptr;
  engine::Button* lookDown = nullptr;
  engine::Button* render = nullptr;
  // The order of these calls is the order in the column: refresh, reset, 2D/3D, render.
  menu.refreshIcon = &MenuButton(scene, buttons.gameObject(), "RefreshButton", refresh);
  // MenuButton returns the icon, whose parent is the button's root. ShowRefreshIcon needs that
  // root to hide disc and shadow along with the icon.
  menu.refreshButtonObject = menu.refreshIcon->parent();
  // Placed inside the refresh button, at the icon's size and centre, so it covers the icon and
  // disappears with the button. It does not turn, being a sibling of the icon and not its child.
  RectTransform& done = Ui(scene, "RefreshEnd", menu.refreshButtonObject, AnchorPresets::MiddleCenter, {kIconSize, kIconSize});
  auto& doneImage = done.gameObject().AddComponent<Image>();
  doneImage.raycastTarget = false;
  doneImage.preserveAspect = true;
  doneImage.SetSprite(ResourceGetter::LoadSprite("Succeed"));
  menu.refreshEndIcon = &done.gameObject();
  menu.refreshEndIcon->SetActive(false);
  menu.resetIcon = &MenuButton(scene, buttons.gameObject(), "ResetButton", reset);
  menu.lookDownIocn = &MenuButton(scene, buttons.gameObject(), "LookDownButton", lookDown);
  menu.switchRenderIcon = &MenuButton(scene, buttons.gameObject(), "RenderButton", render);
  // The handlers refer to the menu component, not to a local copy. It sits on the root above these
  // buttons, so it must stay there as long as they can be pressed.
  refresh->onClick.Add([&menu] { menu.RefreshDevices(); });
  reset->onClick.Add([&menu] { menu.ResetCamera(); });
  lookDown->onClick.Add([&menu] { menu.Switch2D3D(); });
  render->onClick.Add([&menu] { menu.switchRenderCLick(); });

  // The device guide bubble, beside the floor list.
  RectTransform& bubble = Ui(scene, "DeviceToast", &root, AnchorPresets::TopLeft, {560, 132}, {kTouchTarget + kRelated, 0},
                             PivotPresets::TopLeft);
  // Without this the column would place the bubble as a third entry below the buttons instead of
  // letting it sit beside the list.
  bubble.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& bubbleCard = bubble.gameObject().AddComponent<Image>();
  bubbleCard.SetCornerRadius(36);
  bubbleCard.SetColor(LightOf(Role::Accent));
  RectTransform& message = Ui(scene, "Message", &bubble.gameObject(), AnchorPresets::StretchAll, {-48, -32});
  auto& messageText = message.gameObject().AddComponent<Text>();
  messageText.SetFontSize(32);
  messageText.SetColor(LightOf(Role::OnAccent));
  messageText.alignment = engine::TextAnchor::MiddleLeft;
  messageText.richText = false;
  auto& toast = bubble.gameObject().AddComponent<DeviceToast>();
  toast.messageText = engine::Ref<Text>(&messageText);
  // The bubble is left active here; the menu's Setup hides it through this pointer, so without the
  // assignment it would show from the start.
  menu.deviceToast = &toast;

  root.SetActive(true);
  return &root;
}

// Four red bands along the screen edges, fading inwards.
SceneObject* BuildAlarmFlash(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("AlarmFlash", parent);
  // Not switched on again below: whoever builds the flash has to activate it when it should show.
  root.SetActive(false);
  RectTransform& rect = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(rect, AnchorPresets::StretchAll);
  rect.SetSizeDelta({});
  // The 0 lies along the stretched side, meaning the full length of the screen edge; 36 is the
  // thickness.
  const struct {
    const char* name;
    AnchorPresets anchors;
    Vector2 size;
  } bands[] = {{"Top", AnchorPresets::HorStretchTop, {0, 36}},
               {"Bottom", AnchorPresets::HorStretchBottom, {0, 36}},
               {"Left", AnchorPresets::VertStretchLeft, {36, 0}},
               {"Right", AnchorPresets::VertStretchRight, {36, 0}}};
  for (const auto& band : bands) {
    // The pivot lies on the same edge as the anchors, so the whole band falls inside the screen.
    // With a centred pivot 18 of the 36 units would lie outside.
    PivotPresets pivot = band.anchors == AnchorPresets::HorStretchTop      ? PivotPresets::TopCenter
                         : band.anchors == AnchorPresets::HorStretchBottom ? PivotPresets::BottomCenter
                         : band.anchors == AnchorPresets::VertStretchLeft  ? PivotPresets::MiddleLeft
                                                                           : PivotPresets::MiddleRight;
    RectTransform& r = Ui(scene, band.name, &root, band.anchors, band.size, {}, pivot);
    auto& image = r.gameObject().AddComponent<Image>();
    // The bands lie over the edges of the screen, and taps there must still reach the controls
    // below.
    image.raycastTarget = false;
    image.SetColor(LightOf(Role::AlarmCritical).WithAlpha(0.55f));
  }
  return &root;
}

}  // namespace

// The names are the keys under which the builders are looked up, so renaming one here means
// changing its users too.
void RegisterDashboardTemplates(engine::TemplateRegistry& registry) {
  registry.Register("FloorMenueItem", BuildFloorMenueItem);
  registry.Register("LeftSideMenu", BuildLeftSideMenu);
  registry.Register("AlarmFlash", BuildAlarmFlash);
}

}  // namespace quill
