/*
 * Builds the editor's screen in code: the top bar, the edit-target segments and the chrome that
 * holds both with the floating 2D, dashboard and preview controls. RegisterEditorTemplates hands
 * the builders to the template registry, and the chrome's builder gets the two bars back out of it
 * by name. The three builders here switch their root off, add the controls through the small
 * helpers, fill in the component references and then switch the root on. AttachEditorChrome works
 * on a finished instance and finds the parts by object name, so the names given while building and
 * those looked up there have to agree.
 */
#include "editor/editor_templates.h"
#include "editor/live_text.h"

#include <string>

#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "editor/pick_menu.h"
#include "editor/navigation_bar.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"

namespace quill {

using namespace style;


namespace {

constexpr float kBarHeight = 156;
constexpr float kMargin = 48;
constexpr float kDustBinDiameter = 160;

// Where the bottom controls go as the chrome's screen turns: taller than wide, Preview in the
// bottom left, under the pick menu; wider than tall, beside undo and redo on the right, so that the
// pick menu can run down to the bottom margin.
constexpr Vector2 kPreviewTall{kMargin + 130, 264 + 56};
// Counted from the right edge: margin 48, redo 200, gap 24, undo 200, gap 24, then 130, half of
// Preview's width of 260, which gives -626. A new width for the step buttons or for Preview has to
// be carried over here. The height is the shared bottom line at 264 plus half of the pill's 112.
constexpr Vector2 kPreviewWide{-(kMargin + 200 + 24 + 200 + 24 + 130), 264 + 56};

// Moves the Preview button and resizes the preview's hint when the chrome's shape changes. It
// listens to the rect on its own object, the chrome's root, and BuildEditorChrome calls Place once
// by hand for the first layout. The builder fills in both references.
class EditorChromeLayout final : public engine::Component {
 public:
  EditorChromeLayout() { SetTicks(false); }
  engine::Ref<SceneObject> previewButton;
  engine::Ref<SceneObject> previewHint;

  void Place() {
    SceneObject* preview = previewButton.get();
    RectTransform* root = engine::AsRect(gameObject());
    // A root without a height has no usable shape yet, and comparing its sides would pick a layout
    // from meaningless numbers. Without a Preview button the hint is left as it is too.
    if (!preview || !root || root->rect().height <= 0) return;
    // An exactly square root counts as tall.
    const bool wide = root->rect().width > root->rect().height;
    // The preview's hint spans the top between the margins; on a wide screen the dashboard's side
    // menu runs up to the top too, so the hint keeps clear of its column on both sides.
    if (SceneObject* hint = previewHint.get()) {
      RectTransform& h = engine::UseRect(*hint);
      // The hint stretches with the root, so its size delta is what is taken off the root's width:
      // -2 * 48 = -96 when tall, the value the builder starts with, and more when wide.
      const float inset = wide ? kMargin + style::kTouchTarget + 24 : kMargin;
      if (h.sizeDelta().x != -2 * inset) h.SetSizeDelta({-2 * inset, h.sizeDelta().y});
    }
    RectTransform& r = engine::UseRect(*preview);
    const AnchorPresets anchors = wide ? AnchorPresets::BottomRight : AnchorPresets::BottomLeft;
    // The position is measured from the anchors, so the two have to change together: -626 fits the
    // right corner but would lie off screen from the left one.
    UiRectExtensions::SetAnchorPresets(r, anchors);
    const Vector2 at = wide ? kPreviewWide : kPreviewTall;
    if (r.anchoredPosition() != at) r.SetAnchoredPosition(at);
  }

 protected:
  void Awake() override {
    // The handler holds this component, so its id is kept for OnDestroy to take it off again;
    // otherwise the rect could call a destroyed component.
    handler_ = engine::UseRect(gameObject()).dimensionsChanged.Add([this] { Place(); });
  }
  void OnDestroy() override {
    if (RectTransform* r = engine::AsRect(gameObject())) r->dimensionsChanged.Remove(handler_);
  }

