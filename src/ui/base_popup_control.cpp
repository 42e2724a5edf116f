/*
 * Shows, hides, dims and places popups. Start builds the optional shadow, dim background and
 * arrow; Show and Hide then switch the content and the background together, at once or through a
 * tween whose completion settles the state. The dim background is a sibling of the popup, not a
 * child, so this code has to activate, order and destroy it separately. Popups in one canvas layer
 * share a single tint: whenever a background appears, goes or changes colour, the whole layer is
 * coloured again so that only the topmost is dark. The arrow belongs to the content and is aligned
 * again whenever its target may have moved.
 */
#include "ui/base_popup_control.h"

#include <algorithm>

#include <stdexcept>

#include "engine/tween/tween.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/color_extension.h"
#include "ui/gui_manager.h"
#include "ui/popup_stack.h"
#include "ui/scene_object_extensions.h"
#include "ui/ui_controller.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::RectEdge;
using engine::RectTransform;
using engine::SceneObject;

namespace {

// The full-screen containers between `popup` and its canvas (a layer holds several) go last
// among their siblings, so that the popup is drawn above the popups of the other containers too.
void RaiseContainersOf(SceneObject& popup) {
  // Climbs until the canvas, the top of the hierarchy or the first container that does not stretch
  // over its parent; the order of anything above that is left alone.
  for (SceneObject* o = popup.parent(); o && o->parent() && !o->GetComponent<engine::Canvas>(); o = o->parent()) {
    const engine::RectTransform* r = engine::AsRect(*o);
    if (!r || r->anchorMin() != engine::Vector2{0, 0} || r->anchorMax() != engine::Vector2{1, 1}) break;
    o->SetAsLastSibling();
  }
}

bool DarkNow() {
  GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}

}  // namespace

