/*
 * Builds one canvas of sample controls in a light or dark theme and drives it from script words.
 * Gallery::Build() makes the canvas and the GUIManager, then runs the section builders. While it
 * runs, Label() and Fill() record dark colours through the shared gDark pointer, and one
 * GraphicColorMgr takes the list at the end. The builders leave handles in the Gallery; Command()
 * acts through some of them, and spots() turns them into screen rectangles.
 */
#include "desktop/gallery.h"
#include "module/quill_module_scene.h"

#include <algorithm>
#include <utility>

#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/base_collection_view.h"
#include "ui/color_extension.h"
#include "ui/style.h"
#include "ui/drag_to_reorder_controller.h"
#include "ui/editor_simple_alert.h"
#include "ui/loading_toast.h"
#include "ui/text_views.h"
#include "ui/themed_controls.h"
#include "ui/toolkit_templates.h"
#include "ui/ui_rect_extensions.h"
#include "ui/ui_templates.h"

namespace quill::desktop {

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

namespace {

constexpr float kWidth = 1080;

using style::Rgb;

// Dark colours of the gallery's own graphics, handed to one GraphicColorMgr at the end.
struct DarkList {
  std::vector<GraphicColorMgr::UIColor> entries;
  void Add(engine::Graphic& g, Color dark) { entries.push_back({&g, dark}); }
};
// Points at a list local to Gallery::Build() while that runs and is null otherwise. The helpers
// test it, so a graphic made later is not recorded and has no dark colour here.
DarkList* gDark = nullptr;

// A UI object placed by its top-left corner (x, y from the parent's top-left) and size.
RectTransform& Place(engine::Scene& scene, const std::string& name, SceneObject* parent, float x, float y, float w,
                     float h) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopLeft);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::MiddleCenter);
  r.SetSizeDelta({w, h});
  // The pivot is the middle, so half the size is added; y is negated because anchored y grows
  // upwards while the argument grows downwards. x 48, y 740, w 984, h 220 gives (540, -850).
  r.SetAnchoredPosition({x + w / 2, -(y + h / 2)});
  return r;
}

// Centred on (cx, cy).
RectTransform& PlaceCentred(engine::Scene& scene, const std::string& name, SceneObject* parent, float cx, float cy,
                            float w, float h) {
  return Place(scene, name, parent, cx - w / 2, cy - h / 2, w, h);
}

// The light colour is set at once, while the dark one is only noted for the GraphicColorMgr that
// Build() adds at the end.
Text& Label(SceneObject& o, const std::string& text, int size, Color light, Color dark,
            engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft) {
  auto& t = o.AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(light);
  t.alignment = anchor;
  // The text shows as written, so angle brackets in it are not read as markup.
  t.richText = false;
  if (gDark) gDark->Add(t, dark);
  return t;
}

Text& Caption(engine::Scene& scene, SceneObject* parent, const std::string& text, float x, float y, float w = 480) {
  RectTransform& r = Place(scene, "Caption " + text, parent, x, y, w, 44);
  return Label(r.gameObject(), text, 32, Rgb(0x1D2529, 0.6f), Rgb(0xFFFFFF, 0.6f));
}

Image& Fill(SceneObject& o, Color light, Color dark, float radius = 0) {
  auto& image = o.AddComponent<Image>();
  image.SetColor(light);
  // A fill lets presses through to what lies behind it. A caller that needs them, such as the rows
  // in BuildReorder(), turns this on again.
  image.raycastTarget = false;
  if (radius > 0) image.SetCornerRadius(radius);
  if (gDark) gDark->Add(image, dark);
  return image;
}

// A popup of the gallery: a card with a line of text; its flags are set before it wakes.
class GalleryPopup : public BasePopupControl {
 public:
  struct Flags {
    bool dim = false, shadow = false, rectShadow = false;
    PopupAnimationType type = PopupAnimationType::Slide;
  };
  Flags flags;

 protected:
  void Awake() override {
    // The base goes first, so the values copied from `flags` are the ones that stay.
    BasePopupControl::Awake();
    showAlphaBackground = flags.dim;
    needShadow = flags.shadow;
    needDefaultRectShadow = flags.rectShadow;
    animationType = flags.type;
  }
};

