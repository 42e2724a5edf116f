/*
 * Builds the object trees of the popups, the toast and the entry button in code, and registers
 * their builders by name. Apart from the full-screen button, a builder starts from an inactive
 * root, adds the widgets, hands their references to the controlling component and activates the
 * root last, so that the component does not go live half wired. Graphics get their light colours
 * as they are made; the alert, the delete popup and the entry button then list the dark ones
 * through AddDarkColors.
 */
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
#include "ui/style.h"

namespace quill {

using namespace style;


namespace {

SceneObject* BuildFullScreenButton(Scene& scene, SceneObject* parent) {
  RectTransform& r = Stretch(scene, "FullScreenButton", parent);
  auto& image = r.gameObject().AddComponent<Image>();
  // Fully transparent: the image draws nothing but gives the button an area to be tapped.
  image.SetColor({0, 0, 0, 0});
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // Without a transition the button does not tint the transparent image.
  button.transition = engine::SelectableTransition::None;
  return &r.gameObject();
}

SceneObject* BuildLoadingToast(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "LoadingToast", parent);
  MakeOwnCanvas(root, kLoadingToastCanvasOrder);
  auto& group = root.AddComponent<engine::CanvasGroup>();
  // The toast only informs, so taps pass through it to what lies beneath.
  group.blocksRaycasts = false;
  group.interactable = false;

  RectTransform& box = Ui(scene, "Container", &root, AnchorPresets::MiddleCenter, {360, 264});
  auto& background = box.gameObject().AddComponent<Image>();
  background.raycastTarget = false;
  background.SetCornerRadius(kCardRadius);
  background.SetColor(LightOf(Role::ToastSurface));

  // Covers 48 to 144 units below the top of the 264-unit box. The text's 52 units end 40 above the
  // bottom, so they begin at 172, which leaves a gap of 28.
  RectTransform& spinner = Ui(scene, "LoadingImage", &box.gameObject(), AnchorPresets::TopCenter, {96, 96}, {0, -48},
                              PivotPresets::TopCenter);
  auto& spinnerImage = spinner.gameObject().AddComponent<Image>();
  spinnerImage.raycastTarget = false;
  spinnerImage.preserveAspect = true;
  auto& animator = spinner.gameObject().AddComponent<engine::ImageAnimator>();
  animator.image = &spinnerImage;
  animator.framesPerSecond = 12;
  // Frames are named loading_spinner_00 to loading_spinner_11; at 12 frames per second the full
  // set loops once a second. A sprite that does not load is left out, which shortens the loop.
  for (int i = 0; i < 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "loading_spinner_%02d", i);
    if (auto sprite = ResourceGetter::LoadSprite(name)) animator.frames.push_back(std::move(sprite));
  }
  // Shows a frame from the outset, before the animator has advanced; with no frames loaded there
  // is none to take.
  if (!animator.frames.empty()) spinnerImage.SetSprite(animator.frames.front());

  // Stretched across the box with 40 units each side; grows upwards from 40 above the bottom.
  RectTransform& textRect = Ui(scene, "Text", &box.gameObject(), AnchorPresets::HorStretchBottom, {-80, 52}, {0, 40},
                               PivotPresets::BottomCenter);
  Text& text = AddText(textRect.gameObject(), 40, LightOf(Role::OnToast), engine::TextAnchor::UpperCenter);

  auto& toast = root.AddComponent<LoadingToast>();
  toast.uiCanvasGroup = &group;
  toast.contentText = &text;
  toast.containerRect = &box.gameObject();
  toast.backgroundImage = &background;
  toast.loadingImage = &spinnerImage;
  root.SetActive(true);
  return &root;
}

