#include "floor_scene/tool_menu_templates.h"

#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/tool_menu.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"
#include "ui/text_fit.h"

namespace quill {

using namespace style;


namespace {

// The parts a button template is made of, for its colour groups.
struct ButtonParts {
  SceneObject* root = nullptr;
  Image* background = nullptr;
  Image* icon = nullptr;
  Text* title = nullptr;
};

// A button root: a tap area with a rounded background that shows the selection.
ButtonParts ButtonRoot(Scene& scene, const char* name, SceneObject* parent, Vector2 size, bool filled) {
  RectTransform& r = Ui(scene, name, parent, AnchorPresets::MiddleLeft, size, {}, PivotPresets::MiddleLeft);
  r.gameObject().SetActive(false);
  ButtonParts parts;
  parts.root = &r.gameObject();
  parts.background = &r.gameObject().AddComponent<Image>();
  parts.background->SetCornerRadius(filled ? 24 : 36);
  return parts;
}

Image& AddIcon(Scene& scene, SceneObject& parent, AnchorPresets anchors, Vector2 position) {
  RectTransform& r = Ui(scene, "IconImage", &parent, anchors, {72, 72}, position);
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.preserveAspect = true;
  return image;
}

Text& AddTitle(Scene& scene, SceneObject& parent, int fontSize, engine::TextAnchor alignment, AnchorPresets anchors,
               Vector2 size, Vector2 position) {
  RectTransform& r = Ui(scene, "Title", &parent, anchors, size, position);
  auto& text = r.gameObject().AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(LightOf(Role::Text));
  text.alignment = alignment;
  text.richText = false;  // host text is shown as written
  text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  text.raycastTarget = false;
  // A button held narrower than its title (a submenu of fixed width) shrinks the title instead.
  FitInBox(text, 18);
  return text;
}

// The button component with its colour groups; the root becomes active last.
SceneObject* Finish(ButtonParts parts, bool filled) {
  auto& button = parts.root->AddComponent<MultiGraphicsButton>();
  button.transition = engine::SelectableTransition::None;
  const Color clear = Color::clear;
  ColorBindGraphic background;
  background.colors = Block(filled ? LightOf(Role::Grouped) : clear, LightOf(Role::SelectedRow), filled ? LightOf(Role::Grouped) : clear);
  background.colorsDark = Block(filled ? DarkOf(Role::Grouped) : clear, DarkOf(Role::SelectedRow), filled ? DarkOf(Role::Grouped) : clear);
  background.graphics = {parts.background};
  button.colorBindGraphics.push_back(background);
  if (parts.icon) {
    ColorBindGraphic icon;
    icon.colors = Block(Color::white, Color::white, Color::white.WithAlpha(0.5f));
    icon.colorsDark = icon.colors;
    icon.graphics = {parts.icon};
    button.colorBindGraphics.push_back(icon);
  }
  if (parts.title) {
    ColorBindGraphic title;
    title.colors = Block(LightOf(Role::Text), LightOf(Role::Accent), LightOf(Role::Text).WithAlpha(0.5f));
    // On the dark theme's tinted row an accent title would not read: the tint alone shows the choice.
    title.colorsDark = Block(DarkOf(Role::Text), DarkOf(Role::Text), DarkOf(Role::Text).WithAlpha(0.5f));
    title.graphics = {parts.title};
    button.colorBindGraphics.push_back(title);
  }
  button.iconImage = parts.icon;
  parts.root->SetActive(true);
  button.UpdateColor();
  return parts.root;
}

SceneObject* BuildTextButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem", parent, {168, 112}, false);
  p.title = &AddTitle(scene, *p.root, 40, engine::TextAnchor::MiddleCenter, AnchorPresets::StretchAll, {}, {});
  return Finish(p, false);
}

SceneObject* BuildIconButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem_withIcon", parent, {176, 152}, false);
  p.icon = &AddIcon(scene, *p.root, AnchorPresets::TopCenter, {0, -16 - 36});
  p.title = &AddTitle(scene, *p.root, 32, engine::TextAnchor::MiddleCenter, AnchorPresets::HorStretchBottom, {0, 48},
                      {0, 12 + 24});
  return Finish(p, false);
}