GalleryPopup& MakePopup(engine::Scene& scene, SceneObject* parent, const std::string& name, float cx, float cy, float w,
                        float h, const std::string& text, GalleryPopup::Flags flags) {
  RectTransform& r = PlaceCentred(scene, name, parent, cx, cy, w, h);
  SceneObject& o = r.gameObject();
  // Kept inactive while it is put together: Awake() reads `flags`, so the popup must not wake
  // before they are set below.
  o.SetActive(false);
  RectTransform& card = engine::UseRect(scene.CreateObject("Card", &o));
  // Anchors at the parent's corners with a size delta of zero make the card fill the popup,
  // whatever its size.
  card.SetAnchors({0, 0}, {1, 1});
  card.SetSizeDelta({0, 0});
  Fill(card.gameObject(), Rgb(0xFFFFFF), style::DarkOf(style::Role::ArrowSurface), style::kCardRadius);
  RectTransform& t = engine::UseRect(scene.CreateObject("Text", &card.gameObject()));
  t.SetAnchors({0, 0}, {1, 1});
  // With stretched anchors the delta is relative to the parent: -64 leaves 32 free on either side,
  // so a popup 360 wide has 296 for its text.
  t.SetSizeDelta({-64, 0});
  Label(t.gameObject(), text, 36, Rgb(0x1D2529), Rgb(0xFFFFFF), engine::TextAnchor::MiddleCenter);
  auto& popup = o.AddComponent<GalleryPopup>();
  popup.flags = flags;
  // Wakes the popup with its flags in place. It is returned active but not yet shown; the callers
  // go on to call Show().
  o.SetActive(true);
  return popup;
}

// ---- Rows

class GalleryRowItem : public BaseCollectionViewItem {
 public:
  GalleryRowItem(std::string text, RoundCornerEdge edge, RoundCornerRadius radius, float padding)
      : text_(std::move(text)), padding_(padding) {
    roundCornerEdge = edge;
    roundCornerRadius = radius;
  }
  // Must be the name that BuildRows() registers with the list, or no row can be made for this
  // item.
  std::string itemTemplateName() const override { return "GalleryRow"; }
  float CustomPadding() const override { return padding_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  float padding_;
};

// One visible row. The list reuses these objects, so SetItem() has to set whatever depends on the
// item or the theme afresh.
class GalleryRowCell : public BaseCollectionViewCell {
 public:
  engine::Ref<Text> label;
  void SetItem(std::shared_ptr<BaseCollectionViewItem> newItem) override {
    // The base goes first because the colour below depends on the sprite the image has for this
    // item's corners.
    BaseCollectionViewCell::SetItem(newItem);
    // A row without corners has no sprite and draws its plain colour: the theme's surface.
    if (engine::Image* image = backgroundImage.get()) {
      const bool dark = GUIManager::instance() && GUIManager::instance()->IsDrakMode();
      // White leaves a sprite's own colours as they are and also serves as the plain light
      // surface. The dark surface colour is used only for a row without a sprite in the dark
      // theme.
      image->SetColor(image->sprite() || !dark ? Color::white : style::DarkOf(style::Role::Surface));
    }
    // An item of another type leaves the label as it was.
    if (auto* row = dynamic_cast<GalleryRowItem*>(newItem.get()); row && label) label->SetText(row->text());
  }
};

// Called by the list when it needs a new row object; the item's text and corners come later,
// through GalleryRowCell::SetItem().
SceneObject* BuildGalleryRow(engine::Scene& scene, SceneObject* parent) {
  SceneObject& row = scene.CreateObject("GalleryRow", parent);
  engine::UseRect(row).SetSizeDelta({480, 120});
  RectTransform& bg = engine::UseRect(scene.CreateObject("Background", &row));
  bg.SetAnchors({0, 0}, {1, 1});
  bg.SetSizeDelta({0, 0});
  auto& image = bg.gameObject().AddComponent<Image>();
  // Sliced drawing keeps the sprite's corners at their own size while the middle stretches to the
  // row's width.
  image.type = engine::ImageType::Sliced;
  image.raycastTarget = false;
  RectTransform& t = engine::UseRect(scene.CreateObject("Text", &row));
  t.SetAnchors({0, 0}, {1, 1});
  // 36 free on either side: a row 480 wide has 408 for its text.
  t.SetSizeDelta({-72, 0});
  auto& text = t.gameObject().AddComponent<Text>();
  text.SetFontSize(36);
  text.alignment = engine::TextAnchor::MiddleLeft;
  text.richText = false;
  auto& cell = row.AddComponent<GalleryRowCell>();
  // SetItem() reaches the background and the text only through these two references; without them
  // a row would stay blank.
  cell.backgroundImage = &image;
  cell.label = &text;
  // Row text follows the theme as rows are made and reused.
  if (GUIManager* gui = GUIManager::instance())
    text.SetColor(gui->IsDrakMode() ? Rgb(0xFFFFFF) : Rgb(0x1D2529));
  return &row;
}

}  // namespace