// One shared action for popups without animation: it completes before it returns.
const BasePopupControl::AnimationAction& BasePopupControl::defaultAnimationAction() {
  static const AnimationAction action = [](bool, Completion completion) {
    if (completion) completion();
  };
  return action;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void BasePopupControl::Awake() {
  // Defaults for a plain popup: the content is the popup's own object. An animation type set
  // before Awake is overwritten here.
  contentGo = &gameObject();
  animationType = PopupAnimationType::Slide;
  Hide(false);
}

void BasePopupControl::Start() {
  const bool dark = DarkNow();
  if (needDefaultRectShadow) {
    SceneObject& shadow = scene().CreateObject("rectShadow", &gameObject());
    RectTransform& r = engine::UseRect(shadow);
    UiRectExtensions::SetPivotPresets(r, PivotPresets::MiddleCenter);
    UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
    r.SetAnchoredPosition({0, 0});
    r.SetSizeDelta({72, 72});  // 36 units beyond each side
    r.SetLocalScale(engine::Vector3::one);
    // Keeps a layout group on the popup from placing the shadow like an ordinary child.
    shadow.AddComponent<engine::LayoutElement>().ignoreLayout = true;
    auto& image = shadow.AddComponent<engine::Image>();
    image.raycastTarget = false;
    image.type = engine::ImageType::Tiled;
    image.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
    image.SetColor(ColorExtension::ColorWithRGBA(0x000000, dark ? 0.64f : 0.16f));
    rectShadowImage = &image;
    // First among the children, so it is drawn behind the popup's content.
    shadow.SetSiblingIndex(0);
  }
  if (showAlphaBackground) {
    const ResourceTemplate handle = ResourceGetter::FullScreenButton();
    const engine::TemplateBuilder* builder = handle.Load();
    _fullButtonTemplate = builder;
    SceneObject* parent = gameObject().parent();
    if (SceneObject* background = InstantiateTemplate(builder, scene(), parent)) {
      background->SetName("_" + gameObject().name() + "_" + handle.ResourceName());
      // Just below the popup, wherever it is now: a popup made later may already lie above it.
      if (parent) background->SetSiblingIndex(gameObject().GetSiblingIndex());
      if (auto* button = background->GetComponentOfKind<engine::Button>()) {
        // The button sits on another object than the popup, so the handler holds a reference it
        // can check instead of a bare pointer.
        engine::Ref<BasePopupControl> self(this);
        button->onClick.Add([self] {
          if (BasePopupControl* popup = self.get()) popup->onClickBackground();
        });
      }
      RectTransform& r = engine::UseRect(*background);
      UiRectExtensions::SetPivotPresets(r, PivotPresets::MiddleCenter);
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
      r.SetAnchoredPosition({0, 0});
      r.SetSizeDelta({0, 0});
      backImage = background->GetComponent<engine::Image>();
      _backgroundGO = background;
      // SetBackgroundGOActive does nothing until the background exists, so an earlier OnEnable had
      // no effect on it; the state is taken from the popup here.
      background->SetActive(gameObject().activeInHierarchy());
    }
  }
  if (engine::Image* image = backImage.get())
    image->SetColor(ColorExtension::ColorWithRGBA(0x000000, needShadow ? (dark ? 0.64f : 0.40f) : 0.0f));
  if (_backgroundGO) {
    // Shown before its first frame: drawn above the popups shown earlier in other containers.
    if (gameObject().activeInHierarchy()) RaiseContainersOf(gameObject());
    RefreshPopupDims(gameObject());
  }
  if (shouldShowArrow) CreateArrows();

  // The handlers capture a bare this, so OnDestroy has to remove them; the flag keeps them from
  // being added twice.
  if (!subscribed_) {
    subscribed_ = true;
    if (IUiController* controller = IUiController::instance())
      orientationHandler_ = controller->onScreenOrientationChangedAction.Add(
          [this](bool landscape) { onScreenOrientationChangedAction(landscape); });
    if (GUIManager* gui = GUIManager::instance()) {
      arrowColorHandler_ = gui->uiLuminanceChangedAction.Add([this](bool isDark) { SetArrowColor(isDark); });
      bgColorHandler_ = gui->uiLuminanceChangedAction.Add([this](bool isDark) { SetBgColor(isDark); });
    }
  }
}

void BasePopupControl::OnEnable() { SetBackgroundGOActive(true); }

void BasePopupControl::OnDisable() { SetBackgroundGOActive(false); }

void BasePopupControl::OnDestroy() {
  // A popup closed mid-animation must not have its completion run on freed state.
  KillContentTweens();
  if (SceneObject* background = _backgroundGO.get()) {
    SceneObjectExtensions::DestroyUniversal(background);
    // Made inactive as well, so that the refresh below leaves it out and the next popup down takes
    // over the tint.
    background->SetActive(false);
    RefreshPopupDims(gameObject());
  }
  DestroyArrows();
  if (subscribed_) {
    if (IUiController* controller = IUiController::instance())
      controller->onScreenOrientationChangedAction.Remove(orientationHandler_);
    if (GUIManager* gui = GUIManager::instance()) {
      gui->uiLuminanceChangedAction.Remove(arrowColorHandler_);
      gui->uiLuminanceChangedAction.Remove(bgColorHandler_);
    }
    subscribed_ = false;
  }
}

// The slide tween runs on the transform and the alpha tween on the canvas group, so both are
// stopped.
void BasePopupControl::KillContentTweens() {
  SceneObject* content = contentGo.get();
  if (!content) return;
  engine::tween::Kill(content->transform());
  if (auto* group = content->GetComponent<engine::CanvasGroup>()) engine::tween::Kill(*group);
}

// ---- Showing and hiding -------------------------------------------------------------------------

bool BasePopupControl::isShowing() const { return hasShow && isActiveAndEnabled(); }

// While a hide is still animating, hasShow stays true and this returns at once; the popup cannot
// be called back halfway.
void BasePopupControl::Show(bool withAnimation) {
  if (isShowing()) return;
  // Activated before the tween starts, so the content can be seen moving or fading in.
  SetChildrenActive(true);
  if (withAnimation) ApplyAnimationToShowOrHide(true);
  else hasShow = true;
}

// A popup still animating in does not count as showing, so hiding it then does nothing and
// hideAction does not run.
void BasePopupControl::Hide(bool withAnimation) {
  if (!isShowing()) return;
  if (withAnimation) {
    ApplyAnimationToShowOrHide(false);
  } else {
    SetChildrenActive(false);
    hasShow = false;
  }
  // With a slide or fade this runs once the tween has been started, not when it has ended: the
  // content may still be on screen.
  if (hideAction) hideAction();
}

void BasePopupControl::TriggerShowOrHide(bool withAnimation) {
  if (hasShow) Hide(withAnimation);
  else Show(withAnimation);
}

void BasePopupControl::ApplyAnimationToShowOrHide(bool show) {
  if (isAnimating) return;  // no queue: the request is dropped
  isAnimating = true;
  engine::Ref<BasePopupControl> self(this);
  // The state changes at the end of the animation: until then hasShow keeps its old value, and a
  // popup being hidden keeps its content active so that it can be seen leaving.
  Completion completion = [self, show] {
    BasePopupControl* popup = self.get();
    if (!popup) return;
    popup->isAnimating = false;
    popup->hasShow = show;
    if (!show) popup->SetChildrenActive(false);
  };
  switch (animationType) {
    case PopupAnimationType::Alpha:
      AlphaAnimationShowOrHide(show, std::move(completion));
      break;
    case PopupAnimationType::Slide:
      SlideAnimationShowOrHide(show, std::move(completion));
      break;
    case PopupAnimationType::None:
      // Completes synchronously, so hasShow is already final when Show or Hide returns.
      defaultAnimationAction()(show, std::move(completion));
      break;
    default:
      // Cleared before the throw, else each later animated request would be dropped.
      isAnimating = false;
      throw std::logic_error("not implement PopupAnimationType");
  }
}

void BasePopupControl::SlideAnimationShowOrHide(bool show, Completion completion) {
  SceneObject* content = contentGo.get();
  if (!content) {
    // The completion has to run even with nothing to move, because it is what clears isAnimating.
    if (completion) completion();
    return;
  }
  RectTransform& r = engine::UseRect(*content);
  engine::tween::Kill(r);
  const RectTransform* parent = r.parentRect();
  // The distance that puts centred content just past the parent's right edge: with a parent 1000
  // wide and content 400 wide it is 500 + 200 = 700, so the content's left edge lies at 700 - 200
  // = 500, the parent's edge.
  const float off = (parent ? parent->rect().width : 0) * 0.5f + r.rect().width * 0.5f;
  // Only a popup not yet shown jumps to the starting position; otherwise the tween goes on from
  // where the content is.
  if (show && !hasShow) UiRectExtensions::SetAnchoredX(r, off);
  engine::tween::AnchoredX(r, show ? 0.0f : off, animationDuration()).OnComplete(std::move(completion));
}

// Needs a content object: the caller checks for one first. The group is added on first use and
// found again afterwards.
engine::CanvasGroup& BasePopupControl::ContentCanvasGroup() {
  SceneObject& content = *contentGo.get();
  if (auto* group = content.GetComponent<engine::CanvasGroup>()) return *group;
  return content.AddComponent<engine::CanvasGroup>();
}

void BasePopupControl::AlphaAnimationShowOrHide(bool show, Completion completion) {
  if (!contentGo) {
    if (completion) completion();
    return;
  }
  engine::CanvasGroup& group = ContentCanvasGroup();
  if (show && !hasShow) group.SetAlpha(0);
  // Stops an earlier fade, so that two tweens never write the same alpha.
  engine::tween::Kill(group);
  engine::tween::Alpha(group, show ? 1.0f : 0.0f, animationDuration()).OnComplete(std::move(completion));
}

void BasePopupControl::SetChildrenActive(bool active) {
  if (SceneObject* content = contentGo.get()) content->SetActive(active);
  // When the content is only a child, switching it does not disable the popup itself, so the
  // background is switched here too.
  SetBackgroundGOActive(active);
  ForceLayoutArrowIfNeed();
}

void BasePopupControl::SetBackgroundGOActive(bool active) {
  SceneObject* background = _backgroundGO.get();
  // A background already being destroyed is left alone, so a late OnEnable or OnDisable cannot
  // bring it back.
  if (!background || background->destroyPending()) return;
  background->SetActive(active);
  if (active) ensureSelfAtTopSiblingIndex();
  // Comes last, because the tint depends on both which backgrounds are active and their order.
  RefreshPopupDims(gameObject());
}

void BasePopupControl::ensureSelfAtTopSiblingIndex() {
  SceneObject* parent = gameObject().parent();
  if (!parent) return;
  const int n = parent->childCount();
  // The popup goes last, then its background right below it. With the children A, background,
  // popup, B (n = 4), moving the popup to 3 gives A, background, B, popup, and moving the
  // background to 2 gives A, B, background, popup.
  gameObject().SetSiblingIndex(n - 1);
  if (SceneObject* background = _backgroundGO.get(); background && background->parent() == parent)
    background->SetSiblingIndex(n - 2);
  RaiseContainersOf(gameObject());
}

// ---- Stacking ------------------------------------------------------------------------------------

namespace {

// The screen canvas root of `object` (itself or its nearest ancestor with a canvas), else the
// top of its hierarchy.
SceneObject& LayerOf(SceneObject& object) {
  SceneObject* o = &object;
  while (o->parent() && !o->GetComponent<engine::Canvas>()) o = o->parent();
  return *o;
}

// The popups under `layer` whose dim background shows, in drawing order (bottom first).
std::vector<BasePopupControl*> ShownDimmedPopups(SceneObject& layer) {
  std::vector<BasePopupControl*> out;
  for (SceneObject* o : layer.Descendants(false))
    if (auto* popup = o->GetComponentOfKind<BasePopupControl>())
      if (SceneObject* dim = popup->backgroundObject(); dim && dim->activeInHierarchy() && !dim->destroyPending())
        out.push_back(popup);
  return out;
}

}  // namespace

BasePopupControl* TopShowingPopupIn(SceneObject& layer) {
  // The list runs from bottom to top, so the last match wins. A popup still animating in is passed
  // over, although its background already shows.
  BasePopupControl* top = nullptr;
  for (BasePopupControl* popup : ShownDimmedPopups(layer))
    if (popup->isShowing()) top = popup;
  return top;
}

void RefreshPopupDims(SceneObject& anyObject) {
  // Collected first and coloured afterwards, because the topmost is known only at the end. Popups
  // without needShadow are left out, so a clear one on top does not take the tint from the one
  // below.
  std::vector<BasePopupControl*> tinted;
  for (BasePopupControl* popup : ShownDimmedPopups(LayerOf(anyObject)))
    if (popup->needShadow && popup->backImage) tinted.push_back(popup);
  const bool dark = DarkNow();
  for (size_t i = 0; i < tinted.size(); ++i) {
    // Only one tint at a time, since overlapping ones add up: two layers of 0.40 would darken to 1
    // - 0.6 * 0.6 = 0.64.
    const bool top = i + 1 == tinted.size();
    tinted[i]->backImage->SetColor(ColorExtension::ColorWithRGBA(0x000000, top ? (dark ? 0.64f : 0.40f) : 0.0f));
  }
}

// ---- Background tap and colours -----------------------------------------------------------------

void BasePopupControl::onClickBackground() {
  if (!showAlphaBackground || !hideSelfWhenClickBackground) return;
  ZentLogger::LogFormat(ZentLogTag::Common, "{0} onClickBackground", ToString());
  // A tap on the background closes the popup at once, without its animation.
  Hide(false);
}

void BasePopupControl::SetArrowColor(bool isDark) {
  if (engine::Image* arrow = _arrowImage.get()) arrow->SetColor(isDark ? _arrowColorDark : _arrowColorWite);
}

void BasePopupControl::SetBgColor(bool isDark) {
  if (showAlphaBackground && needShadow)
    if (engine::Image* image = backImage.get()) {
      // The refresh below reaches only backgrounds that show, so a hidden one gets its new colour
      // from this line.
      image->SetColor(ColorExtension::ColorWithRGBA(0x000000, isDark ? 0.64f : 0.40f));
      RefreshPopupDims(gameObject());  // a dim below the top one stays clear
    }
  if (needDefaultRectShadow)
    if (engine::Image* image = rectShadowImage.get())
      image->SetColor(ColorExtension::ColorWithRGBA(0x000000, isDark ? 0.64f : 0.16f));
}

// ---- Arrow ----------------------------------------------------------------------------------------

void BasePopupControl::EnableShowArrowAtContentEdge(RectEdge edge) {
  // Set before the early return, so that asking for the edge already chosen still turns the arrow
  // on. Before Start this only records the choice, which CreateArrows reads later.
  shouldShowArrow = true;
  if (edge == arrowAdsorbAtContentEdge) return;
  arrowAdsorbAtContentEdge = edge;
  // The edge decides the arrow's anchor, rotation and reference, so an existing arrow is built
  // anew rather than moved.
  if (horizontalArrowRect || verticalArrowRect) {
    DestroyArrows();
    CreateArrows();
  }
}

void BasePopupControl::CreateArrows() {
  SceneObject* content = contentGo.get();
  if (!content) return;
  // A child of the content, so it travels along when the content slides.
  SceneObject& arrow = scene().CreateObject("ArrowObject", content);
  auto& image = arrow.AddComponent<engine::Image>();
  image.raycastTarget = false;
  _arrowImage = &image;
  RectTransform& r = engine::UseRect(arrow);
  UiRectExtensions::SetSize(r, {48, 16});
  r.SetAnchoredPosition({0, 0});
  // With the pivot at the middle of its base, the arrow stands on the content's edge, sticks out
  // by its height of 16 and turns around that point.
  UiRectExtensions::SetPivotPresets(r, PivotPresets::BottomCenter);
  image.SetSprite(ResourceManager::sharedInstance().popupUpArrowSprite());
  // The sprite points up, so the top edge needs no rotation; 90 degrees turns it left, -90 right
  // and 180 down. An arrow on the left or right edge is kept as the vertical one because it slides
  // along Y, the others as the horizontal one because they slide along X.
  switch (arrowAdsorbAtContentEdge) {
    case RectEdge::Left:
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleLeft);
      r.SetLocalEulerAngles({0, 0, 90});
      verticalArrowRect = &arrow;
      break;
    case RectEdge::Right:
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleRight);
      r.SetLocalEulerAngles({0, 0, -90});
      verticalArrowRect = &arrow;
      break;
    case RectEdge::Top:
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopCenter);
      horizontalArrowRect = &arrow;
      break;
    case RectEdge::Bottom:
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::BottomCenter);
      r.SetLocalEulerAngles({0, 0, 180});
      horizontalArrowRect = &arrow;
      break;
  }
  // Only now, because AlignArrowTo finds the arrow through the references set above.
  if (arrowAlignToRect) AlignArrowTo(arrowAlignToRect.get());
  // The luminance handler reports changes only, so a new arrow takes the current theme here.
  SetArrowColor(DarkNow());
}

