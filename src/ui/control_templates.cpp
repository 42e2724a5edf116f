#include "ui/control_templates.h"

#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/color_extension.h"
#include "ui/text_views.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

namespace {

Color Rgb(int rgb, float a = 1) { return ColorExtension::ColorWithRGBA(rgb, a); }

const Color kText = Rgb(0x1D2529);
const Color kTextDark = Rgb(0xFFFFFF);
const Color kAccent = Rgb(0x0088E3);
const Color kSecondaryText = Rgb(0x1D2529, 0.6f);
const Color kSecondaryTextDark = Rgb(0xFFFFFF, 0.6f);
const Color kGrouped = Rgb(0xF4F5F7);
const Color kGroupedDark = Rgb(0x1E2124);
const Color kSelectedRow = Rgb(0xE2F1FA);
const Color kSelectedRowDark = Rgb(0x0088E3, 0.24f);

RectTransform& Ui(Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors, Vector2 size,
                  Vector2 position = {}, PivotPresets pivot = PivotPresets::MiddleCenter) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

Text& AddLabel(SceneObject& o, int fontSize, Color color, engine::TextAnchor alignment) {
  auto& text = o.AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.alignment = alignment;
  text.richText = false;  // host and user text is shown as written
  return text;
}

// Fields are wired while the root is inactive, so the components wake with them set; the root is
// activated last.
SceneObject& InactiveRoot(Scene& scene, const char* name, SceneObject* parent, Vector2 size) {
  RectTransform& r = Ui(scene, name, parent, AnchorPresets::MiddleCenter, size);
  r.gameObject().SetActive(false);
  return r.gameObject();
}

// An icon button (132 x 132 tap area, 72 x 72 icon) whose "IconImage" follows the theme.
MultiGraphicsButton& IconButton(Scene& scene, const char* name, SceneObject& parent, AnchorPresets anchors,
                                Vector2 position, const std::string& icon) {
  RectTransform& r = Ui(scene, name, &parent, anchors, {132, 132}, position);
  auto& hit = r.gameObject().AddComponent<Image>();
  hit.SetColor(Color::clear);  // the whole square takes taps
  RectTransform& iconRect = Ui(scene, "IconImage", &r.gameObject(), AnchorPresets::MiddleCenter, {72, 72});
  auto& iconImage = iconRect.gameObject().AddComponent<Image>();
  iconImage.raycastTarget = false;
  iconImage.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(icon));
  auto& button = r.gameObject().AddComponent<MultiGraphicsButton>();
  button.transition = engine::SelectableTransition::None;
  button.iconImageName = icon;
  button.iconImageNameDark = icon;
  return button;
}

// A two-state pill: an icon and a title; the owner sets the title and the click handler.
SceneObject* BuildZentTrigger(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "ZentTrigger", parent, {480, 132});
  auto& background = root.AddComponent<Image>();
  background.SetCornerRadius(66);
  background.SetColor(kGrouped);
  auto& button = root.AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;

  RectTransform& iconRect = Ui(scene, "Icon", &root, AnchorPresets::MiddleLeft, {72, 72}, {36 + 24, 0});
  auto& icon = iconRect.gameObject().AddComponent<Image>();
  icon.raycastTarget = false;
  RectTransform& titleRect = Ui(scene, "Title", &root, AnchorPresets::StretchAll, {-(36 + 72 + 48), 0}, {(36 + 72) / 2.0f, 0});
  Text& title = AddLabel(titleRect.gameObject(), 40, kText, engine::TextAnchor::MiddleLeft);
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;

  auto& trigger = root.AddComponent<ZentTrigger>();
  trigger.title = &title;
  trigger.lightSprites = {{&icon, ResourceGetter::LoadSprite("unselect"), ResourceGetter::LoadSprite("select")}};
  trigger.darkSprites = {{&icon, ResourceGetter::LoadSprite("unselect_Dark"), ResourceGetter::LoadSprite("select_Dark")}};
  trigger.lightColors = {{&background, kGrouped, kSelectedRow}, {&title, kText, kAccent}};
  trigger.darkColors = {{&background, kGroupedDark, kSelectedRowDark}, {&title, kTextDark, kAccent}};
  engine::Ref<ZentTrigger> ref = &trigger;
  button.onClick.Add([ref] {
    if (ZentTrigger* t = ref.get()) t->SelfClicked();
  });
  root.SetActive(true);
  return &root;
}

