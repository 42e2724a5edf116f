/*
 * Builds and drives popups that lie on the 2D plan: a base alert that places and scales its UI
 * root, and a version with a title and a row of buttons. OnEnable takes the world size of one
 * screen pixel once, Start applies it as the UI root's scale, and CalcPosion uses it to turn the
 * pixel offset into world units. The position setters store their values and recompute at once,
 * and Start recomputes again when the scale is known. Button presses travel from a button's
 * onClick to the alert's clickDelegate, carrying the button's ID. The builders at the end create
 * the object trees whose child names the alert searches for.
 */
#include "floor_scene/zent_2d_alert.h"

#include "engine/scene/scene.h"
#include "engine/widgets/layout.h"
#include "floor_scene/plan_interfaces.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/style.h"
#include "ui/toolkit_templates.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

const engine::TemplateBuilder* FindPlanTemplate(std::string_view name) {
  if (ResourceManager::mainBundle) return ResourceGetter::LoadTemplate(name);
  const engine::TemplateBuilder* builder = engine::TemplateRegistry::Global().Find(name);
  if (!builder) engine::LogResourceMiss(engine::AssetKind::Template, name);
  return builder;
}

// ---- Zent2DAlert

void Zent2DAlert::FindParts() {
  // The parts are cached only when all three were found; otherwise each call searches again from
  // the top, and a missing parent leaves everything below it null.
  if (_canvas && _uiRoot && _contentContainer) return;
  SceneObject* canvasObject = gameObject().FindChild("Canvas");
  SceneObject* root = canvasObject ? canvasObject->FindChild("UIRoot") : nullptr;
  SceneObject* content = root ? root->FindChild("ContentContainer") : nullptr;
  _canvas = canvasObject ? canvasObject->GetComponent<engine::Canvas>() : nullptr;
  _uiRoot = root;
  _contentContainer = content;
}

void Zent2DAlert::Awake() {
  BasePopupControl::Awake();
  FindParts();
  if (_uiRoot) contentGo = _uiRoot.get();
}

void Zent2DAlert::OnEnable() {
  BasePopupControl::OnEnable();
  FindParts();
  // Taken once, in the canvas's own units: the UI root's scale (set from this value) must not
  // feed back into it when the popup is activated again.
  if (!_scaleTaken && _canvas) {
    IPlanController* c = IPlanController::instance();
    // Without a plan controller the scale falls back to 0.01. The flag is set in that case too, so
    // a controller appearing later does not change the value.
    _sizeInWorldForScreenPerPixel = c ? c->InverseTransformScreenSize(_canvas->transform(), 1) : 0.01f;
    _scaleTaken = true;
  }
  if (_uiRoot) contentGo = _uiRoot.get();
}

void Zent2DAlert::Start() {
  BasePopupControl::Start();
  // The plan camera is assigned here, so a controller must exist by Start for the canvas to
  // receive one.
  if (IPlanController* c = IPlanController::instance())
    if (_canvas) _canvas->worldCamera = c->camera2D();
  // This is still 0 if no canvas was found, which would scale the UI root to nothing.
  const float k = _sizeInWorldForScreenPerPixel;
  if (RectTransform* r = uiRoot()) r->SetLocalScale({k, k, k});
  CalcPosion();
}

void Zent2DAlert::SetPosition(Vector3 pos) {
  _position = pos;
  CalcPosion();
}

void Zent2DAlert::SetPositionOffset(Vector3 offset) {
  _positionOffset = offset;
  CalcPosion();
}

void Zent2DAlert::SetSize(Vector2 size) {
  if (RectTransform* r = rootRect()) r->SetSizeDelta(size);
}

void Zent2DAlert::CalcPosion() {
  // Only the offset is scaled; the position is already in world units. With a scale of 0.01,
  // position (2, 0, 3) and offset (0, 0, 50) give (2, 0, 3.5).
  if (RectTransform* r = uiRoot()) r->SetPosition(_position + _positionOffset * _sizeInWorldForScreenPerPixel);
}

// ---- Zent2DAlertWithButtons

void Zent2DAlertWithButtons::SetWidth(float width) { SetSize({width, 0}); }

// The old buttons go first, so a missing template or container leaves the alert with no buttons
// rather than the previous ones.
void Zent2DAlertWithButtons::SetButtons(const std::vector<std::string>& titles) {
  for (auto& b : buttons)
    if (b) engine::DestroyUniversal(&b->gameObject());
  buttons.clear();
  const engine::TemplateBuilder* builder = FindPlanTemplate("Zent2DAlertButton");
  if (!builder || !buttonsContainer) return;
  engine::Ref<Zent2DAlertWithButtons> self(this);
  for (size_t i = 0; i < titles.size(); ++i) {
    SceneObject* o = (*builder)(scene(), buttonsContainer.get());
    Zent2DAlertButton* b = o ? o->GetComponent<Zent2DAlertButton>() : nullptr;
    // A button that cannot be built is skipped without renumbering the rest: if the second of
    // three fails, the list holds IDs 0 and 2. List index and ID can therefore differ.
    if (!b) continue;
    if (b->title) b->title->SetText(titles[i]);
    b->ID = static_cast<int>(i);
    const int id = b->ID;
    if (b->button)
      b->button->onClick.Add([self, id] {
        // The delegate is read at press time, so it may be set or replaced after the buttons are
        // made.
        if (self && self->clickDelegate) self->clickDelegate(id);
      });
    buttons.push_back(b);
  }
}