void BasePopupControl::DestroyArrows() {
  SceneObjectExtensions::DestroyUniversal(horizontalArrowRect.get());
  SceneObjectExtensions::DestroyUniversal(verticalArrowRect.get());
  // Emptied so that later alignment and the check for an existing arrow do not reach the destroyed
  // object.
  horizontalArrowRect.reset();
  verticalArrowRect.reset();
}

void BasePopupControl::AlignArrowTo(SceneObject* alignToRect) {
  // Remembered even when there is no arrow yet: CreateArrows aligns to it later. Null clears the
  // target.
  arrowAlignToRect = alignToRect;
  if (!alignToRect || alignToRect->destroyPending()) return;
  RectTransform& target = engine::UseRect(*alignToRect);
  if (SceneObject* arrow = horizontalArrowRect.get())
    UiRectExtensions::AlignCenterXToRect(engine::UseRect(*arrow), target);
  if (SceneObject* arrow = verticalArrowRect.get())
    UiRectExtensions::AlignCenterYToRect(engine::UseRect(*arrow), target);
}

void BasePopupControl::PlaceContentBeside(SceneObject* target, float gap, float margin) {
  SceneObject* content = contentGo.get();
  if (!content || !target || target->destroyPending()) return;
  RectTransform& r = engine::UseRect(*content);
  RectTransform* parent = r.parentRect();
  if (!parent) return;
  // Both boxes in the parent's space, so the move is a change of the anchored position.
  const auto box = [parent](RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    const engine::Vector3 a = parent->InverseTransformPoint(corners[0]);
    const engine::Vector3 b = parent->InverseTransformPoint(corners[2]);
    // Minimum and maximum of two opposite corners, so a flipped box still gets a positive size.
    return engine::Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  };
  const engine::Rect t = box(engine::UseRect(*target));
  const engine::Rect c = box(r);
  const float off = (shouldShowArrow ? 16.0f : 0.0f) + gap;  // the arrow's height sticks out of the edge
  engine::Vector2 centre = t.center();
  // The arrow's edge faces the target, so the content goes to the opposite side: an arrow on the
  // left puts it to the right of the target. With the target's right edge at 300, a gap of 8, the
  // arrow and a width of 200, the centre is 300 + 24 + 100 = 424 and the content starts at 324.
  // The other axis keeps the target's centre.
  switch (arrowAdsorbAtContentEdge) {
    case RectEdge::Left: centre.x = t.xMax() + off + c.width * 0.5f; break;
    case RectEdge::Right: centre.x = t.xMin() - off - c.width * 0.5f; break;
    case RectEdge::Top: centre.y = t.yMin() - off - c.height * 0.5f; break;
    case RectEdge::Bottom: centre.y = t.yMax() + off + c.height * 0.5f; break;
  }
  const engine::Rect area = parent->rect();
  // Limits a centre so that the whole box stays inside with its margin. In an area from 0 to 1000
  // with margin 20 and half width 100 the range is 120 to 880, so 950 becomes 880. A box too large
  // for the area makes lo exceed hi, for which std::clamp is undefined, and is centred instead.
  const auto hold = [margin](float v, float half, float lo, float hi) {
    lo += margin + half;
    hi -= margin + half;
    return lo > hi ? (lo + hi) * 0.5f : std::clamp(v, lo, hi);
  };
  // Both axes are limited, so in a tight area staying inside wins over the gap and the content may
  // cover the target.
  centre.x = hold(centre.x, c.width * 0.5f, area.xMin(), area.xMax());
  centre.y = hold(centre.y, c.height * 0.5f, area.yMin(), area.yMax());
  // Moves by the difference of the centres, so the result does not depend on the content's anchors
  // or pivot.
  r.SetAnchoredPosition(r.anchoredPosition() + (centre - c.center()));
  // After the move, so the arrow still points at the target when the limits pushed the content
  // aside.
  AlignArrowTo(target);
}

void BasePopupControl::ForceLayoutArrowIfNeed() {
  SceneObject* target = arrowAlignToRect.get();
  if (!target || target->destroyPending()) return;
  // The target's layout is brought up to date first, else the arrow would be aligned to its old
  // position.
  if (RectTransform* parent = engine::UseRect(*target).parentRect()) engine::RebuildLayoutNow(*parent);
  AlignArrowTo(target);
}

// Either orientation is handled alike: the arrow follows its target, while the content is not
// placed again here.
void BasePopupControl::onScreenOrientationChangedAction(bool) { ForceLayoutArrowIfNeed(); }

}  // namespace quill