// ---- Building -------------------------------------------------------------------------------------

std::unique_ptr<Gallery> Gallery::Build(engine::Scene& scene, bool dark) {
  // The templates go in first, since the navigation bar below is made from one.
  RegisterModuleTemplates(engine::TemplateRegistry::Global());
  std::unique_ptr<Gallery> g(new Gallery(scene));
  DarkList darkList;
  // Set before the first section is built, so that no dark colour is missed.
  gDark = &darkList;

  SceneObject& canvasObject = scene.CreateObject("GalleryCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvasObject.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
  g->canvas_ = &canvasObject;

  SceneObject& guiObject = scene.CreateObject("GUIManager");
  auto& gui = guiObject.AddComponent<GUIManager>();
  g->gui_ = &gui;
  RectTransform& bg = engine::UseRect(scene.CreateObject("Background", &canvasObject));
  bg.SetAnchors({0, 0}, {1, 1});
  bg.SetSizeDelta({0, 0});
  auto& bgImage = bg.gameObject().AddComponent<Image>();
  bgImage.raycastTarget = false;
  gui.background = &bgImage;
  bgImage.SetColor(Color::white);
  // The theme first: rows, toasts and icons made below pick their variant as they are made.
  if (dark) gui.SetSystemLuminanceMode(true);

  // The title bar of list popups, its right button switching the theme.
  if (SceneObject* bar = InstantiateTemplate(ResourceGetter::PopupNavigationBar().Load(), scene, &canvasObject)) {
    // Each part is tested before use, so a bar template without a title or a right button still
    // gives a working gallery.
    if (auto* nav = bar->GetComponent<PopupNavigationBar>()) {
      if (nav->title) nav->title->SetText("Toolkit gallery");
      if (engine::Button* right = nav->rightButton.get()) {
        if (auto* text = right->gameObject().GetComponentInChildren<Text>(true)) text->SetText("Theme");
        Gallery* self = g.get();
        // The handler keeps a plain pointer, so the Gallery has to live as long as the button can
        // be pressed. The theme is read at the press, which makes it a switch.
        right->onClick.Add([self] { self->SetTheme(!self->dark()); });
      }
    }
  }

  // The sections have to run while gDark is set and before the manager takes the list. One built
  // after that would keep its light colours in the dark theme.
  g->BuildPopups();
  g->BuildControls();
  Caption(scene, &canvasObject, "Toasts", 48, 990);
  g->BuildRows();
  g->BuildReorder();
  g->BuildDimPanel();
  g->BuildField();

  auto& mgr = canvasObject.AddComponent<GraphicColorMgr>();
  mgr.darkColors = darkList.entries;
  // The list ends with this function, so the pointer is cleared before it would dangle.
  gDark = nullptr;

  // The spinner: the loading toast stays up.
  ToastUtils::ShowLoading("Loading devices", false);
  return g;
}

void Gallery::BuildPopups() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  Caption(scene, canvas, "Popups  (P slides the dimmed one, L/R toasts, A alert)", 48, 150, 984);
  // `chip` and `popup` are centres measured from the canvas's top left, and `edge` is the side of
  // the popup that carries the arrow.
  struct Spec {
    engine::RectEdge edge;
    Vector2 chip, popup;
    const char* text;
  };
  // Each pair leaves a gap for the arrow. On the left, the chip ends at 80 + 36 = 116 and the
  // popup starts at 320 - 180 = 140, which leaves 24; the upper and lower pairs leave 19.
  const Spec specs[] = {
      {engine::RectEdge::Left, {80, 580}, {320, 580}, "Arrow on the left"},
      {engine::RectEdge::Right, {1000, 580}, {760, 580}, "Arrow on the right"},
      {engine::RectEdge::Top, {270, 250}, {270, 380}, "Arrow on top"},
      {engine::RectEdge::Bottom, {810, 430}, {810, 300}, "Arrow below"},
  };
  for (const Spec& s : specs) {
    RectTransform& chip = PlaceCentred(scene, "Target", canvas, s.chip.x, s.chip.y, 72, 72);
    // The radius is half of 72, which makes the square a circle. Its colour is the same in both
    // themes.
    Fill(chip.gameObject(), style::LightOf(style::Role::Accent), style::LightOf(style::Role::Accent), 36);
    targets_.push_back(&chip.gameObject());
    GalleryPopup& popup =
        MakePopup(scene, canvas, "ArrowPopup", s.popup.x, s.popup.y, 360, 150, s.text,
                  {false, false, true, BasePopupControl::PopupAnimationType::Alpha});
    popup.EnableShowArrowAtContentEdge(s.edge);
    // The edge is chosen before the arrow is aligned to the chip, and both are done before the
    // popup shows.
    popup.AlignArrowTo(&chip.gameObject());
    popup.Show(false);
    // Added in the order of `specs`, which spots() keeps: index 0 is the left arrow, then right,
    // top and bottom.
    arrows_.push_back(&popup);
  }
}