// Sized so that five fit the shape menu (744 wide, 24 padding and spacing).
SceneObject* BuildOnlyIconButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem_onlyIcon", parent, {120, 116}, false);
  p.icon = &AddIcon(scene, *p.root, AnchorPresets::MiddleCenter, {});
  return Finish(p, false);
}

// Sized so that two fit the type menu (314 wide, 24 padding and spacing).
SceneObject* BuildIconAndBackgroundButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem_withIconAndBg", parent, {121, 152}, true);
  p.icon = &AddIcon(scene, *p.root, AnchorPresets::TopCenter, {0, -16 - 36});
  p.title = &AddTitle(scene, *p.root, 24, engine::TextAnchor::MiddleCenter, AnchorPresets::HorStretchBottom, {0, 40},
                      {0, 12 + 20});
  return Finish(p, true);
}

SceneObject* BuildLeftTextButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem_leftText", parent, {480, 132}, false);
  p.title = &AddTitle(scene, *p.root, 40, engine::TextAnchor::MiddleLeft, AnchorPresets::StretchAll, {-96, 0}, {});
  return Finish(p, false);
}

SceneObject* BuildLeftTextWithIconButton(Scene& scene, SceneObject* parent) {
  ButtonParts p = ButtonRoot(scene, "MenuButtonItem_leftTextWithIcon", parent, {480, 132}, false);
  p.icon = &AddIcon(scene, *p.root, AnchorPresets::MiddleLeft, {48 + 36, 0});
  p.title = &AddTitle(scene, *p.root, 40, engine::TextAnchor::MiddleLeft, AnchorPresets::StretchAll,
                      {-(48 + 72 + 24 + 48), 0}, {(48 + 72 + 24 - 48) / 2.0f, 0});
  return Finish(p, false);
}

