/*
 * Turns colour roles into concrete colours and builds themed widgets out of small pieces. ColorOf
 * is the one colour table: builders read it through LightOf for the colour a graphic starts with
 * and through DarkOf for the one AddDarkColor registers on a GraphicColorMgr. The rectangle
 * builders create an object and place it, the text and image builders add a graphic to an existing
 * object, and the card, button and list builders combine both. Themed icons change their sprite
 * instead of their colour, through a small component that listens for theme changes. The functions
 * keep no state between calls; what they build lives on the scene objects.
 */
#include "ui/style.h"

#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/scroll_rect.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/base_popup_control.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"

namespace quill::style {

namespace {

// Swaps an image's sprite for the theme's variant of its icon on every theme change.
class ThemedIconSprite final : public engine::Component {
 public:
  // Needs no per-frame update: the sprite changes only at start and when the theme listener calls.
  ThemedIconSprite() { SetTicks(false); }
  engine::Ref<Image> image;
  std::string icon;

  // Does nothing while the image reference is empty or no icon name is set, so the component may
  // exist before its two fields are filled in.
  void Apply() {
    if (Image* target = image.get(); target && !icon.empty()) target->SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(icon));
  }

 protected:
  // Subscribes for later changes and also applies once now, because the theme may have changed
  // between building the template and this start.
  void Start() override {
    listener_.Subscribe([this](bool) { Apply(); });
    Apply();
  }
  // The subscribed callback captures this, so it must not outlive the component.
  void OnDestroy() override { listener_.Unsubscribe(); }

 private:
  ThemeListener listener_;
};

}  // namespace

// Accent and text colours come from ResourceManager and the dark arrow grey from BasePopupControl,
// so a change there reaches the kit. Note the naming: textColorNormalDark is the text colour of
// the light theme, textColorNormal that of the dark one.
engine::Color ColorOf(Role role, bool dark) {
  const ResourceManager& resources = ResourceManager::sharedInstance();
  const engine::Color text = dark ? ResourceManager::textColorNormal : ResourceManager::textColorNormalDark;
  switch (role) {
    case Role::Accent: return resources.mainTintColor();
    case Role::OnAccent: return engine::Color::white;
    // The accent at 12% over white, at 24% over the dark surface, solid: it reads the same over
    // the plan as over a card.
    case Role::AccentSoft: return dark ? Rgb(0x173A52) : Rgb(0xE0F1FC);
    case Role::Text: return text;
    // 65%: the lightest that keeps 4.5:1 on the grouped background.
    case Role::SecondaryText: return text.WithAlpha(0.65f);
    // Scales the text colour's own alpha instead of setting a fixed one, so a text colour with
    // alpha 0.8 would give 0.4.
    case Role::DisabledText: return text.WithAlpha(text.a * 0.5f);
    case Role::ScreenBackground: return dark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    case Role::Surface: return dark ? Rgb(0x1E2124) : Rgb(0xFFFFFF);
    case Role::ArrowSurface: return dark ? BasePopupControl::kArrowColorDark : BasePopupControl::kArrowColorWhite;
    case Role::Raised: return dark ? Rgb(0x3A3D40) : Rgb(0xFFFFFF);
    case Role::Grouped: return dark ? Rgb(0x121416) : Rgb(0xF4F5F7);
    // Translucent on purpose of blending: white at 10% or near-black at 8% shows as a faint line
    // over whichever surface lies below.
    case Role::Separator: return dark ? Rgb(0xFFFFFF, 0.10f) : Rgb(0x1D2529, 0.08f);
    case Role::SelectedRow: return dark ? resources.mainTintColor().WithAlpha(0.24f) : resources.selectedBackgroundColor();
    // Light: a shade deeper than the failure icon's red, so that danger text and white text on
    // a danger fill keep 4.5:1.
    case Role::Danger: return dark ? Rgb(0xFF6369) : Rgb(0xD93A40);
    case Role::Success: return Rgb(0x2DB37D);
    case Role::Failure: return Rgb(0xE5484D);
    case Role::AlarmWarn: return Rgb(0xF5A623);
    case Role::AlarmCritical: return Rgb(0xE5484D);
    case Role::DeviceOff: return Rgb(0xA7A9AC);
    case Role::Dim: return engine::Color{0, 0, 0, dark ? 0.64f : 0.40f};
    case Role::Shadow: return engine::Color{0, 0, 0, dark ? kShadow.alphaDark : kShadow.alphaLight};
    case Role::ToastSurface: return Rgb(0x3A3D40, 0.95f);  // dark on a light screen, still seen on a dark one
    case Role::OnToast: return engine::Color::white;
    case Role::PlanBackground: return dark ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    case Role::PlanGrid: return dark ? Rgb(0xFFFFFF, 0.06f) : Rgb(0x1D2529, 0.04f);
  }
  // Reached only by a value outside the enum. The switch has no default case, so compilers that
  // check enum switches can point out a newly added role without a colour.
  return text;
}