void Gallery::BuildControls() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  Caption(scene, canvas, "Controls", 48, 690);
  RectTransform& area = Place(scene, "Controls", canvas, 48, 740, 984, 220);
  controls_ = &area.gameObject();
  SceneObject* parent = &area.gameObject();
  const float w = 180, h = 96, gap = 21;
  // Five slots to a line, and 5 * 180 + 4 * 21 = 984 fills the area's width exactly. Slot 7 is
  // column 2 of the second line, at (402, 124).
  auto at = [&](int i) { return Vector2{static_cast<float>(i % 5) * (w + gap), static_cast<float>(i / 5) * (h + 28)}; };
  int slot = 0;

  // Two-state triggers: normal and selected.
  for (const bool selected : {false, true}) {
    const Vector2 p = at(slot++);
    RectTransform& r = Place(scene, "ZentTrigger", parent, p.x, p.y, w, h);
    SceneObject& o = r.gameObject();
    // Inactive until its title and colours are set, so the trigger wakes complete.
    o.SetActive(false);
    auto& image = o.AddComponent<Image>();
    image.SetCornerRadius(h / 2);
    auto& button = o.AddComponent<engine::Button>();
    // The button only supplies the click. Its own tinting is off, as the trigger colours the same
    // image.
    button.transition = engine::SelectableTransition::None;
    RectTransform& t = engine::UseRect(scene.CreateObject("Title", &o));
    t.SetAnchors({0, 0}, {1, 1});
    t.SetSizeDelta({0, 0});
    auto& text = t.gameObject().AddComponent<Text>();
    text.SetText(selected ? "Selected" : "Normal");
    text.SetFontSize(32);
    text.alignment = engine::TextAnchor::MiddleCenter;
    auto& trigger = o.AddComponent<ZentTrigger>();
    trigger.title = &text;
    // Each entry is a graphic with its normal and its selected colour.
    trigger.lightColors = {{&image, style::LightOf(style::Role::Grouped), style::LightOf(style::Role::Accent)},
                           {&text, Rgb(0x1D2529), Rgb(0xFFFFFF)}};
    trigger.darkColors = {{&image, style::DarkOf(style::Role::ArrowSurface), style::LightOf(style::Role::Accent)}, {&text, Rgb(0xFFFFFF), Rgb(0xFFFFFF)}};
    o.SetActive(true);
    trigger.SetIsTriggerSelected(selected);
    trigger.clickDelegate = [](ZentTrigger& t) { t.SetIsTriggerSelected(!t.isTriggerSelected()); };
    // The click handler holds a Ref and tests it, so a press after the trigger has gone does
    // nothing.
    engine::Ref<ZentTrigger> triggerRef(&trigger);
    button.onClick.Add([triggerRef] {
      if (ZentTrigger* z = triggerRef.get()) z->SelfClicked();
    });
  }

  // Switches: off, on, disabled.
  for (int kind = 0; kind < 3; ++kind) {
    const Vector2 p = at(slot++);
    // Centred in its slot: (180 - 120) / 2 = 30 across and (96 - 72) / 2 = 12 down.
    RectTransform& r = Place(scene, "SimpleToggle", parent, p.x + 30, p.y + 12, 120, 72);
    SceneObject& o = r.gameObject();
    o.SetActive(false);
    auto& track = o.AddComponent<Image>();
    track.SetCornerRadius(36);
    RectTransform& knob = Place(scene, "Knob", &o, 6, 6, 60, 60);
    auto& knobImage = Fill(knob.gameObject(), Color::white, Color::white, 30);
    auto& groups = o.AddComponent<MultiTargetGraphics>();
    ColorBindGraphic group;
    group.colors.normalColor = Rgb(0xD8D8D6);
    group.colors.highlightedColor = Rgb(0xD8D8D6);
    group.colors.pressedColor = Rgb(0xA7A9AC);
    group.colors.selectedColor = style::LightOf(style::Role::Accent);
    group.colors.disabledColor = Rgb(0xD8D8D6, 0.5f);
    // The dark set starts as a copy, so the pressed and selected colours, not replaced below, are
    // the same in both themes.
    group.colorsDark = group.colors;
    group.colorsDark.normalColor = group.colorsDark.highlightedColor = Rgb(0x3A3D40);
    group.colorsDark.disabledColor = Rgb(0x3A3D40, 0.5f);
    group.graphics = {&track};
    // The group is copied into the list here, so its colours and graphics must be complete by now.
    groups.graphics = {group};
    auto& toggle = o.AddComponent<SimpleToggle>();
    toggle.transition = engine::SelectableTransition::None;
    engine::Ref<SceneObject> knobRef(&knob.gameObject());
    auto placeKnob = [knobRef](bool on) {
      // Offsets from the track's middle: half the track is 60 and half the knob 30, so 24 leaves a
      // margin of 6 at either end, the same as above and below the knob.
      if (SceneObject* k = knobRef.get()) engine::AsRect(*k)->SetAnchoredPosition({on ? 24.0f : -24.0f, 0});
    };
    toggle.onValueChanged.Add(placeKnob);
    // Place() anchored the knob to the top left; the offsets in placeKnob count from the middle,
    // so the anchors must change before it first runs.
    engine::UseRect(knob.gameObject()).SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o.SetActive(true);
    // This setter does not call onValueChanged, so the knob is moved by hand on the next line.
    toggle.SetIsOnWithoutNotify(kind == 1);
    placeKnob(kind == 1);
    if (kind == 2) {
      toggle.SetInteractable(false);
      // Brings the track to its disabled colour. The knob is not in the colour group, so it is
      // faded separately.
      toggle.RefreshAppearance();
      knobImage.SetColor(Rgb(0xFFFFFF, 0.6f));
    }
  }

  // Buttons: normal, selected, disabled look.
  for (int kind = 0; kind < 3; ++kind) {
    const Vector2 p = at(slot++);
    RectTransform& r = Place(scene, "MultiGraphicsButton", parent, p.x, p.y, w, h);
    SceneObject& o = r.gameObject();
    o.SetActive(false);
    auto& bgImage = o.AddComponent<Image>();
    bgImage.SetCornerRadius(h / 2);
    // (90, 48) is the middle of the 180 by 96 button.
    RectTransform& icon = PlaceCentred(scene, "IconImage", &o, 90, 48, 72, 72);
    auto& iconImage = icon.gameObject().AddComponent<Image>();
    iconImage.raycastTarget = false;
    iconImage.preserveAspect = true;
    auto& groups = o.AddComponent<MultiTargetGraphics>();
    ColorBindGraphic group;
    group.colors.normalColor = style::LightOf(style::Role::Grouped);
    group.colors.pressedColor = Rgb(0xD8D8D6);
    group.colors.selectedColor = Rgb(0xE2F1FA);
    group.colors.disabledColor = style::LightOf(style::Role::Grouped).WithAlpha(0.4f);
    group.colorsDark = group.colors;
    group.colorsDark.normalColor = style::DarkOf(style::Role::ArrowSurface);
    group.colorsDark.selectedColor = style::LightOf(style::Role::Accent).WithAlpha(0.24f);
    group.colorsDark.disabledColor = style::DarkOf(style::Role::ArrowSurface).WithAlpha(0.4f);
    group.graphics = {&bgImage};
    groups.graphics = {group};
    auto& button = o.AddComponent<MultiGraphicsButton>();
    // The colours come from the MultiTargetGraphics group above, so the built-in transition is
    // off.
    button.transition = engine::SelectableTransition::None;
    button.iconImageName = button.iconImageNameDark = "icon_refresh";
    o.SetActive(true);
    // The special looks are applied after activation, once the button has woken with its colours
    // and icon name.
    if (kind == 1) button.SetIsSelected(true);
    if (kind == 2) button.SetForceDisabledUI(true);
  }
}