// A row menu: a rounded card with a soft shadow, a horizontally scrolling row of buttons and a
// hidden title; it sits on its parent's bottom edge.
SceneObject* BuildToolMenuHorizontal(Scene& scene, SceneObject* parent) {
  RectTransform& root = Ui(scene, "ToolMenuHorizontal", parent, AnchorPresets::BottomCenter, {600, 184}, {0, 40},
                           PivotPresets::BottomCenter);
  SceneObject& o = root.gameObject();
  o.SetActive(false);

  RectTransform& shadow = Ui(scene, "Shadow", &o, AnchorPresets::StretchAll, {72, 72}, {0, -8});
  shadow.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& shadowImage = shadow.gameObject().AddComponent<Image>();
  shadowImage.raycastTarget = false;
  shadowImage.type = engine::ImageType::Sliced;
  shadowImage.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  shadowImage.SetColor(LightOf(Role::Shadow));

  RectTransform& card = Ui(scene, "RoundBackground", &o, AnchorPresets::StretchAll, {});
  auto& cardImage = card.gameObject().AddComponent<Image>();
  cardImage.SetCornerRadius(36);
  cardImage.SetColor(LightOf(Role::ArrowSurface));  // takes taps: a press on the card is not a press behind it

  RectTransform& container = Ui(scene, "RootContainer", &o, AnchorPresets::StretchAll, {});
  RectTransform& scroll = Ui(scene, "Scroll View", &container.gameObject(), AnchorPresets::StretchAll, {});
  RectTransform& viewport = Ui(scene, "Viewport", &scroll.gameObject(), AnchorPresets::StretchAll, {});
  viewport.gameObject().AddComponent<engine::RectMask2D>();
  RectTransform& content = Ui(scene, "Content", &viewport.gameObject(), AnchorPresets::VertStretchLeft, {0, 0}, {},
                              PivotPresets::MiddleLeft);
  auto& row = content.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row.padding = {16, 16, 16, 16};
  row.spacing = 8;
  row.childAlignment = engine::TextAnchor::MiddleLeft;
  row.childControlWidth = row.childControlHeight = false;
  row.childForceExpandWidth = row.childForceExpandHeight = false;
  auto& scrollRect = scroll.gameObject().AddComponent<engine::ScrollRect>();
  scrollRect.content = &content.gameObject();
  scrollRect.viewport = &viewport.gameObject();
  scrollRect.vertical = false;
  scrollRect.movementType = engine::ScrollRect::MovementType::Clamped;

  // The cue at the right end while more buttons lie beyond it: the card's surface over the row's
  // end with a chevron.
  RectTransform& cue = Ui(scene, "ScrollCue", &o, AnchorPresets::VertStretchRight, {ToolMenuHorizontal::kScrollCueWidth, 0},
                          {}, PivotPresets::MiddleRight);
  auto& cueImage = cue.gameObject().AddComponent<Image>();
  cueImage.SetCornerRadii({0, 36, 36, 0});
  cueImage.SetColor(LightOf(Role::ArrowSurface));
  // A tap on the cue scrolls the row on (ToolMenuHorizontal::ScrollOn).
  cue.gameObject().AddComponent<engine::Button>();
  RectTransform& chevron = Ui(scene, "Chevron", &cue.gameObject(), AnchorPresets::StretchAll, {});
  auto& chevronText = chevron.gameObject().AddComponent<Text>();
  chevronText.SetFontSize(56);
  chevronText.SetColor(LightOf(Role::SecondaryText));
  chevronText.alignment = engine::TextAnchor::MiddleCenter;
  chevronText.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  chevronText.richText = false;
  chevronText.raycastTarget = false;
  chevronText.SetText("\u203A");
  cue.gameObject().SetActive(false);

  RectTransform& title = Ui(scene, "MenuTitle", &o, AnchorPresets::MiddleLeft, {0, 60}, {24, 0},
                            PivotPresets::MiddleLeft);
  auto& titleText = title.gameObject().AddComponent<Text>();
  titleText.SetFontSize(40);
  titleText.SetColor(LightOf(Role::Text));
  titleText.richText = false;

  // Submenus point at their opener with the popup arrow: every tool menu takes the arrow's grey as
  // its dark surface, so menus and submenus look alike.
  auto& colours = o.AddComponent<GraphicColorMgr>();
  colours.darkColors = {{&cardImage, DarkOf(Role::ArrowSurface)}, {&shadowImage, DarkOf(Role::Shadow)},
                        {&titleText, DarkOf(Role::Text)}, {&cueImage, DarkOf(Role::ArrowSurface)},
                        {&chevronText, DarkOf(Role::SecondaryText)}};

  auto& menu = o.AddComponent<ToolMenuHorizontal>();
  menu.animationType = BasePopupControl::PopupAnimationType::None;
  menu.scrollViewContent = &content.gameObject();
  menu.rootContainer = &container.gameObject();
  menu.menuTitleObject = &title.gameObject();
  menu.roundBackground = &cardImage;
  menu.horizontalLayoutGroup = &row;
  menu.scrollCue = &cue.gameObject();
  o.SetActive(true);
  return &o;
}

}  // namespace

void RegisterToolMenuTemplates(engine::TemplateRegistry& registry) {
  registry.Register("ToolMenuHorizontal", BuildToolMenuHorizontal);
  registry.Register("MenuButtonItem", BuildTextButton);
  registry.Register("MenuButtonItem_withIcon", BuildIconButton);
  registry.Register("MenuButtonItem_onlyIcon", BuildOnlyIconButton);
  registry.Register("MenuButtonItem_withIconAndBg", BuildIconAndBackgroundButton);
  registry.Register("MenuButtonItem_leftText", BuildLeftTextButton);
  registry.Register("MenuButtonItem_leftTextWithIcon", BuildLeftTextWithIconButton);
}

}  // namespace quill