// The error text of a list that failed to load and, below it, the retry image in its button.
SceneObject* BuildLoadErrorRetryView(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "LoadErrorRetryView", parent, {840, 336});
  RectTransform& titleRect = Ui(scene, "ErrorTitle", &root, AnchorPresets::HorStretchTop, {-96, 120}, {0, -60});
  Text& title = AddLabel(titleRect.gameObject(), 32, kSecondaryText, engine::TextAnchor::MiddleCenter);
  auto& titleColours = titleRect.gameObject().AddComponent<GraphicColorMgr>();
  titleColours.darkColors = {{&title, kSecondaryTextDark}};

  // The refresh glyph follows the theme like every themed icon.
  MultiGraphicsButton& reload =
      IconButton(scene, "ReloadButton", root, AnchorPresets::BottomCenter, {0, 24 + 66}, "icon_refresh");
  auto& image = *reload.gameObject().FindChild("IconImage")->GetComponent<Image>();

  auto& view = root.AddComponent<LoadErrorRetryView>();
  view.reloadButton = &reload;
  view.reloadImage = &image;
  view.errorTitle = &title;
  root.SetActive(true);
  return &root;
}

// A title bar 156 high: a back button on the left, the title in the middle and a text button on
// the right; the popup sets the texts and wires both buttons.
SceneObject* BuildPopupNavigationBar(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "PopupNavigationBar", parent, {1080, 156});
  UiRectExtensions::SetAnchorPresets(*engine::AsRect(root), AnchorPresets::HorStretchTop);
  UiRectExtensions::SetPivotPresets(*engine::AsRect(root), PivotPresets::TopCenter);
  engine::AsRect(root)->SetSizeDelta({0, 156});

  // The back glyph and the right text keep the screen's 48-unit side margins.
  MultiGraphicsButton& back = IconButton(scene, "BackButton", root, AnchorPresets::MiddleLeft, {48 + 36, 0},
                                         "navigation_back");
  RectTransform& titleRect = Ui(scene, "Title", &root, AnchorPresets::StretchAll, {-2 * (48 + 200 + 16), 0});
  Text& title = AddLabel(titleRect.gameObject(), 48, kText, engine::TextAnchor::MiddleCenter);
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  auto& titleColours = titleRect.gameObject().AddComponent<GraphicColorMgr>();
  titleColours.darkColors = {{&title, kTextDark}};

  RectTransform& rightRect = Ui(scene, "RightButton", &root, AnchorPresets::MiddleRight, {200, 132}, {-(48 + 100), 0});
  auto& rightHit = rightRect.gameObject().AddComponent<Image>();
  rightHit.SetColor(Color::clear);
  auto& right = rightRect.gameObject().AddComponent<engine::Button>();
  right.transition = engine::SelectableTransition::None;
  RectTransform& rightTextRect = Ui(scene, "Text", &rightRect.gameObject(), AnchorPresets::StretchAll, {});
  AddLabel(rightTextRect.gameObject(), 40, kAccent, engine::TextAnchor::MiddleRight);

  auto& bar = root.AddComponent<PopupNavigationBar>();
  bar.title = &title;
  bar.backButton = &back;
  bar.rightButton = &right;
  root.SetActive(true);
  return &root;
}

}  // namespace

void RegisterControlTemplates(engine::TemplateRegistry& registry) {
  registry.Register("ZentTrigger", BuildZentTrigger);
  registry.Register("LoadErrorRetryView", BuildLoadErrorRetryView);
  registry.Register("PopupNavigationBar", BuildPopupNavigationBar);
}

}  // namespace quill