// Shared by the alert and the delete popup. `label` may be null; otherwise it receives the title's
// Text, for a caller that needs it later, such as for its dark colour.
SceneObject* BuildButton(Scene& scene, const std::string& name, SceneObject* parent, const std::string& title,
                         engine::Color titleColor, Text** label) {
  SceneObject& o = scene.CreateObject(name, parent);
  // A starting size only: the alert's row controls the width of its buttons, and the delete popup
  // stretches its button over the box.
  engine::UseRect(o).SetSizeDelta({300, kButtonHeight});
  Pill(o, LightOf(Role::Grouped));
  o.AddComponent<engine::Button>();
  RectTransform& t = Stretch(scene, "Title", &o);
  Text& text = AddText(t.gameObject(), 40, titleColor, engine::TextAnchor::MiddleCenter);
  text.SetText(title);
  if (label) *label = &text;
  return &o;
}

SceneObject* BuildEditorSimpleAlert(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "EditorSimpleAlert", parent);
  MakeOwnCanvas(root, kAlertCanvasOrder);
  // Created before the panel so that it lies under it and does not cover the buttons.
  auto& dim = Stretch(scene, "Dim", &root).gameObject().AddComponent<Image>();
  dim.SetColor(LightOf(Role::Dim));  // catches taps behind the dialog

  RectTransform& panel = Ui(scene, "Panel", &root, AnchorPresets::MiddleCenter, {840, 400});
  auto& stack = panel.gameObject().AddComponent<engine::VerticalLayoutGroup>();
  stack.padding = {48, 48, 64, 48};
  stack.spacing = 56;
  stack.childControlWidth = stack.childControlHeight = true;
  stack.childForceExpandWidth = true;
  stack.childForceExpandHeight = false;
  // Makes the panel as tall as its message, button row, spacing and padding need, so the 400 given
  // above is just a starting height.
  panel.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  AddCardShadow(scene, panel.gameObject());
  RectTransform& card = Stretch(scene, "Card", &panel.gameObject());
  // The card is the panel's background. Without this the vertical group would stack it as one more
  // row above the message instead of leaving it stretched behind the content.
  card.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& cardImage = card.gameObject().AddComponent<Image>();
  cardImage.SetCornerRadius(kCardRadius);
  cardImage.SetColor(LightOf(Role::Surface));

  SceneObject& message = scene.CreateObject("MessageText", &panel.gameObject());
  engine::UseRect(message);
  Text& messageText = AddText(message, 40, LightOf(Role::Text), engine::TextAnchor::UpperCenter);

  SceneObject& row = scene.CreateObject("Buttons", &panel.gameObject());
  engine::UseRect(row);
  auto& rowGroup = row.AddComponent<engine::HorizontalLayoutGroup>();
  rowGroup.spacing = 24;
  rowGroup.childControlWidth = rowGroup.childControlHeight = true;
  rowGroup.childForceExpandWidth = rowGroup.childForceExpandHeight = true;
  auto& rowSize = row.AddComponent<engine::LayoutElement>();
  // Minimum and preferred height are the same, so a long message does not squeeze the button row.
  rowSize.preferredHeightValue = rowSize.minHeightValue = kButtonHeight;

  auto& alert = root.AddComponent<EditorSimpleAlert>();
  std::vector<engine::Graphic*> buttonImages, buttonTitles;
  // The dark colour list below reads entries 0 and 1 of both vectors, so the button count and that
  // list must change together: with one button it would read past the end, and a third would get
  // no dark colours.
  for (int i = 0; i < 2; ++i) {
    SceneObject* button = BuildButton(scene, "Button" + std::to_string(i), &row, "", LightOf(Role::Text), nullptr);
    // Equal weights let the two buttons share the row evenly.
    button->AddComponent<engine::LayoutElement>().flexibleWidthValue = 1;
    alert.buttons.push_back(button->GetComponent<engine::Button>());
    buttonImages.push_back(button->GetComponent<Image>());
    buttonTitles.push_back(button->GetComponentInChildren<Text>(true));
  }
  AddDarkColors(root, {{&dim, DarkOf(Role::Dim)},
                       {&cardImage, DarkOf(Role::Surface)},
                       {&messageText, DarkOf(Role::Text)},
                       {buttonImages[0], DarkOf(Role::Grouped)},
                       {buttonImages[1], DarkOf(Role::Grouped)},
                       {buttonTitles[0], DarkOf(Role::Text)},
                       {buttonTitles[1], DarkOf(Role::Text)}});
  alert.messageText = &messageText;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildSwitchFloorDeletePopup(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "SwitchFloorDeletePopup", parent);
  UiRectExtensions::SetAnchorPresets(engine::UseRect(root), AnchorPresets::StretchAll);
  // With the anchors stretched, a size delta of zero means exactly the parent's size.
  engine::UseRect(root).SetSizeDelta({0, 0});
  auto& menu = root.AddComponent<SwitchFloorDeletePopupMenu>();
  // The click handlers below capture this reference instead of a plain pointer and test it first,
  // so a click that arrives after the menu is gone does nothing.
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
  cardImage.SetCornerRadius(kCardRadius);
  cardImage.SetColor(LightOf(Role::Surface));
  cardImage.raycastTarget = true;  // a tap on the box is not a tap outside
  Text* title = nullptr;
  // The title is read once, while the popup is built; nothing here updates it if the string table
  // changes later.
  SceneObject* del = BuildButton(scene, "DeleteButton", &box.gameObject(), LiveStringTable::Instance().Get()->delete_,
                                 LightOf(Role::Danger), &title);
  RectTransform& dr = engine::UseRect(*del);
  UiRectExtensions::SetAnchorPresets(dr, AnchorPresets::StretchAll);
  // With stretched anchors this is a difference from the box, not a size: 360 x 156 becomes 312 x
  // 132, a margin of 24 at the sides and 12 above and below. It also replaces the 300-unit width
  // from BuildButton, which would now mean 300 wider than the box.
  dr.SetSizeDelta({-48, -24});
  // Hides the pill so that the card shows through, while the image stays as the button's tap area.
  del->GetComponent<Image>()->SetColor({0, 0, 0, 0});
  del->GetComponent<engine::Button>()->onClick.Add([self] {
    if (self) self->OnClick();
  });
  AddDarkColors(root, {{&cardImage, DarkOf(Role::Surface)}, {title, DarkOf(Role::Danger)}});
  menu.ContentView = &box.gameObject();
  root.SetActive(true);
  return &root;
}