 private:
  uint64_t handler_ = 0;
};

// The first text under `o` shows `key` from the live string table.
void LiveLabel(SceneObject& o, const char* key) {
  if (Text* text = o.GetComponentInChildren<Text>(true)) BindLiveText(*text, key);
}

// A pill 132 high with a title; `primary` fills it with the accent.
engine::Button& PillButton(Scene& scene, const char* name, SceneObject& parent, AnchorPresets anchors,
                           Vector2 position, float width, const std::string& title, bool primary, Text** label) {
  // The pill is 112 high, so callers add 56 to the distance they want below it, and half of
  // `width` to the distance at the side.
  RectTransform& r = Ui(scene, name, &parent, anchors, {width, 112}, position);
  Image& image = Pill(r.gameObject(), primary ? LightOf(Role::Accent) : LightOf(Role::Grouped));
  RectTransform& t = Ui(scene, "Title", &r.gameObject(), AnchorPresets::StretchAll, {-32, 0});
  Text& text = AddWrappedText(t.gameObject(), 40, primary ? Color::white : LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  text.SetText(title);
  auto& button = r.gameObject().AddComponent<MultiGraphicsButton>();
  button.transition = engine::SelectableTransition::None;
  ColorBindGraphic bg;
  // A primary pill has the accent in both themes and fades to 0.4 in the third state; a plain pill
  // keeps its fill in all three states, and just its title fades.
  bg.colors = Block(primary ? LightOf(Role::Accent) : LightOf(Role::Grouped), primary ? LightOf(Role::Accent) : LightOf(Role::Grouped),
                    primary ? LightOf(Role::Accent).WithAlpha(0.4f) : LightOf(Role::Grouped));
  bg.colorsDark = Block(primary ? LightOf(Role::Accent) : DarkOf(Role::Grouped), primary ? LightOf(Role::Accent) : DarkOf(Role::Grouped),
                        primary ? LightOf(Role::Accent).WithAlpha(0.4f) : DarkOf(Role::Grouped));
  bg.graphics = {&image};
  ColorBindGraphic fg;
  fg.colors = Block(primary ? Color::white : LightOf(Role::Text), primary ? Color::white : LightOf(Role::Text),
                    primary ? Color::white.WithAlpha(0.6f) : LightOf(Role::Text).WithAlpha(0.5f));
  fg.colorsDark = Block(Color::white, Color::white, Color::white.WithAlpha(0.5f));
  fg.graphics = {&text};
  // The braces copy bg and fg, so their colours and graphics have to be complete by this point;
  // later changes to the locals would not reach the button.
  button.colorBindGraphics = {bg, fg};
  if (label) *label = &text;
  return button;
}

// An icon button floating over the plan or the 3D view sits on a round card, so its icon reads on
// whatever is behind it.
void FloatingDisc(MultiGraphicsButton& button) {
  // Works on the Image on the button's own object, not on the icon; a button without one stays as
  // it was. Light and dark colours are set separately, so change them together.
  if (auto* hit = button.gameObject().GetComponent<Image>()) {
    hit->SetColor(LightOf(Role::Surface));
    hit->SetCornerRadius(kPillRadius);
    AddDarkColor(button.gameObject(), *hit, DarkOf(Role::Surface));
  }
}

// The undo or redo button: a round card with the icon and the step count beside it.
MultiGraphicsButton& StepButton(Scene& scene, const char* name, SceneObject& parent, Vector2 position,
                                const char* icon) {
  // Placed by its bottom right corner, while the pills' positions include half their size. Redo at
  // -48 reaches to -248, and undo at -272 leaves a gap of 24.
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::BottomRight, {200, 112}, position,
                        PivotPresets::BottomRight);
  Image& card = Pill(r.gameObject(), LightOf(Role::Surface));
  // Icon and count meet exactly: the icon's centre at 32 + 36 = 68 makes it cover 32 to 104 of the
  // card's 200, and the count covers 104 to 176. A wider icon would run into the count.
  RectTransform& iconRect = Ui(scene, "IconImage", &r.gameObject(), AnchorPresets::MiddleLeft, {72, 72}, {32 + 36, 0});
  auto& image = iconRect.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(icon));
  RectTransform& countRect = Ui(scene, "Count", &r.gameObject(), AnchorPresets::MiddleRight, {72, 72}, {-(24 + 36), 0});
  Text& count = AddWrappedText(countRect.gameObject(), 40, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  count.SetText("0");
  auto& button = r.gameObject().AddComponent<MultiGraphicsButton>();
  button.transition = engine::SelectableTransition::None;
  button.iconImage = &image;
  button.iconImageName = button.iconImageNameDark = icon;
  ColorBindGraphic bg;
  bg.colors = Block(LightOf(Role::Surface), LightOf(Role::Surface), LightOf(Role::Surface));
  bg.colorsDark = Block(DarkOf(Role::Surface), DarkOf(Role::Surface), DarkOf(Role::Surface));
  bg.graphics = {&card};
  ColorBindGraphic ink;
  // White leaves the sprite's own colours as they are, so the icon changes just in the third
  // state, where it fades along with the count.
  ink.colors = Block(Color::white, Color::white, Color::white.WithAlpha(0.4f));
  ink.colorsDark = ink.colors;
  ink.graphics = {&image};
  ColorBindGraphic text;
  text.colors = Block(LightOf(Role::Text), LightOf(Role::Text), LightOf(Role::Text).WithAlpha(0.4f));
  text.colorsDark = Block(DarkOf(Role::Text), DarkOf(Role::Text), DarkOf(Role::Text).WithAlpha(0.4f));
  text.graphics = {&count};
  button.colorBindGraphics = {bg, ink, text};
  return button;
}

// One segment: a pill that is the surface colour while chosen; its title turns accent.
SimpleToggle& Segment(Scene& scene, const char* name, SceneObject& parent, const std::string& title) {
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::MiddleLeft, {232, 92});
  auto& pill = r.gameObject().AddComponent<Image>();
  pill.SetCornerRadius(kPillRadius);
  pill.SetColor(Color::clear);
  RectTransform& t = Ui(scene, "Title", &r.gameObject(), AnchorPresets::StretchAll, {-16, 0});
  Text& text = AddWrappedText(t.gameObject(), 36, LightOf(Role::SecondaryText), engine::TextAnchor::MiddleCenter);
  text.SetText(title);
  auto& toggle = r.gameObject().AddComponent<SimpleToggle>();
  toggle.transition = engine::SelectableTransition::None;
  ColorBindGraphic bg;
  bg.colors = Block(Color::clear, LightOf(Role::Surface), Color::clear);
  bg.colorsDark = Block(Color::clear, DarkOf(Role::Raised), Color::clear);
  bg.graphics = {&pill};
  ColorBindGraphic fg;
  fg.colors = Block(LightOf(Role::SecondaryText), LightOf(Role::Accent), LightOf(Role::Text).WithAlpha(0.3f));
  fg.colorsDark = Block(DarkOf(Role::SecondaryText), DarkOf(Role::Text), DarkOf(Role::Text).WithAlpha(0.3f));
  fg.graphics = {&text};
  toggle.colorBindGraphics = {bg, fg};
  return toggle;
}

SceneObject* BuildNavigationBar(Scene& scene, SceneObject* parent) {
  // The shared pointer keeps this string table alive while texts are read from it; binding a label
  // by key as well is what lets it follow a later table.
  const auto strings = LiveStringTable::Instance().Get();
  RectTransform& root = Ui(scene, "navigationBar", parent, AnchorPresets::HorStretchTop, {0, kBarHeight}, {},
                           PivotPresets::TopCenter);
  SceneObject& o = root.gameObject();
  o.SetActive(false);
  auto& background = o.AddComponent<Image>();
  background.SetColor(LightOf(Role::Surface));
  RectTransform& line = Ui(scene, "Separator", &o, AnchorPresets::HorStretchBottom, {0, 2}, {}, PivotPresets::BottomCenter);
  auto& lineImage = line.gameObject().AddComponent<Image>();
  lineImage.SetColor(LightOf(Role::Separator));
  lineImage.raycastTarget = false;

  MultiGraphicsButton& back = IconButton(scene, "backBtn", o, AnchorPresets::MiddleLeft, {kMargin - 30 + 66, 0},
                                         "navigation_back");

  // The floor's name and the arrow that turns while the floor list is open.
  RectTransform& floor = Ui(scene, "switchFloorToggle", &o, AnchorPresets::MiddleCenter, {280, 132}, {-40, 0});
  auto& floorHit = floor.gameObject().AddComponent<Image>();
  floorHit.SetColor(Color::clear);
  // 64 narrower and moved 32 to the left, so the name gets the left 216 of the 280. The arrow, 56
  // wide at the right edge, starts at 224, and a long name wraps before it gets there.
  RectTransform& titleRect = Ui(scene, "Title", &floor.gameObject(), AnchorPresets::StretchAll, {-64, 0}, {-32, 0});
  Text& title = AddWrappedText(titleRect.gameObject(), 48, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  RectTransform& arrow = Ui(scene, "Arrow", &floor.gameObject(), AnchorPresets::MiddleRight, {56, 56}, {-28, 0});
  auto& arrowImage = arrow.gameObject().AddComponent<Image>();
  arrowImage.raycastTarget = false;
  arrowImage.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName("navigation_chevron_down"));
  auto& toggle = floor.gameObject().AddComponent<SimpleToggle>();
  toggle.transition = engine::SelectableTransition::None;

  Text* saveLabel = nullptr;
  engine::Button& save = PillButton(scene, "saveBtn", o, AnchorPresets::MiddleRight, {-(kMargin + 100), 0}, 200,
                                    strings->save, true, &saveLabel);
  if (saveLabel) BindLiveText(*saveLabel, "save");
  MultiGraphicsButton& guide = IconButton(scene, "showGuideButton", o, AnchorPresets::MiddleRight,
                                          {-(kMargin + 200 + 24 + 66), 0}, "navigation_guide");
  // The check-result badge: the error count on a danger dot (shown by the check results), left
  // of the floor's name so it never covers the toggle's arrow.
  RectTransform& badge = Ui(scene, "showFloorCheckButton", &o, AnchorPresets::MiddleCenter, {72, 72},
                            {-40 - 140 - 12 - 36, 0});
  // The toggle is centred at -40 and 280 wide, so its left edge is at -180. A gap of 12 and half
  // the badge's width, 36, put the badge's centre at -228 and its right edge at -192.
  auto& badgeImage = badge.gameObject().AddComponent<Image>();
  badgeImage.SetCornerRadius(36);
  badgeImage.SetColor(LightOf(Role::Danger));
  RectTransform& badgeText = Ui(scene, "Count", &badge.gameObject(), AnchorPresets::StretchAll, {});
  AddWrappedText(badgeText.gameObject(), 32, Color::white, engine::TextAnchor::MiddleCenter).SetText("0");
  auto& check = badge.gameObject().AddComponent<engine::Button>();
  check.transition = engine::SelectableTransition::None;

  AddDarkColors(o, {{&background, DarkOf(Role::Surface)}, {&lineImage, DarkOf(Role::Separator)}, {&title, DarkOf(Role::Text)}});
  auto& bar = o.AddComponent<NavigationBar>();
  bar.backButton = &back;
  bar.saveButton = &save;
  bar.showGuideButton = &guide;
  bar.switchFloorTitle = &title;
  bar.switchFloorToggle = &toggle;
  bar.switchFloorArrowIcon = "navigation_chevron_down";
  bar.showFloorCheckButton = &check;
  o.SetActive(true);
  return &o;
}

SceneObject* BuildEditTargetSegmentBar(Scene& scene, SceneObject* parent) {
  const auto strings = LiveStringTable::Instance().Get();
  // Three segments of 232, two gaps of 8 and 8 of padding at each end make 728; the height of 108
  // is a segment's 92 with 8 above and below.
  RectTransform& root = Ui(scene, "editTargetSegmentBar", parent, AnchorPresets::TopCenter, {3 * 232 + 2 * 8 + 16, 108},
                           {0, -(kBarHeight + 24)}, PivotPresets::TopCenter);
  SceneObject& o = root.gameObject();
  o.SetActive(false);
  auto& track = o.AddComponent<Image>();
  track.SetCornerRadius(54);
  track.SetColor(LightOf(Role::Grouped));
  auto& group = o.AddComponent<engine::ToggleGroup>();
  // Touching the chosen segment does not clear it, so the bar does not end up without an edit
  // target.
  group.allowSwitchOff = false;
  SimpleToggle& floor = Segment(scene, "editFloorToggle", o, strings->editTargetTitleFloor);
  SimpleToggle& furniture = Segment(scene, "editDecorationToggle", o, strings->editTargetTitleDecoration);
  SimpleToggle& devices = Segment(scene, "editDeviceToggle", o, strings->editTargetTitleDevice);
  LiveLabel(floor.gameObject(), "editTargetTitleFloor");
  LiveLabel(furniture.gameObject(), "editTargetTitleDecoration");
  LiveLabel(devices.gameObject(), "editTargetTitleDevice");
  // The first centre lies at 8 + 116 = 124, the next two 240 further each, at 364 and 604. The
  // last segment ends at 720, which leaves the 8 of padding on the right.
  float x = 8 + 116;
  for (SimpleToggle* t : {&floor, &furniture, &devices}) {
    engine::UseRect(t->gameObject()).SetAnchoredPosition({x, 0});
    t->SetGroup(&group);
    x += 232 + 8;
  }
  AddDarkColors(o, {{&track, DarkOf(Role::Grouped)}});
  auto& bar = o.AddComponent<EditTargetSegmentBar>();
  bar.editFloorToggle = &floor;
  bar.editDecorationToggle = &furniture;
  bar.editDeviceToggle = &devices;
  bar.toggleGroup = &group;
  o.SetActive(true);
  return &o;
}

// The editor's screen: the 2D canvas container the tool menus live in, the two bars, the
// floating preview, undo, redo and icon-size buttons of 2D editing, the dashboard's edit button
// and the preview's leave button, title and save button.
SceneObject* BuildEditorChrome(engine::TemplateRegistry& registry, Scene& scene, SceneObject* parent) {
  const auto strings = LiveStringTable::Instance().Get();
  RectTransform& rootRect = Ui(scene, "EditorChrome", parent, AnchorPresets::StretchAll, {});
  SceneObject& root = rootRect.gameObject();
  // Off while it is filled. Parts that belong to other pages are switched off one by one, so
  // switching the root on at the end does not show them.
  root.SetActive(false);
  // At the scene root it draws on its own; under the editor's canvas it fills it.
  if (!parent) {
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 10;
    root.AddComponent<engine::CanvasScaler>();
    canvas.FitToScreen();
  }

  RectTransform& container = Ui(scene, "canvas2DContainer", &root, AnchorPresets::StretchAll, {});
  container.gameObject().SetActive(false);
  // The bars come out of the registry when the chrome is built. If a name is not registered, its
  // bar is left out and the rest is still built; AttachEditorChrome then skips it as well.
  if (const auto* nav = registry.Find("NavigationBar")) (*nav)(scene, &root);
  if (const auto* seg = registry.Find("EditTargetSegmentBar")) (*seg)(scene, &root);

  // 2D editing's floating buttons in the bottom corners, above the tool bars.
  engine::Button& preview = PillButton(scene, "previewButton", root, AnchorPresets::BottomLeft, kPreviewTall, 260,
                                       strings->preview, false, nullptr);
  LiveLabel(preview.gameObject(), "preview");
  root.AddComponent<EditorChromeLayout>().previewButton = &preview.gameObject();
  StepButton(scene, "undoButton", root, {-(kMargin + 200 + 24), 264}, "navigation_undo");
  StepButton(scene, "redoButton", root, {-kMargin, 264}, "navigation_redo");
  // This button lies over redo: its centre, 114 from the right and 330 up, falls inside redo's 48
  // to 248 and 264 to 376. It is therefore hidden below, and showing it calls for hiding redo.
  MultiGraphicsButton& iconSize = IconButton(scene, "deviceIconSettingBtn", root, AnchorPresets::BottomRight,
                                             {-(kMargin + 66), 264 + 66}, "icon_device_size");
  FloatingDisc(iconSize);
  iconSize.gameObject().SetActive(false);

  // The device drags' delete drop area, bottom centre; shown only while a device is dragged. A
  // device over it turns it from a soft to a full danger disc.
  RectTransform& bin = Ui(scene, "dustBinArea", &root, AnchorPresets::BottomCenter, {kDustBinDiameter, kDustBinDiameter},
                          {0, 264});
  auto& binDisc = bin.gameObject().AddComponent<Image>();
  binDisc.SetCornerRadius(kDustBinDiameter / 2);
  binDisc.SetColor(LightOf(Role::Danger).WithAlpha(0.72f));
  binDisc.raycastTarget = false;
  RectTransform& binIcon = Ui(scene, "IconImage", &bin.gameObject(), AnchorPresets::MiddleCenter, {72, 72});
  auto& binIconImage = binIcon.gameObject().AddComponent<Image>();
  binIconImage.raycastTarget = false;
  binIconImage.SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName("dust_bin"));
  auto& binTrigger = bin.gameObject().AddComponent<ZentTrigger>();
  // The idle colour repeats the one the disc was built with. Change both together, or the disc
  // takes another shade once the trigger sets its colours.
  binTrigger.lightColors = {{&binDisc, LightOf(Role::Danger).WithAlpha(0.72f), LightOf(Role::Danger)}};
  binTrigger.darkColors = {{&binDisc, DarkOf(Role::Danger).WithAlpha(0.72f), DarkOf(Role::Danger)}};
  bin.gameObject().SetActive(false);