void Gallery::BuildRows() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  Caption(scene, canvas, "Rows", 48, 1336);
  RectTransform& area = Place(scene, "RowsArea", canvas, 36, 1380, 504, 672);
  Fill(area.gameObject(), style::LightOf(style::Role::Grouped), style::DarkOf(style::Role::Grouped), 24);
  // An inset of 12 on all sides: 504 - 24 = 480 wide and 672 - 24 = 648 high.
  RectTransform& view = Place(scene, "Rows", &area.gameObject(), 12, 12, 480, 648);
  SceneObject& viewport = scene.CreateObject("Viewport", &view.gameObject());
  engine::UseRect(viewport).SetAnchors({0, 0}, {1, 1});
  engine::UseRect(viewport).SetSizeDelta({0, 0});
  // Cuts off the parts of rows that scroll past the edge of the viewport.
  viewport.AddComponent<engine::RectMask2D>();
  SceneObject& content = scene.CreateObject("Content", &viewport);
  // Called for its effect: the content needs a RectTransform before the scroll view and the list
  // work with it.
  engine::UseRect(content);
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.viewport = &viewport;
  scroll.content = &content;
  auto& list = view.gameObject().AddComponent<engine::RecyclingListView>();
  // The name has to match GalleryRowItem::itemTemplateName().
  list.RegisterTemplate("GalleryRow", BuildGalleryRow);
  rows_ = &list;

  auto source = std::make_shared<BaseCollectionViewDataSource>();
  using E = RoundCornerEdge;
  using R = RoundCornerRadius;
  // The first three rows look like one card: rounded top, square middle, rounded bottom. The
  // padding of 24 on the third and fourth sets the next row apart.
  source->AddItem(std::make_shared<GalleryRowItem>("Top corners", E::top, R::pxDefault, 0));
  source->AddItem(std::make_shared<GalleryRowItem>("No corners", E::none, R::pxDefault, 0));
  source->AddItem(std::make_shared<GalleryRowItem>("Bottom corners", E::bottom, R::pxDefault, 24));
  source->AddItem(std::make_shared<GalleryRowItem>("All, 12 px", E::all, R::px12, 24));
  source->AddItem(std::make_shared<GalleryRowItem>("All, 24 px", E::all, R::px24, 0));
  // The list's callback holds the source weakly, so the list does not keep it alive. Once the
  // source is gone the callback returns null and no row is made.
  std::weak_ptr<BaseCollectionViewDataSource> weak = source;
  list.InitListView(source->itemCount(), [weak](engine::RecyclingListView& l, int index, int, int) -> engine::ListItem* {
    auto s = weak.lock();
    return s ? BaseCollectionViewDataSource::OnGetListViewItemByIndex(*s, l, index) : nullptr;
  });
  // The owning reference. Without it the source would die at the end of this function and later
  // row requests would find nothing.
  rowsSource_ = source;
}