// The result is a snapshot: a graphic coloured with it does not follow later theme changes unless
// it is also registered with AddDarkColor.
engine::Color CurrentOf(Role role) { return ColorOf(role, CurrentThemeIsDark()); }

// Size and position are set last because they are relative to the anchors and pivot. Under
// stretched anchors the size is the amount added to the parent's size, not the size itself.
RectTransform& Ui(Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors, Vector2 size,
                  Vector2 position, PivotPresets pivot) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// The growth is shared by both sides around the centred pivot: {72, 72} reaches 36 units past each
// edge, {-96, 0} leaves 48 free at the left and right.
RectTransform& Stretch(Scene& scene, const std::string& name, SceneObject* parent, Vector2 grow) {
  return Ui(scene, name, parent, AnchorPresets::StretchAll, grow);
}

// Takes raw anchor and pivot values for placements that no preset covers; otherwise it follows the
// same order as Ui.
RectTransform& Anchored(Scene& scene, const std::string& name, SceneObject* parent, Vector2 anchorMin,
                        Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = engine::UseRect(o);
  r.SetAnchors(anchorMin, anchorMax);
  r.SetPivot(pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

RectTransform& Inset(Scene& scene, const std::string& name, SceneObject& parent, float left, float top, float right,
                     float bottom) {
  SceneObject& o = scene.CreateObject(name, &parent);
  RectTransform& r = engine::UseRect(o);
  r.SetAnchors({0, 0}, {1, 1});
  r.SetPivot({0.5f, 0.5f});
  // Offsets are measured from the parent's lower left and upper right corners with y pointing up,
  // so the right and top insets are negated. Insets of left 48, top 24, right 40 and bottom 16
  // give a minimum of (48, 16) and a maximum of (-40, -24).
  r.SetOffsetMin({left, bottom});
  r.SetOffsetMax({-right, -top});
  return r;
}

SceneObject& InactiveRoot(Scene& scene, const std::string& name, SceneObject* parent) {
  SceneObject& root = scene.CreateObject(name, parent);
  // Switched off before any component is added, the rectangle included. The caller has to activate
  // the object, or the copy made from it, once the fields are wired.
  root.SetActive(false);
  engine::UseRect(root);
  return root;
}

void MakeOwnCanvas(SceneObject& root, int sortingOrder) {
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
}

// Entries are appended without a search for an earlier one, so register a graphic once per holder;
// a second call adds a second entry and does not replace the first.
void AddDarkColor(SceneObject& holder, engine::Graphic& graphic, engine::Color dark) {
  GraphicColorMgr* mgr = holder.GetComponent<GraphicColorMgr>();
  if (!mgr) {
    mgr = &holder.AddComponent<GraphicColorMgr>();
    // A new manager's list is emptied so that it holds only the pairs registered here. An existing
    // manager keeps its entries.
    mgr->darkColors.clear();
  }
  mgr->darkColors.push_back({&graphic, dark});
}

void AddDarkColors(SceneObject& holder, std::initializer_list<std::pair<engine::Graphic*, engine::Color>> entries) {
  for (const auto& [graphic, color] : entries)
    if (graphic) AddDarkColor(holder, *graphic, color);
}

void ThemeGraphic(SceneObject& holder, engine::Graphic& graphic, Role role) {
  graphic.SetColor(LightOf(role));
  AddDarkColor(holder, graphic, DarkOf(role));
}

Text& AddText(SceneObject& o, int fontSize, engine::Color color, engine::TextAnchor alignment) {
  auto& text = o.AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.alignment = alignment;
  // Tags in the text stay visible as typed, and taps pass through to the control behind, which is
  // why the button builders give their buttons an image to catch them.
  text.richText = false;
  text.raycastTarget = false;
  return text;
}

Text& AddWrappedText(SceneObject& o, int fontSize, engine::Color color, engine::TextAnchor alignment) {
  Text& text = AddText(o, fontSize, color, alignment);
  text.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  return text;
}

Text& AddThemedText(SceneObject& o, int fontSize, Role role, engine::TextAnchor alignment) {
  Text& text = AddText(o, fontSize, LightOf(role), alignment);
  AddDarkColor(o, text, DarkOf(role));
  return text;
}

Text& Label(Scene& scene, const std::string& name, SceneObject& parent, AnchorPresets anchors, Vector2 size,
            Vector2 position, int fontSize, engine::Color color, engine::TextAnchor alignment,
            std::optional<engine::Color> dark) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  Text& text = AddText(r.gameObject(), fontSize, color, alignment);
  // A dark colour is registered when the caller gives one or when the light colour equals the body
  // text colour. With any other colour and no dark one, such as the accent caption of TextButton,
  // the text keeps the same colour in both themes.
  if (dark || color == LightOf(Role::Text)) AddDarkColor(r.gameObject(), text, dark.value_or(DarkOf(Role::Text)));
  return text;
}

Image& Fill(SceneObject& o, engine::Color color, float radius) {
  auto& image = o.AddComponent<Image>();
  image.SetColor(color);
  // A radius of zero or less leaves the corners as the image has them. Unlike the text and icon
  // builders, this one does not turn off raycastTarget.
  if (radius > 0) image.SetCornerRadius(radius);
  return image;
}

Image& AddThemedImage(SceneObject& o, Role role, float radius) {
  Image& image = Fill(o, LightOf(role), radius);
  AddDarkColor(o, image, DarkOf(role));
  return image;
}

// Registers no dark colour; a caller whose fill differs between themes adds it, as PillButton does
// for its grouped fill.
Image& Pill(SceneObject& o, engine::Color color) { return Fill(o, color, kPillRadius); }

Image& Icon(Scene& scene, SceneObject& parent, const std::string& name, const std::string& sprite, AnchorPresets anchors,
            Vector2 size, Vector2 position) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.preserveAspect = true;
  // The sprite is loaded by its exact name and stays the same in both themes; ThemedIcon is the
  // one that follows the theme.
  image.SetSprite(ResourceGetter::LoadSprite(sprite));
  return image;
}

