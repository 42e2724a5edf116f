// The base of every popup panel: a content object shown and hidden with a slide in from the right
// or a fade over 0.15 s, an optional full-screen dim background just below the popup (a tap on it
// can close the popup), an optional drop shadow, an optional 48 x 16 arrow on one content edge
// aimed at a target rectangle, and light and dark colours that follow the theme manager.
//
// States: hidden (hasShow false), showing (animation running, hasShow still false), shown, hiding
// (animation running, hasShow still true). Show requests are refused while shown or hiding, hide
// requests while hidden or showing, and a second animated request during any animation is dropped.
//
// Lifecycle: Awake is the creation step, Start the first-frame step (it builds the shadow, the dim
// background and the arrow and subscribes to the theme and orientation events), OnDestroy the
// teardown. Subclasses override them and call the base first. A popup destroyed while it animates
// takes its tweens with it: no completion runs on a dead popup.
//
// GUIManager::instance must exist before a popup reaches its first frame. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace engine {
class CanvasGroup;
}

namespace quill {

class BasePopupControl : public engine::Component {
 public:
  enum class PopupAnimationType : int { None = 0, Slide = 1, Alpha = 2 };
  using Completion = std::function<void()>;
  using AnimationAction = std::function<void(bool show, Completion completion)>;

  BasePopupControl() { SetTicks(false); }

  // The arrow built on the Top or Bottom edge, and the one built on the Left or Right edge.
  engine::Ref<engine::SceneObject> horizontalArrowRect;
  engine::Ref<engine::SceneObject> verticalArrowRect;
  // The rectangle the arrow points at.
  engine::Ref<engine::SceneObject> arrowAlignToRect;
  engine::RectEdge arrowAdsorbAtContentEdge = engine::RectEdge::Left;
  bool shouldShowArrow = false;

  engine::Ref<engine::Image> backImage;
  bool showAlphaBackground = false;
  // Tints the dim background; without it the background is transparent but still catches taps.
  bool needShadow = false;
  bool hideSelfWhenClickBackground = true;
  bool needDefaultRectShadow = false;
  engine::Ref<engine::Image> rectShadowImage;
  PopupAnimationType animationType = PopupAnimationType::Slide;
  // Runs when a hide begins (before its animation ends).
  std::function<void()> hideAction;

  static constexpr engine::Color kArrowColorWhite{1, 1, 1, 1};
  static constexpr engine::Color kArrowColorDark{0.176f, 0.176f, 0.188f, 1};

  // ---- Showing and hiding
  void Show(bool withAnimation);
  void Hide(bool withAnimation);
  void TriggerShowOrHide(bool withAnimation);
  // hasShow, and the popup's object active and the component enabled.
  bool isShowing() const;
  bool hasShowFlag() const { return hasShow; }
  bool animating() const { return isAnimating; }
  virtual float animationDuration() const { return 0.15f; }

  // ---- Arrow
  void EnableShowArrowAtContentEdge(engine::RectEdge edge);
  // Centres the arrow on `alignToRect` along the arrow's edge; nothing for a dead target.
  void AlignArrowTo(engine::SceneObject* alignToRect);
  engine::Image* arrowImage() const { return _arrowImage.get(); }
  // Moves the content next to `target` on the side its arrow edge faces (a right-edge arrow puts
  // it to the target's left), the arrow plus `gap` off the target and centred on it along that
  // edge, then held `margin` inside its parent's rectangle; then aims the arrow at the target.
  // Nothing for a dead target or content without a parent rectangle.
  void PlaceContentBeside(engine::SceneObject* target, float gap = 8, float margin = 24);

  // ---- Order and colours
  void ensureSelfAtTopSiblingIndex();
  void SetBackgroundGOActive(bool active);
  void SetArrowColor(bool isDark);
  virtual void SetBgColor(bool isDark);
  // The dim background (a sibling of the popup), or null.
  engine::SceneObject* backgroundObject() const { return _backgroundGO.get(); }
  // What Show and Hide act on: the popup's own object unless a subclass points it elsewhere.
  engine::SceneObject* content() const { return contentGo.get(); }

  // The animation of type None: completes at once. One shared instance, made on first use.
  static const AnimationAction& defaultAnimationAction();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void onClickBackground();
  virtual void SlideAnimationShowOrHide(bool show, Completion completion);
  virtual void AlphaAnimationShowOrHide(bool show, Completion completion);

  void ApplyAnimationToShowOrHide(bool show);
  void SetChildrenActive(bool active);
  void CreateArrows();
  void DestroyArrows();
  void ForceLayoutArrowIfNeed();
  void onScreenOrientationChangedAction(bool isOrientationLandscape);

  engine::Ref<engine::SceneObject> contentGo;
  const void* _fullButtonTemplate = nullptr;
  engine::Ref<engine::SceneObject> _backgroundGO;
  bool hasShow = false;
  bool isAnimating = false;
  engine::Ref<engine::Image> _arrowImage;
  engine::Color _arrowColorWite = kArrowColorWhite;
  engine::Color _arrowColorDark = kArrowColorDark;

 private:
  void KillContentTweens();
  engine::CanvasGroup& ContentCanvasGroup();

  uint64_t orientationHandler_ = 0;
  uint64_t arrowColorHandler_ = 0;
  uint64_t bgColorHandler_ = 0;
  bool subscribed_ = false;
};

}  // namespace quill