void Gallery::BuildReorder() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  Caption(scene, canvas, "Reorder (drag a floor)", 572, 1336);
  RectTransform& area = Place(scene, "ReorderArea", canvas, 560, 1380, 484, 436);
  Fill(area.gameObject(), style::LightOf(style::Role::Grouped), style::DarkOf(style::Role::Grouped), 24);
  // A separate object over the grey area, so the rows' parent holds nothing but rows. Four rows
  // take 3 * 106 + 96 = 414 of its 420.
  RectTransform& content = Place(scene, "ReorderList", canvas, 572, 1390, 460, 420);
  reorder_ = &content.gameObject();
  for (int i = 0; i < 4; ++i) {
    // The rows run from the top down: i = 0 is "Floor 4" at y 0, and i = 3 is "Floor 1" at y 318.
    RectTransform& row = Place(scene, "Floor " + std::to_string(4 - i), &content.gameObject(), 0,
                               static_cast<float>(i) * 106, 460, 96);
    auto& image = Fill(row.gameObject(), Rgb(0xFFFFFF), style::DarkOf(style::Role::ArrowSurface), 24);
    // Fill() turned this off, but a row has to catch the finger to be dragged.
    image.raycastTarget = true;
    RectTransform& t = engine::UseRect(scene.CreateObject("Text", &row.gameObject()));
    t.SetAnchors({0, 0}, {1, 1});
    t.SetSizeDelta({-64, 0});
    Label(t.gameObject(), "Floor " + std::to_string(4 - i) + "  ≡", 36, Rgb(0x1D2529), Rgb(0xFFFFFF));
    auto& drag = row.gameObject().AddComponent<DragToReorderController>();
    // The handler captures `this`, so the Gallery must outlive the rows. It replaces reorderLog_
    // at each completed drag, so only the latest order is kept, lowest floor first.
    drag.onDragToReorderCompletion.Add([this](const std::vector<engine::RectTransform*>& rows) {
      std::string order;
      reorderLog_.clear();
      for (auto* r : rows) {
        reorderLog_.push_back(r->gameObject().name());
        order += (order.empty() ? "" : ", ") + r->gameObject().name();
      }
      engine::WriteLog(engine::LogType::Log, "gallery: floors from the bottom: " + order);
    });
  }
}