  // The dashboard's edit button, bottom right.
  LiveLabel(PillButton(scene, "editBtn", root, AnchorPresets::BottomRight, {-(kMargin + 130), kMargin + 56}, 260,
                       strings->edit, true, nullptr).gameObject(),
            "edit");

  // The preview: a leave button top left, the hint under it and, from Save, the save button.
  MultiGraphicsButton& leave = IconButton(scene, "leavePreviewBtn", root, AnchorPresets::TopLeft,
                                          {kMargin - 30 + 66, -(kBarHeight / 2)}, "navigation_back");
  FloatingDisc(leave);
  leave.gameObject().SetActive(false);
  RectTransform& hint = Ui(scene, "previewTitle", &root, AnchorPresets::HorStretchTop, {-2 * kMargin, 200},
                           {0, -(kBarHeight + 8)}, PivotPresets::TopCenter);
  auto& hintCard = hint.gameObject().AddComponent<Image>();
  hintCard.SetCornerRadius(36);
  hintCard.SetColor(LightOf(Role::Surface).WithAlpha(0.92f));
  hintCard.raycastTarget = false;
  RectTransform& hintTextRect = Ui(scene, "Text", &hint.gameObject(), AnchorPresets::StretchAll, {-48, -16});
  Text& hintText = AddWrappedText(hintTextRect.gameObject(), 32, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  hint.gameObject().SetActive(false);
  if (auto* layout = root.GetComponent<EditorChromeLayout>()) layout->previewHint = &hint.gameObject();
  engine::Button& previewSave = PillButton(scene, "previewSaveBtn", root, AnchorPresets::BottomCenter,
                                           {0, kMargin + 56}, 480, strings->save, true, nullptr);
  LiveLabel(previewSave.gameObject(), "save");
  previewSave.gameObject().SetActive(false);
  AddDarkColors(root, {{&hintCard, DarkOf(Role::Surface).WithAlpha(0.92f)}, {&hintText, DarkOf(Role::Text)}});
  root.SetActive(true);
  // First placement, after the root is on and both references are set. If the root has no size
  // yet, Place returns and the next size change does the work.
  if (auto* layout = root.GetComponent<EditorChromeLayout>()) layout->Place();
  return &root;
}

}  // namespace

