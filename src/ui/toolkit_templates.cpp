#include "ui/toolkit_templates.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/media.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "ui/color_extension.h"
#include "ui/create_floor_entry_button.h"
#include "ui/editor_simple_alert.h"
#include "ui/loading_toast.h"
#include "ui/switch_floor_delete_popup_menu.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;
namespace style = toolkit_style;

namespace {

engine::Color Rgb(int rgb, float a = 1) { return ColorExtension::ColorWithRGBA(rgb, a); }

// A UI object under `parent`: anchors, pivot, anchored position and size.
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

RectTransform& Stretch(Scene& scene, const std::string& name, SceneObject* parent, Vector2 grow = {}) {
  return Ui(scene, name, parent, AnchorPresets::StretchAll, grow);
}

Text& AddLabel(SceneObject& o, int fontSize, engine::Color color, engine::TextAnchor alignment) {
  auto& text = o.AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.alignment = alignment;
  text.richText = false;  // host and user text is shown as written
  return text;
}

// A soft shadow 36 units beyond each side of its parent, drawn under the parent's later children.
void AddCardShadow(Scene& scene, SceneObject& parent) {
  RectTransform& r = Stretch(scene, "Shadow", &parent, {72, 72});
  r.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.type = engine::ImageType::Sliced;
  image.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  image.SetColor(Rgb(0x000000, 0.16f));
}

// Dark colours of the graphics of a template; the light ones are the graphics' own.
void AddDarkColors(SceneObject& root, std::initializer_list<std::pair<engine::Graphic*, engine::Color>> entries) {
  auto& mgr = root.AddComponent<GraphicColorMgr>();
  mgr.darkColors.clear();
  for (const auto& [graphic, color] : entries) mgr.darkColors.push_back({graphic, color});
}

// A root that draws on its own: templates instantiated at the scene root carry their canvas.
void MakeOwnCanvas(SceneObject& root, int sortingOrder) {
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  root.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
}

// Fields are wired while the root is inactive, so the components wake with them set.
SceneObject& InactiveRoot(Scene& scene, const char* name, SceneObject* parent) {
  SceneObject& root = scene.CreateObject(name, parent);
  root.SetActive(false);
  engine::UseRect(root);
  return root;
}

SceneObject* BuildFullScreenButton(Scene& scene, SceneObject* parent) {
  RectTransform& r = Stretch(scene, "FullScreenButton", parent);
  auto& image = r.gameObject().AddComponent<Image>();
  image.SetColor({0, 0, 0, 0});
  auto& button = r.gameObject().AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;
  return &r.gameObject();
}

SceneObject* BuildLoadingToast(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "LoadingToast", parent);
  MakeOwnCanvas(root, kLoadingToastCanvasOrder);
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;
  group.interactable = false;

  RectTransform& box = Ui(scene, "Container", &root, AnchorPresets::MiddleCenter, {360, 264});
  auto& background = box.gameObject().AddComponent<Image>();
  background.raycastTarget = false;
  background.SetCornerRadius(style::kCardRadius);
  background.SetColor(Rgb(0x3A3D40, 0.95f));  // dark on a light screen, still seen on a dark one