void Gallery::BuildDimPanel() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  Caption(scene, canvas, "Dim, shadow, slide (P)", 572, 1832);
  RectTransform& panel = Place(scene, "DimPanel", canvas, 572, 1876, 460, 176);
  Fill(panel.gameObject(), style::LightOf(style::Role::Grouped), style::DarkOf(style::Role::Grouped), 24);
  // Confines the dimming and the sliding popup to this panel; they would otherwise reach over the
  // rest of the gallery.
  panel.gameObject().AddComponent<engine::RectMask2D>();
  RectTransform& under = Place(scene, "Under", &panel.gameObject(), 24, 16, 420, 48);
  // Made before the popup, so that it lies beneath and the dimming can be seen on it.
  Label(under.gameObject(), "behind the dim", 28, Rgb(0x1D2529), Rgb(0xFFFFFF));
  dimPanel_ = &panel.gameObject();
  GalleryPopup& popup = MakePopup(scene, &panel.gameObject(), "DimPopup", 230, 100, 300, 96, "Popup",
                                  {true, true, true, BasePopupControl::PopupAnimationType::Slide});
  // A sliding popup rests at anchored x 0: centred on the panel's middle.
  RectTransform& pr = *engine::AsRect(popup.gameObject());
  UiRectExtensions::SetAnchorPresets(pr, AnchorPresets::MiddleCenter);
  // The popup stays where MakePopup() put it, now counted from the middle: x 230 is half of 460,
  // and y 100 is 12 below half of 176.
  pr.SetAnchoredPosition({0, -12});
  popup.Show(false);
  // Both handles name the same popup: spots() reads dim_, while the popup commands act on slide_.
  dim_ = &popup;
  slide_ = &popup;
}

void Gallery::BuildField() {
  engine::Scene& scene = *scene_;
  SceneObject* canvas = canvas_.get();
  RectTransform& r = Place(scene, "InputField", canvas, 48, 2096, 984, 120);
  SceneObject& o = r.gameObject();
  // Not made with Fill(), which would turn presses off: the field has to be tapped to get the
  // focus.
  auto& bgImage = o.AddComponent<Image>();
  bgImage.SetCornerRadius(24);
  bgImage.SetColor(style::LightOf(style::Role::Grouped));
  if (gDark) gDark->Add(bgImage, style::DarkOf(style::Role::ArrowSurface));
  RectTransform& t = engine::UseRect(scene.CreateObject("Text", &o));
  t.SetAnchors({0, 0}, {1, 1});
  t.SetSizeDelta({-64, 0});
  Text& text = Label(t.gameObject(), "", 40, Rgb(0x1D2529), Rgb(0xFFFFFF));
  RectTransform& ph = engine::UseRect(scene.CreateObject("Placeholder", &o));
  ph.SetAnchors({0, 0}, {1, 1});
  ph.SetSizeDelta({-64, 0});
  Text& placeholder = Label(ph.gameObject(), "Type a room name", 40, Rgb(0x1D2529, 0.5f), Rgb(0xFFFFFF, 0.5f));
  auto& field = o.AddComponent<engine::InputField>();
  field.textComponent = &text;
  field.placeholder = &placeholder;
  field.transition = engine::SelectableTransition::None;
  // At most 40 characters can be typed.
  field.SetCharacterLimit(40);
  field_ = &field;
}

// ---- Commands -----------------------------------------------------------------------------------

bool Gallery::dark() const { return gui_ && gui_->IsDrakMode(); }

void Gallery::SetTheme(bool dark) {
  // The manager changes first, because refreshing the rows below reads the theme from it.
  if (GUIManager* gui = gui_.get()) gui->SetSystemLuminanceMode(dark);
  // Rows made from now on pick their text colour themselves; the shown ones are rebound here.
  if (engine::RecyclingListView* list = rows_.get()) {
    for (engine::ListItem* row : list->shownItems())
      if (auto* cell = row->gameObject().GetComponent<GalleryRowCell>(); cell && cell->label)
        cell->label->SetColor(dark ? Rgb(0xFFFFFF) : Rgb(0x1D2529));
    // Binds the shown rows again, so that GalleryRowCell::SetItem() picks the background colour
    // for the new theme.
    list->RefreshAllShownItem();
  }
}

void Gallery::ToggleSlidePopup() {
  if (BasePopupControl* popup = slide_.get()) popup->TriggerShowOrHide(true);
}