SceneObject* BuildCreateFloorEntryButton(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "CreateFloorEntryButton", parent);
  engine::UseRect(root).SetSizeDelta({480, 360});
  auto& card = root.AddComponent<Image>();
  card.SetCornerRadius(kCardRadius);
  card.SetColor(LightOf(Role::Surface));
  root.AddComponent<engine::Button>();
  RectTransform& icon = Ui(scene, "MainIcon", &root, AnchorPresets::MiddleCenter, {144, 108});
  auto& iconImage = icon.gameObject().AddComponent<Image>();
  // Leaves taps to the card image on the root, where the button sits.
  iconImage.raycastTarget = false;
  iconImage.preserveAspect = true;
  iconImage.SetSprite(ResourceGetter::LoadSprite("mainIconCustomFloorButton"));
  AddDarkColors(root, {{&card, DarkOf(Role::Surface)}});
  auto& entry = root.AddComponent<CreateFloorEntryButton>();
  entry.mainIconImage = &icon.gameObject();
  root.SetActive(true);
  return &root;
}

}  // namespace

// Hands over the builders themselves, so nothing is built by this call. The names equal those the
// builders give their root objects.
void RegisterPopupAndToastTemplates(engine::TemplateRegistry& registry) {
  registry.Register("FullScreenButton", BuildFullScreenButton);
  registry.Register("LoadingToast", BuildLoadingToast);
  registry.Register("EditorSimpleAlert", BuildEditorSimpleAlert);
  registry.Register("SwitchFloorDeletePopup", BuildSwitchFloorDeletePopup);
  registry.Register("CreateFloorEntryButton", BuildCreateFloorEntryButton);
}

}  // namespace quill