  RectTransform& spinner = Ui(scene, "LoadingImage", &box.gameObject(), AnchorPresets::TopCenter, {96, 96}, {0, -48},
                              PivotPresets::TopCenter);
  auto& spinnerImage = spinner.gameObject().AddComponent<Image>();
  spinnerImage.raycastTarget = false;
  spinnerImage.preserveAspect = true;
  auto& animator = spinner.gameObject().AddComponent<engine::ImageAnimator>();
  animator.image = &spinnerImage;
  animator.framesPerSecond = 12;
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "loading_spinner_%02d", i);
    if (auto sprite = ResourceGetter::LoadSprite(name)) animator.frames.push_back(std::move(sprite));
  }
  if (!animator.frames.empty()) spinnerImage.SetSprite(animator.frames.front());

  // Stretched across the box with 40 units each side; grows upwards from 40 above the bottom.
  RectTransform& textRect = Ui(scene, "Text", &box.gameObject(), AnchorPresets::HorStretchBottom, {-80, 52}, {0, 40},
                               PivotPresets::BottomCenter);
  Text& text = AddLabel(textRect.gameObject(), 40, engine::Color::white, engine::TextAnchor::UpperCenter);

  auto& toast = root.AddComponent<LoadingToast>();
  toast.uiCanvasGroup = &group;
  toast.contentText = &text;
  toast.containerRect = &box.gameObject();
  toast.backgroundImage = &background;
  toast.loadingImage = &spinnerImage;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildButton(Scene& scene, const std::string& name, SceneObject* parent, const std::string& title,
                         engine::Color titleColor, Text** label) {
  SceneObject& o = scene.CreateObject(name, parent);
  engine::UseRect(o).SetSizeDelta({300, style::kButtonHeight});
  auto& image = o.AddComponent<Image>();
  image.SetCornerRadius(style::kButtonHeight / 2);
  image.SetColor(Rgb(style::kGroupedLight));
  o.AddComponent<engine::Button>();
  RectTransform& t = Stretch(scene, "Title", &o);
  Text& text = AddLabel(t.gameObject(), 40, titleColor, engine::TextAnchor::MiddleCenter);
  text.SetText(title);
  if (label) *label = &text;
  return &o;
}

SceneObject* BuildEditorSimpleAlert(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "EditorSimpleAlert", parent);
  MakeOwnCanvas(root, kAlertCanvasOrder);
  auto& dim = Stretch(scene, "Dim", &root).gameObject().AddComponent<Image>();
  dim.SetColor(Rgb(0x000000, 0.40f));  // catches taps behind the dialog

  RectTransform& panel = Ui(scene, "Panel", &root, AnchorPresets::MiddleCenter, {840, 400});
  auto& stack = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  stack.padding = {48, 48, 64, 48};
  stack.spacing = 56;
  stack.childControlWidth = stack.childControlHeight = true;
  stack.childForceExpandWidth = true;
  stack.childForceExpandHeight = false;
  panel.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  AddCardShadow(scene, panel.gameObject());
  RectTransform& card = Stretch(scene, "Card", &panel.gameObject());
  card.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& cardImage = card.gameObject().AddComponent<Image>();
  cardImage.SetCornerRadius(style::kCardRadius);
  cardImage.SetColor(Rgb(style::kSurfaceLight));

  SceneObject& message = scene.CreateObject("MessageText", &panel.gameObject());
  engine::UseRect(message);
  Text& messageText = AddLabel(message, 40, Rgb(style::kTextColor), engine::TextAnchor::UpperCenter);

  SceneObject& row = scene.CreateObject("Buttons", &panel.gameObject());
  engine::UseRect(row);
  auto& rowGroup = row.AddComponent<engine::HorizontalLayoutGroup>();
  rowGroup.spacing = 24;
  rowGroup.childControlWidth = rowGroup.childControlHeight = true;
  rowGroup.childForceExpandWidth = rowGroup.childForceExpandHeight = true;
  auto& rowSize = row.AddComponent<engine::LayoutElement>();
  rowSize.preferredHeightValue = rowSize.minHeightValue = style::kButtonHeight;

  auto& alert = root.AddComponent<EditorSimpleAlert>();
  std::vector<engine::Graphic*> buttonImages, buttonTitles;
  for (int i = 0; i < 2; ++i) {
    SceneObject* button = BuildButton(scene, "Button" + std::to_string(i), &row, "", Rgb(style::kTextColor), nullptr);
    button->AddComponent<engine::LayoutElement>().flexibleWidthValue = 1;
    alert.buttons.push_back(button->GetComponent<engine::Button>());
    buttonImages.push_back(button->GetComponent<Image>());
    buttonTitles.push_back(button->GetComponentInChildren<Text>(true));
  }
  AddDarkColors(root, {{&dim, Rgb(0x000000, 0.64f)},
                       {&cardImage, Rgb(style::kSurfaceDark)},
                       {&messageText, Rgb(0xFFFFFF)},
                       {buttonImages[0], Rgb(style::kGroupedDark)},
                       {buttonImages[1], Rgb(style::kGroupedDark)},
                       {buttonTitles[0], Rgb(0xFFFFFF)},
                       {buttonTitles[1], Rgb(0xFFFFFF)}});
  alert.messageText = &messageText;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildSwitchFloorDeletePopup(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "SwitchFloorDeletePopup", parent);
  UiRectExtensions::SetAnchorPresets(engine::UseRect(root), AnchorPresets::StretchAll);
  engine::UseRect(root).SetSizeDelta({0, 0});
  auto& menu = root.AddComponent<SwitchFloorDeletePopupMenu>();
  engine::Ref<SwitchFloorDeletePopupMenu> self(&menu);

  RectTransform& outside = Stretch(scene, "OutsideCatcher", &root, {4000, 8000});  // whatever the parent's size
  outside.gameObject().AddComponent<Image>().SetColor({0, 0, 0, 0});
  outside.gameObject().AddComponent<engine::Button>().onClick.Add([self] {
    if (self) self->OnClickOutside();
  });

  RectTransform& box = Ui(scene, "ContentView", &root, AnchorPresets::MiddleCenter, {360, 156});
  AddCardShadow(scene, box.gameObject());
  RectTransform& card = Stretch(scene, "Card", &box.gameObject());
  auto& cardImage = card.gameObject().AddComponent<Image>();
  cardImage.SetCornerRadius(style::kCardRadius);
  cardImage.SetColor(Rgb(style::kSurfaceLight));
  cardImage.raycastTarget = true;  // a tap on the box is not a tap outside
  Text* title = nullptr;
  SceneObject* del = BuildButton(scene, "DeleteButton", &box.gameObject(), LiveStringTable::Instance().Get()->delete_,
                                 Rgb(style::kDangerLight), &title);
  RectTransform& dr = engine::UseRect(*del);
  UiRectExtensions::SetAnchorPresets(dr, AnchorPresets::StretchAll);
  dr.SetSizeDelta({-48, -24});
  del->GetComponent<Image>()->SetColor({0, 0, 0, 0});
  del->GetComponent<engine::Button>()->onClick.Add([self] {
    if (self) self->OnClick();
  });
  AddDarkColors(root, {{&cardImage, Rgb(style::kSurfaceDark)}, {title, Rgb(0xFF6369)}});
  menu.ContentView = &box.gameObject();
  root.SetActive(true);
  return &root;
}

