#include "ui/control_templates.h"

#include <string>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "ui/color_extension.h"
#include "ui/navigation_shrink_title.h"
#include "ui/nested_content_size_fitter.h"
#include "ui/text_views.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"

namespace quill {

using namespace style;


namespace {

// Fields are wired while the root is inactive, so the components wake with them set; the root is
// activated last.
SceneObject& InactiveRoot(Scene& scene, const char* name, SceneObject* parent, Vector2 size) {
  RectTransform& r = Ui(scene, name, parent, AnchorPresets::MiddleCenter, size);
  r.gameObject().SetActive(false);
  return r.gameObject();
}

// A two-state pill: an icon and a title; the owner sets the title and the click handler.
SceneObject* BuildZentTrigger(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "ZentTrigger", parent, {480, 132});
  auto& background = root.AddComponent<Image>();
  background.SetCornerRadius(kPillRadius);
  background.SetColor(LightOf(Role::Grouped));
  auto& button = root.AddComponent<engine::Button>();
  button.transition = engine::SelectableTransition::None;

  RectTransform& iconRect = Ui(scene, "Icon", &root, AnchorPresets::MiddleLeft, {72, 72}, {36 + 24, 0});
  auto& icon = iconRect.gameObject().AddComponent<Image>();
  icon.raycastTarget = false;
  RectTransform& titleRect = Ui(scene, "Title", &root, AnchorPresets::StretchAll, {-(36 + 72 + 48), 0}, {(36 + 72) / 2.0f, 0});
  Text& title = AddText(titleRect.gameObject(), 40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;

  auto& trigger = root.AddComponent<ZentTrigger>();
  trigger.title = &title;
  trigger.lightSprites = {{&icon, ResourceGetter::LoadSprite("unselect"), ResourceGetter::LoadSprite("select")}};
  trigger.darkSprites = {{&icon, ResourceGetter::LoadSprite("unselect_Dark"), ResourceGetter::LoadSprite("select_Dark")}};
  trigger.lightColors = {{&background, LightOf(Role::Grouped), LightOf(Role::SelectedRow)}, {&title, LightOf(Role::Text), LightOf(Role::Accent)}};
  trigger.darkColors = {{&background, DarkOf(Role::Grouped), DarkOf(Role::SelectedRow)}, {&title, DarkOf(Role::Text), DarkOf(Role::Text)}};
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
  Text& title = AddText(titleRect.gameObject(), 32, LightOf(Role::SecondaryText), engine::TextAnchor::MiddleCenter);
  auto& titleColours = titleRect.gameObject().AddComponent<GraphicColorMgr>();
  titleColours.darkColors = {{&title, DarkOf(Role::SecondaryText)}};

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
  Text& title = AddText(titleRect.gameObject(), 48, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  auto& titleColours = titleRect.gameObject().AddComponent<GraphicColorMgr>();
  titleColours.darkColors = {{&title, DarkOf(Role::Text)}};

  RectTransform& rightRect = Ui(scene, "RightButton", &root, AnchorPresets::MiddleRight, {200, 132}, {-(48 + 100), 0});
  auto& rightHit = rightRect.gameObject().AddComponent<Image>();
  rightHit.SetColor(Color::clear);
  auto& right = rightRect.gameObject().AddComponent<engine::Button>();
  right.transition = engine::SelectableTransition::None;
  RectTransform& rightTextRect = Ui(scene, "Text", &rightRect.gameObject(), AnchorPresets::StretchAll, {});
  AddText(rightTextRect.gameObject(), 40, LightOf(Role::Accent), engine::TextAnchor::MiddleRight);

  auto& bar = root.AddComponent<PopupNavigationBar>();
  bar.title = &title;
  bar.backButton = &back;
  bar.rightButton = &right;
  root.SetActive(true);
  return &root;
}

// A navigation title that takes its text's width up to the orientation's limit; a longer title
// wraps inside that width and is cut to the lines its height holds.
SceneObject* BuildNavigationShrinkTitle(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "NavigationShrinkTitle", parent, {NavigationShrinkTitle::kLandscapeLimit, 132});
  RectTransform& titleRect = Ui(scene, "Title", &root, AnchorPresets::StretchAll, {});
  Text& title = AddText(titleRect.gameObject(), 48, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  title.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  auto& titleColours = titleRect.gameObject().AddComponent<GraphicColorMgr>();
  titleColours.darkColors = {{&title, DarkOf(Role::Text)}};

  auto& fitter = root.AddComponent<NestedContentSizeFitter>();
  fitter.m_ReferenceTransform = &titleRect.gameObject();
  fitter.m_HorizontalFit = NestedContentSizeFitter::FitMode::LimitedPreferredSize;
  fitter.m_HorizontalLimit = NavigationShrinkTitle::kLandscapeLimit;
  root.AddComponent<NavigationShrinkTitle>();
  root.SetActive(true);
  return &root;
}

}  // namespace

void RegisterControlTemplates(engine::TemplateRegistry& registry) {
  registry.Register("ZentTrigger", BuildZentTrigger);
  registry.Register("LoadErrorRetryView", BuildLoadErrorRetryView);
  registry.Register("PopupNavigationBar", BuildPopupNavigationBar);
  registry.Register("NavigationShrinkTitle", BuildNavigationShrinkTitle);
}

}  // namespace quill