void Zent2DAlertWithButtons::Press(int id) {
  // Searches by ID rather than by index, because skipped buttons leave gaps. Invoking onClick runs
  // the same handler as a click, and an unknown ID does nothing.
  for (auto& b : buttons)
    if (b && b->ID == id && b->button) {
      b->button->onClick.Invoke();
      return;
    }
}

// ---- Templates

namespace {


SceneObject* BuildAlertButton(Scene& scene, SceneObject* parent) {
  SceneObject& o = scene.CreateObject("Zent2DAlertButton", parent);
  engine::UseRect(o).SetSizeDelta({150, 88});
  auto& size = o.AddComponent<engine::LayoutElement>();
  // Equal flexible widths let the buttons share the row evenly; the height of 88 matches the row's
  // own.
  size.flexibleWidthValue = 1;
  size.preferredHeightValue = size.minHeightValue = 88;
  engine::Image& image = style::Pill(o, style::LightOf(style::Role::Grouped));
  auto& button = o.AddComponent<engine::Button>();
  RectTransform& t = style::Stretch(scene, "Title", &o);
  auto& text = t.gameObject().AddComponent<engine::Text>();
  text.SetFontSize(32);
  text.SetColor(style::LightOf(style::Role::Accent));
  text.alignment = engine::TextAnchor::MiddleCenter;
  // Titles are shown literally, so markup characters in them are not interpreted.
  text.richText = false;
  auto& b = o.AddComponent<Zent2DAlertButton>();
  b.title = &text;
  b.button = &button;
  auto& dark = o.AddComponent<GraphicColorMgr>();
  dark.darkColors = {{&image, style::DarkOf(style::Role::Grouped)}};
  return &o;
}

SceneObject* BuildAlertWithButtons(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("Zent2DAlertWithButtons", parent);
  // The root stays inactive until its children and the alert's references are in place, and is
  // switched on as the last step.
  root.SetActive(false);
  // FindParts looks up Canvas, UIRoot and ContentContainer by these exact names and this nesting,
  // so a rename here must be made there too.
  RectTransform& canvasRect = engine::UseRect(scene.CreateObject("Canvas", &root));
  canvasRect.SetSizeDelta({0, 0});
  // Lying on the plan, read from above.
  canvasRect.SetLocalEulerAngles({90, 0, 0});
  auto& canvas = canvasRect.gameObject().AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
  RectTransform& uiRoot = engine::UseRect(scene.CreateObject("UIRoot", &canvasRect.gameObject()));
  uiRoot.SetSizeDelta({0, 0});
  RectTransform& content = engine::UseRect(scene.CreateObject("ContentContainer", &uiRoot.gameObject()));
  content.SetSizeDelta({360, 200});
  auto& stack = content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  stack.padding = {24, 24, 32, 24};
  stack.spacing = 24;
  stack.childControlWidth = stack.childControlHeight = true;
  stack.childForceExpandWidth = true;
  stack.childForceExpandHeight = false;
  // The fitter sets the height from the content, which is why SetWidth can pass 0 as the height.
  content.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;

  RectTransform& shadow = style::Stretch(scene, "Shadow", &content.gameObject(), {48, 48});
  // The shadow and the card stretch over the content; without this flag the vertical stack would
  // give each a slot of its own.
  shadow.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& shadowImage = shadow.gameObject().AddComponent<engine::Image>();
  shadowImage.raycastTarget = false;
  shadowImage.type = engine::ImageType::Sliced;
  shadowImage.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  shadowImage.SetColor(style::LightOf(style::Role::Shadow));
  RectTransform& card = style::Stretch(scene, "Card", &content.gameObject());
  card.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& cardImage = card.gameObject().AddComponent<engine::Image>();
  cardImage.SetCornerRadius(style::kCardRadius);
  cardImage.SetColor(style::LightOf(style::Role::ArrowSurface));

  RectTransform& titleRect = engine::UseRect(scene.CreateObject("Title", &content.gameObject()));
  auto& title = titleRect.gameObject().AddComponent<engine::Text>();
  title.SetFontSize(32);
  title.SetColor(style::LightOf(style::Role::Text));
  title.alignment = engine::TextAnchor::MiddleCenter;
  title.richText = false;

  RectTransform& row = engine::UseRect(scene.CreateObject("ButtonsContainer", &content.gameObject()));
  auto& rowGroup = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  rowGroup.spacing = 16;
  rowGroup.childControlWidth = rowGroup.childControlHeight = true;
  rowGroup.childForceExpandWidth = rowGroup.childForceExpandHeight = true;
  auto& rowSize = row.gameObject().AddComponent<engine::LayoutElement>();
  rowSize.preferredHeightValue = rowSize.minHeightValue = 88;

  auto& alert = root.AddComponent<Zent2DAlertWithButtons>();
  alert.animationType = BasePopupControl::PopupAnimationType::Alpha;
  alert.hideSelfWhenClickBackground = false;
  alert.title = &title;
  alert.buttonsContainer = &row.gameObject();
  auto& dark = root.AddComponent<GraphicColorMgr>();
  // The card carries the arrow: both take the arrow's grey in the dark theme.
  dark.darkColors = {{&cardImage, style::DarkOf(style::Role::ArrowSurface)},
                     {&title, style::DarkOf(style::Role::Text)},
                     {&shadowImage, style::DarkOf(style::Role::Shadow)}};
  root.SetActive(true);
  return &root;
}

}  // namespace

void RegisterZent2DAlertTemplates(engine::TemplateRegistry& registry) {
  // SetButtons asks for the button template by name, so the names registered here must stay in
  // step with it.
  registry.Register("Zent2DAlertWithButtons", BuildAlertWithButtons);
  registry.Register("Zent2DAlertButton", BuildAlertButton);
}

}  // namespace quill