SceneObject* BuildCreateFloorEntryButton(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "CreateFloorEntryButton", parent);
  engine::UseRect(root).SetSizeDelta({480, 360});
  auto& card = root.AddComponent<Image>();
  card.SetCornerRadius(style::kCardRadius);
  card.SetColor(Rgb(style::kSurfaceLight));
  root.AddComponent<engine::Button>();
  RectTransform& icon = Ui(scene, "MainIcon", &root, AnchorPresets::MiddleCenter, {144, 108});
  auto& iconImage = icon.gameObject().AddComponent<Image>();
  iconImage.raycastTarget = false;
  iconImage.preserveAspect = true;
  iconImage.SetSprite(ResourceGetter::LoadSprite("mainIconCustomFloorButton"));
  AddDarkColors(root, {{&card, Rgb(style::kSurfaceDark)}});
  auto& entry = root.AddComponent<CreateFloorEntryButton>();
  entry.mainIconImage = &icon.gameObject();
  root.SetActive(true);
  return &root;
}

}  // namespace

void RegisterPopupAndToastTemplates(engine::TemplateRegistry& registry) {
  registry.Register("FullScreenButton", BuildFullScreenButton);
  registry.Register("LoadingToast", BuildLoadingToast);
  registry.Register("EditorSimpleAlert", BuildEditorSimpleAlert);
  registry.Register("SwitchFloorDeletePopup", BuildSwitchFloorDeletePopup);
  registry.Register("CreateFloorEntryButton", BuildCreateFloorEntryButton);
}

}  // namespace quill
