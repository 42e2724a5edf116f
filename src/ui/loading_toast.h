// Toasts: transient text toasts at the top centre (ToastUtils), the shared loading toast with a
// spinner and a text (LoadingToastHelper; no time-out, dismissed by the caller) and the shared
// result toast with a fixed success or failure icon that dismisses itself (CenterIconToast).
//
// Both shared toasts are made from the template "LoadingToast" at the scene root: the loading one
// is named "[ LoadingToast UI ]", the result one "StatusIconToast". A visible toast is reused; a
// dismissed (inactive) one is destroyed and made anew at the next showing.
//
// A timed dismissal belongs to the showing that scheduled it: showing the toast again cancels it
// and schedules a fresh one, so onDismiss runs once, after the last showing's time. The delayed
// call and the fade die with the toast's object. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/ref.h"
#include "engine/scene/texture.h"
#include "engine/tween/routine.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/media.h"
#include "host/host_call.h"
#include "store/store_interfaces.h"

namespace quill {

// The component of the template "LoadingToast".
class LoadingToast : public engine::Component {
 public:
  LoadingToast() { SetTicks(false); }

  engine::Ref<engine::CanvasGroup> uiCanvasGroup;
  engine::Ref<engine::Text> contentText;
  engine::Ref<engine::SceneObject> containerRect;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Image> loadingImage;
  float maxWidth = 470;
  float fadeDuration = 0.15f;
  // Measured when the toast is created.
  engine::Vector2 containerInitSize;
  engine::Ref<engine::SceneObject> textRect;
  float textHPadding = 0;
  float textInitHeight = 0;
  // Invoked once at the next dismissal.
  std::function<void()> onDismiss;
  // Automatic dismissal after this many seconds; 0 or less: none.
  float durationSecond = 0;

  static constexpr engine::Color kWhiteStyleColor{0.7882353f, 0.8f, 0.79607844f, 1};

  void Init(const std::string& text, bool whiteStyle);
  // Fits the box to `text`, fades in and, with a duration, schedules the dismissal.
  void Show(const std::string& text);
  // Hides at once (no fade-out) and runs onDismiss once.
  void Dismiss();
  // Shows `image` in place of the spinner, which stops.
  void SetStaticImage(std::shared_ptr<engine::Sprite> image);
  void SetShowTime(float seconds, std::function<void()> listener);

  bool dismissalPending() const { return dismissal_.isRunning(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::RoutineHandle dismissal_;
};

class LoadingToastHelper {
 public:
  static void Show(const std::string& text, bool whiteStyle);
  // Nothing without a toast.
  static void Dismiss();
  // Reuses the shared toast while it is visible, else makes a fresh one.
  static void Prepare();

  static inline bool isLoaded = false;
  // The shared loading toast; null before the first showing and once its scene is gone.
  static LoadingToast* loadingToast() { return loadingToast_.get(); }

 private:
  friend class CenterIconToast;
  static LoadingToast* PrepareShared(engine::Ref<LoadingToast>& slot, const char* name);
  static inline engine::Ref<LoadingToast> loadingToast_;
};

// The result toast: a second shared LoadingToast with a fixed icon.
class CenterIconToast {
 public:
  CenterIconToast(std::string text, bool whiteStyle) : _text(std::move(text)), _whiteStyle(whiteStyle) {}

  static CenterIconToast Make(const std::string& text, std::shared_ptr<engine::Sprite> icon, bool whiteStyle);
  // With the themed "Succeed" or "Failed" icon.
  static CenterIconToast MakeResult(const std::string& text, bool isSucceed, bool whiteStyle);

  void Show(float duration, std::function<void()> onDissmiss);
  void Dismiss();
  static void LoadSceneObj();
  static LoadingToast* toast() { return toast_.get(); }

 private:
  std::string _text;
  bool _whiteStyle = false;
  static inline engine::Ref<LoadingToast> toast_;
};

// The text toast widget's overlay and the loading toast's entry point.
class ToastUtils {
 public:
  static constexpr float defaultShowDuration = 3.0f;
  // Anchored position of the text toast below the screen's top centre.
  static constexpr engine::Vector2 defaultToastPosition{0, -200};

  // A text toast on a black box at the top centre for `duration` seconds.
  static void ShowToast(const std::string& text, float duration);
  static void ShowErrorToast(const std::string& text) { ShowToast(text, defaultShowDuration); }
  // "<commonErrorMessage>:<message>"; nothing for null.
  static void ShowError(const Error* error);
  static void DismissToast();
  static void ShowLoading(const std::string& text, bool whiteStyle) { LoadingToastHelper::Show(text, whiteStyle); }
  static void DismissLoading() { LoadingToastHelper::Dismiss(); }

  // The text toast widget (made on first use at the scene root), or null before.
  static engine::TextToast* textToast() { return textToast_.get(); }

 private:
  static inline engine::Ref<engine::TextToast> textToast_;
};

// The save road's toasts (ALDataContext::SetToasts): the loading toast and a result toast shown
// for 1 s.
class StoreToasts final : public IStoreToasts {
 public:
  void ShowLoading(const std::string& text, bool whiteStyle) override { ToastUtils::ShowLoading(text, whiteStyle); }
  void DismissLoading() override { ToastUtils::DismissLoading(); }
  void MakeResult(const std::string& text, bool succeed, std::function<void()> onDismiss) override;
};

}  // namespace quill