void Gallery::ShowAlert() {
  // The first button has no colour of its own and the second is red; neither is given a handler.
  ShowEditorSimpleAlert(*scene_, "Device offline. Remove the device?",
                        {SimpleAlertButton{"Cancel", std::nullopt, nullptr},
                         SimpleAlertButton{"Remove", Color{1, 0, 0, 1}, nullptr}});
}

// True means the verb belongs to the gallery, even when its argument was wrong and only logged or
// its control is gone. False leaves an unknown verb to the caller.
bool Gallery::Command(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  const std::string& verb = words[0];
  const std::string arg = words.size() > 1 ? words[1] : "";
  if (verb == "theme") {
    if (arg != "light" && arg != "dark") {
      engine::LogError("gallery: theme takes light or dark, not \"" + arg + "\"");
      return true;
    }
    SetTheme(arg == "dark");
    return true;
  }
  if (verb == "popup") {
    BasePopupControl* popup = slide_.get();
    if (!popup) return true;
    // Any argument but "show" and "hide", or none at all, toggles the popup.
    if (arg == "show") popup->Show(true);
    else if (arg == "hide") popup->Hide(true);
    else ToggleSlidePopup();
    return true;
  }
  if (verb == "toast") {
    std::string rest;  // the words after the kind, as the line had them
    // Joins the words again with single spaces: "toast loading Please wait" gives "Please wait".
    for (size_t i = 2; i < words.size(); ++i) rest += (i > 2 ? " " : "") + words[i];
    // Of the kinds, only "loading" uses the joined text, with a default when it is empty. "result"
    // counts as a success unless the next word is exactly "fail".
    if (arg == "loading") ToastUtils::ShowLoading(rest.empty() ? "Loading devices" : rest, false);
    else if (arg == "result") CenterIconToast::MakeResult(words.size() > 2 && words[2] == "fail" ? "Failed" : "Saved", words.size() <= 2 || words[2] != "fail", false).Show(1.0f, nullptr);
    else if (arg == "text") ToastUtils::ShowToast("A room of that name exists already.", ToastUtils::defaultShowDuration);
    else if (arg == "dismiss") ToastUtils::DismissLoading();
    else engine::LogError("gallery: toast takes loading, result [ok|fail], text or dismiss");
    return true;
  }
  if (verb == "alert") {
    ShowAlert();
    return true;
  }
  if (verb == "focus") {
    if (engine::InputField* f = field_.get()) f->ActivateInputField();
    return true;
  }
  return false;
}

// ---- Spots -------------------------------------------------------------------------------------

Gallery::Spots Gallery::spots() const {
  // Starts zeroed, so a control that has gone, or was never made, leaves an empty rectangle and
  // the other entries keep their places.
  Spots s{};
  for (size_t i = 0; i < arrows_.size() && i < 4; ++i) {
    BasePopupControl* popup = arrows_[i].get();
    if (!popup) continue;
    s.arrowPopups[i] = engine::ScreenRectOf(*engine::AsRect(popup->gameObject()));
    // The horizontal arrow is taken when there is one, else the vertical; when neither exists the
    // tip stays at zero.
    SceneObject* arrow = (popup->horizontalArrowRect ? popup->horizontalArrowRect : popup->verticalArrowRect).get();
    if (arrow) {
      RectTransform& r = *engine::AsRect(*arrow);
      const auto* c = engine::Canvas::Of(*arrow);
      const engine::Vector3 tip = r.TransformPoint({0, 10, 0});  // inside the arrow, near its tip
      // The canvas converts the tip to screen pixels; without a canvas its world x and y are used
      // as they are.
      s.arrowTips[i] = c ? c->WorldToScreen(tip) : Vector2{tip.x, tip.y};
    }
  }
  if (dimPanel_) s.dimPanel = engine::ScreenRectOf(*engine::AsRect(*dimPanel_));
  if (dim_) s.dimPopup = engine::ScreenRectOf(*engine::AsRect(dim_->gameObject()));
  if (rows_) s.rows = engine::ScreenRectOf(*engine::AsRect(rows_->gameObject()));
  if (field_) s.field = engine::ScreenRectOf(*engine::AsRect(field_->gameObject()));
  if (reorder_) s.reorder = engine::ScreenRectOf(*engine::AsRect(*reorder_));
  if (controls_) s.controls = engine::ScreenRectOf(*engine::AsRect(*controls_));
  return s;
}

}  // namespace quill::desktop