Image& ThemedIcon(Scene& scene, SceneObject& parent, const std::string& name, const std::string& icon,
                  AnchorPresets anchors, Vector2 size, Vector2 position) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.preserveAspect = true;
  // Set at once so the icon shows before the component below has started; from then on that
  // component replaces it.
  image.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(icon));
  auto& themed = r.gameObject().AddComponent<ThemedIconSprite>();
  themed.image = engine::Ref<Image>(&image);
  themed.icon = icon;
  return image;
}

Image& Surface(SceneObject& root, float radius, Role role) {
  RectTransform& r = Stretch(root.scene(), "Surface", &root);
  r.gameObject().SetSiblingIndex(0);
  // Keeps a layout group on the root from treating the background as one of its items; the same
  // holds for the shadow.
  r.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  return AddThemedImage(r.gameObject(), role, radius);
}

Image& AddCardShadow(Scene& scene, SceneObject& parent) {
  RectTransform& r = Stretch(scene, "Shadow", &parent, {72, 72});
  // Moved down by 8, the shadow reaches 28 units above the parent and 44 below it, and still 36 at
  // each side.
  r.SetAnchoredPosition({0, -kShadow.offsetDown});
  r.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  r.gameObject().SetSiblingIndex(0);
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.type = engine::ImageType::Sliced;
  image.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  image.SetColor(LightOf(Role::Shadow));
  AddDarkColor(r.gameObject(), image, DarkOf(Role::Shadow));
  return image;
}

Image& Card(SceneObject& root, float radius, Role role) {
  // The order matters: both builders move their child to index 0, so the shadow, added second,
  // ends up at 0 and the surface at 1. Swapped, the shadow would be drawn over the card.
  Image& surface = Surface(root, radius, role);
  AddCardShadow(root.scene(), root);
  return surface;
}

engine::ColorBlock Block(engine::Color normal, engine::Color selected, engine::Color disabled) {
  engine::ColorBlock b;
  b.normalColor = b.highlightedColor = b.pressedColor = normal;
  b.selectedColor = selected;
  b.disabledColor = disabled;
  return b;
}