// The order of the calls does not decide whether the chrome gets its bars, since it looks them up
// when it is built and not here. They have to be registered by the time the first chrome is asked
// for.
void RegisterEditorTemplates(engine::TemplateRegistry& registry) {
  AddGuideTemplates(registry);
  AddPickMenuTemplates(registry);
  AddFloorListTemplates(registry);
  registry.Register("NavigationBar", BuildNavigationBar);
  registry.Register("EditTargetSegmentBar", BuildEditTargetSegmentBar);
  // The lambda refers to the registry that stores it, so the registry must stay where it is: a
  // copy or a moved one would still look in the old object.
  registry.Register("Floor2DEditorChrome", [&registry](Scene& scene, SceneObject* parent) {
    return BuildEditorChrome(registry, scene, parent);
  });
}

// Has to run before the editor's StartIfNeeded, which adds the click handlers to the parts found
// here. A part that is stored as an object becomes null in the editor when it is missing, while
// one fetched as a component keeps its earlier value. A renamed part is not reported: its control
// is just left without an action.
void AttachEditorChrome(Floor2DEditor& editor, SceneObject& chrome) {
  auto find = [&chrome](const char* name) { return chrome.FindDescendant(name); };
  editor.canvas2DContainer = find("canvas2DContainer");
  if (SceneObject* nav = find("navigationBar")) {
    editor.navigationBar = nav;
    editor.bars.navigation = nav->GetComponent<NavigationBar>();
  }
  if (SceneObject* seg = find("editTargetSegmentBar")) editor.bars.segments = seg->GetComponent<EditTargetSegmentBar>();
  editor.previewButton = find("previewButton");
  if (SceneObject* o = find("undoButton")) editor.undoButton = o->GetComponent<MultiGraphicsButton>();
  if (SceneObject* o = find("redoButton")) editor.redoButton = o->GetComponent<MultiGraphicsButton>();
  if (SceneObject* o = find("deviceIconSettingBtn")) editor.deviceIconSettingBtn = o->GetComponent<MultiGraphicsButton>();
  editor.editBtn = find("editBtn");
  editor.leavePreviewBtn = find("leavePreviewBtn");
  editor.previewTitle = find("previewTitle");
  if (SceneObject* o = find("previewTitle"))
    if (SceneObject* t = o->FindChild("Text")) editor.previewTitleText = t->GetComponent<Text>();
  editor.previewSaveBtn = find("previewSaveBtn");
  if (SceneObject* o = find("dustBinArea")) editor.dustBinAreaRef = o->GetComponent<ZentTrigger>();
}

}  // namespace quill