std::pair<engine::Button*, Text*> TextButton(Scene& scene, const std::string& name, SceneObject& parent,
                                             AnchorPresets anchors, Vector2 size, Vector2 position, int fontSize,
                                             std::optional<engine::Color> color) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  auto& hit = r.gameObject().AddComponent<Image>();
  // Invisible but still a raycast target; the caption takes no taps, so this image makes the whole
  // rectangle tappable.
  hit.SetColor(engine::Color::clear);
  auto& button = r.gameObject().AddComponent<engine::Button>();
  Text& text = Label(scene, "Text", r.gameObject(), AnchorPresets::StretchAll, {}, {}, fontSize,
                     color.value_or(LightOf(Role::Accent)), engine::TextAnchor::MiddleCenter);
  return {&button, &text};
}

std::pair<engine::Button*, Text*> PillButton(Scene& scene, const std::string& name, SceneObject& parent,
                                             AnchorPresets anchors, Vector2 size, Vector2 position, bool primary,
                                             PivotPresets pivot) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position, pivot);
  Image& fill = Pill(r.gameObject(), LightOf(primary ? Role::Accent : Role::Grouped));
  // Only the grouped fill needs a dark entry: the accent and the white caption on it are the same
  // in both themes.
  if (!primary) AddDarkColor(r.gameObject(), fill, DarkOf(Role::Grouped));
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // The caption is 96 units narrower than the pill, 48 at each end, so a pill 600 wide leaves 504
  // for text.
  RectTransform& t = Stretch(scene, "Text", &r.gameObject(), {-2 * kGroupGap, 0});
  Text& text = primary ? AddText(t.gameObject(), type::kBody, LightOf(Role::OnAccent), engine::TextAnchor::MiddleCenter)
                       : AddThemedText(t.gameObject(), type::kBody, Role::Text, engine::TextAnchor::MiddleCenter);
  return {&button, &text};
}

MultiGraphicsButton& IconButton(Scene& scene, const std::string& name, SceneObject& parent, AnchorPresets anchors,
                                Vector2 position, const std::string& icon) {
  RectTransform& r = Ui(scene, name, &parent, anchors, {kTouchTarget, kTouchTarget}, position);
  auto& hit = r.gameObject().AddComponent<Image>();
  hit.SetColor(engine::Color::clear);  // the whole square takes taps
  RectTransform& iconRect = Ui(scene, "IconImage", &r.gameObject(), AnchorPresets::MiddleCenter, {kIconSize, kIconSize});
  auto& image = iconRect.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(icon));
  auto& button = r.gameObject().AddComponent<MultiGraphicsButton>();
  // The built-in transition is off because the colour binding below does the tinting: full white
  // in the usual states, half alpha when disabled.
  button.transition = engine::SelectableTransition::None;
  button.iconImage = &image;
  // Both names set: the button takes the theme's variant of its icon when the theme changes.
  button.iconImageName = button.iconImageNameDark = icon;
  ColorBindGraphic g;
  g.colors = g.colorsDark = Block(engine::Color::white, engine::Color::white, engine::Color::white.WithAlpha(0.5f));
  g.graphics = {&image};
  // The list takes a copy, so the binding must be complete before this line; later changes to g
  // would not reach the button.
  button.colorBindGraphics.push_back(g);
  return button;
}

std::pair<engine::ScrollRect*, engine::RecyclingListView*> ListView(Scene& scene, SceneObject& parent) {
  RectTransform& viewport = Stretch(scene, "Viewport", &parent);
  viewport.gameObject().AddComponent<engine::RectMask2D>();
  // Stretched across the viewport's width with zero height at first. Anchored and pivoted at the
  // top, the content extends downwards as its height grows.
  RectTransform& content =
      Ui(scene, "Content", &viewport.gameObject(), AnchorPresets::HorStretchTop, {0, 0}, {}, PivotPresets::TopCenter);
  // The scroll view and the list both sit on the parent itself, so the parent should not already
  // carry either of them.
  auto& scroll = parent.AddComponent<engine::ScrollRect>();
  scroll.viewport = &viewport.gameObject();
  scroll.content = &content.gameObject();
  scroll.horizontal = false;
  auto& list = parent.AddComponent<engine::RecyclingListView>();
  return {&scroll, &list};
}

}  // namespace quill::style
