/*
 * Shows three kinds of toast. The loading and result toasts are LoadingToast components in two
 * separate slots, both filled by PrepareShared; text goes in through Init, which styles the toast
 * and calls Show to measure, fade in and schedule the dismissal. Text toasts use one widget built
 * in code and kept for reuse. The static slots are Refs, so users check for null before touching a
 * toast.
 */
#include "ui/loading_toast.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/live_string_table.h"
#include "ui/style.h"
#include "ui/toolkit_templates.h"
#include "ui/ui_controller.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::RectTransform;
using engine::SceneObject;

// ---- LoadingToast --------------------------------------------------------------------------------

void LoadingToast::Awake() {
  // Starts transparent, so that the first Show has something to fade in from.
  if (engine::CanvasGroup* group = uiCanvasGroup.get()) group->SetAlpha(0);
  if (SceneObject* box = containerRect.get()) containerInitSize = engine::UseRect(*box).size();
  if (engine::Text* text = contentText.get()) {
    textRect = &text->gameObject();
    const RectTransform& r = text->rectTransform();
    // Left inset plus right inset of the text stretched across the box (its left offset minus its
    // right offset from the anchor corners), which is what the negative size delta holds.
    textHPadding = -r.sizeDelta().x;
    // The template's own text height. Show adds to the box only what a text needs beyond it.
    textInitHeight = r.rect().height;
  }
}

void LoadingToast::OnDestroy() {
  // A toast destroyed mid-fade must not be touched by its tween or its timer.
  if (engine::CanvasGroup* group = uiCanvasGroup.get()) engine::tween::Kill(*group);
  dismissal_.Stop();
}

// Applies the style before Show. The white style also enlarges the icon and makes the box
// background transparent, leaving only the text and icon visible.
void LoadingToast::Init(const std::string& text, bool whiteStyle) {
  if (whiteStyle) {
    if (engine::Text* t = contentText.get()) t->SetColor(kWhiteStyleColor);
    if (engine::Image* image = loadingImage.get()) {
      image->SetColor(kWhiteStyleColor);
      UiRectExtensions::SetSize(image->rectTransform(), {64, 64});
    }
    if (engine::Image* image = backgroundImage.get()) image->SetColor({0, 0, 0, 0});
  }
  Show(text);
}

void LoadingToast::Show(const std::string& text) {
  engine::Text* label = contentText.get();
  SceneObject* textObject = textRect.get();
  SceneObject* box = containerRect.get();
  if (label && textObject && box) {
    RectTransform& tr = engine::UseRect(*textObject);
    const float room = maxWidth - textHPadding;
    // The text gets the full room before it is measured. With a maxWidth of 470 and 40 of padding,
    // the room is 430.
    UiRectExtensions::SetSize(tr, {room, label->lineHeight()});
    label->SetText(text);
    const float w = std::min(label->preferredWidth(), room);
    const float h = label->preferredHeight();
    // The box never gets narrower than the template's. With 40 of padding, a 200-wide text and an
    // initial box of 300 x 80, the width is max(300, 240) = 300. If the text is 60 high and was 20
    // in the template, the height is 60 - 20 + 80 = 120.
    UiRectExtensions::SetSize(engine::UseRect(*box), {std::max(containerInitSize.x, textHPadding + w),
                                                      h - textInitHeight + containerInitSize.y});
    UiRectExtensions::SetWidth(tr, w);
    UiRectExtensions::SetHeight(tr, label->preferredHeight());
  }
  if (engine::CanvasGroup* group = uiCanvasGroup.get()) {
    // An earlier fade must end first, or two tweens would drive the same alpha. The alpha is not
    // reset, so a toast shown again while visible does not blink.
    engine::tween::Kill(*group);
    engine::tween::Alpha(*group, 1.0f, fadeDuration);
  }
  gameObject().SetActive(true);
  // A re-show owns the dismissal: the earlier schedule would cut this showing short.
  dismissal_.Stop();
  // Without a positive duration nothing is scheduled, and the toast stays until Dismiss is called.
  if (durationSecond > 0) dismissal_ = engine::Invoke(*this, [this] { Dismiss(); }, durationSecond);
}

void LoadingToast::Dismiss() {
  if (engine::CanvasGroup* group = uiCanvasGroup.get()) engine::tween::Kill(*group);
  dismissal_.Stop();
  gameObject().SetActive(false);
  // A later showing has no time-out unless its caller sets a duration again. This precedes the
  // listener, which may set one for a new showing.
  durationSecond = 0;
  if (onDismiss) {
    // Cleared first: the listener may show the toast again with a listener of its own.
    auto listener = std::move(onDismiss);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    onDismiss = nullptr;
    listener();
  }
}

void LoadingToast::SetStaticImage(std::shared_ptr<engine::Sprite> image) {
  engine::Image* target = loadingImage.get();
  if (!target) return;
  target->SetSprite(std::move(image));
  // A running animator would go on changing the image and replace the fixed icon.
  if (auto* animator = target->gameObject().GetComponent<engine::ImageAnimator>()) animator->SetEnabled(false);
}

// Only stores the values; Show reads the duration, so call this before it. A dismissal already
// scheduled keeps its time but runs the new listener.
void LoadingToast::SetShowTime(float seconds, std::function<void()> listener) {
  durationSecond = seconds;
  onDismiss = std::move(listener);
}

// ---- Shared toasts -------------------------------------------------------------------------------

LoadingToast* LoadingToastHelper::PrepareShared(engine::Ref<LoadingToast>& slot, const char* name) {
  // Dismiss deactivates the object, so a dismissed toast fails this test and is rebuilt below. The
  // new one starts from the template's look, without the colours or icon of an earlier showing.
  if (LoadingToast* toast = slot.get(); toast && toast->gameObject().activeSelf() && toast->enabled()) {
    isLoaded = true;
    return toast;
  }
  isLoaded = false;
  if (LoadingToast* old = slot.get()) engine::DestroyUniversal(&old->gameObject());
  // Emptied before the early returns, so a failed rebuild leaves a null slot and not the old
  // toast.
  slot.reset();
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) return nullptr;
  SceneObject* object = InstantiateTemplate(ResourceGetter::LoadingToast().Load(), *scene, nullptr);
  if (!object) return nullptr;  // the archive logged the miss
  object->SetName(name);
  slot = object->GetComponentOfKind<LoadingToast>();
  // Both shared toasts write this flag, so it tells the outcome of the latest preparation of
  // either one.
  isLoaded = static_cast<bool>(slot);
  return slot.get();
}

void LoadingToastHelper::Prepare() { PrepareShared(loadingToast_, "[ LoadingToast UI ]"); }

void LoadingToastHelper::Show(const std::string& text, bool whiteStyle) {
  Prepare();
  if (LoadingToast* toast = loadingToast_.get()) toast->Init(text, whiteStyle);
}

void LoadingToastHelper::Dismiss() {
  if (LoadingToast* toast = loadingToast_.get()) toast->Dismiss();
}

void CenterIconToast::LoadSceneObj() { LoadingToastHelper::PrepareShared(toast_, "StatusIconToast"); }

// The returned object carries only the text and style. The icon goes straight to the shared toast,
// so a later Make also changes the icon of a result toast that is still visible.
CenterIconToast CenterIconToast::Make(const std::string& text, std::shared_ptr<engine::Sprite> icon, bool whiteStyle) {
  CenterIconToast result(text, whiteStyle);
  LoadSceneObj();
  if (LoadingToast* shared = toast_.get()) shared->SetStaticImage(std::move(icon));
  return result;
}

CenterIconToast CenterIconToast::MakeResult(const std::string& text, bool isSucceed, bool whiteStyle) {
  ResourceManager& resources = ResourceManager::sharedInstance();
  return Make(text, isSucceed ? resources.toastIconSucceed() : resources.toastIconFailed(), whiteStyle);
}

void CenterIconToast::Show(float duration, std::function<void()> onDissmiss) {
  LoadingToast* shared = toast_.get();
  if (!shared) {
    if (onDissmiss) onDissmiss();  // nothing to show: the caller's road goes on
    return;
  }
  // The listener and duration must be in place before Init, which ends in Show and schedules by
  // them. The listener of a showing still in progress is replaced without being run.
  shared->onDismiss = std::move(onDissmiss);
  shared->durationSecond = duration;
  shared->Init(_text, _whiteStyle);
}

void CenterIconToast::Dismiss() {
  if (LoadingToast* shared = toast_.get()) shared->Dismiss();
}

// ---- Text toasts ---------------------------------------------------------------------------------

namespace {

constexpr float kToastMaxTextWidth = 900;
constexpr engine::Vector2 kToastPadding{48, 28};
// A text toast is a line of white text on a black box, in either theme.
constexpr engine::Color kTextToastColor{0, 0, 0, 1};

// Builds a canvas of its own with a box at the top centre, a label stretched inside it and the
// TextToast component on the box. The box starts inactive until a toast is shown.
engine::TextToast* MakeTextToast(engine::Scene& scene) {
  SceneObject& root = scene.CreateObject("[ Toast UI ]");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = kTextToastCanvasOrder;
  root.AddComponent<engine::CanvasScaler>();
  canvas.FitToScreen();
  SceneObject& box = scene.CreateObject("ToastBox", &root);
  RectTransform& r = engine::UseRect(box);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopCenter);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::TopCenter);
  engine::Image& background = style::Fill(box, kTextToastColor, style::kCardRadius);
  // Touches pass through the toast to the controls beneath it.
  background.raycastTarget = false;
  // The line sits inside the box: stretched over it, centred, the padding on each side.
  RectTransform& lr = style::Stretch(scene, "Text", &box, {-2 * kToastPadding.x, -2 * kToastPadding.y});
  engine::Text& label = style::AddText(lr.gameObject(), style::type::kBody, style::LightOf(style::Role::OnToast),
                                       engine::TextAnchor::MiddleCenter);
  auto& toast = box.AddComponent<engine::TextToast>();
  toast.label = &label;
  box.SetActive(false);
  return &toast;
}

}  // namespace

void ToastUtils::ShowToast(const std::string& text, float duration) {
  engine::TextToast* toast = textToast_.get();
  if (!toast) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) return;
    // Built once per scene: the widget is reused after a dismissal, and a new one is made when the
    // Ref has gone null.
    textToast_ = toast = MakeTextToast(*scene);
  }
  engine::Text* label = toast->label.get();
  if (!label) return;
  // The box hugs the text, wrapping it past the widest line the screen takes.
  label->SetText(text);
  const float w = std::min(label->preferredWidth(), kToastMaxTextWidth);
  // The height is measured at the clamped width, so wrapped lines count. A text 1200 wide is
  // clamped to 900 and gets a box 900 + 2 * 48 = 996 wide; one 300 wide gets 396.
  const float h = label->metrics().PreferredHeight(label->PlainText(), static_cast<float>(label->fontSize()), w);
  UiRectExtensions::SetSize(engine::UseRect(toast->gameObject()), {w + 2 * kToastPadding.x, h + 2 * kToastPadding.y});
  toast->Show(text, duration, style::LightOf(style::Role::OnToast), defaultToastPosition);
  // Set after Show, so the box ends up black whatever colours the widget applied.
  if (auto* background = toast->gameObject().GetComponent<engine::Image>()) background->SetColor(kTextToastColor);
}

void ToastUtils::ShowError(const Error* error) {
  if (!error) return;
  const IUiController* controller = IUiController::instance();
  // The live string table stands in when no UI controller exists, so errors can be shown without
  // one.
  const std::string prefix = controller ? controller->strings().Get()->commonErrorMessage
                                        : LiveStringTable::Instance().Get()->commonErrorMessage;
  ShowToast(prefix + ":" + error->Message(), defaultShowDuration);
}

void ToastUtils::DismissToast() {
  if (engine::TextToast* toast = textToast_.get()) toast->Dismiss();
}

void StoreToasts::MakeResult(const std::string& text, bool succeed, std::function<void()> onDismiss) {
  // If no toast could be made, Show runs onDismiss at once, so the caller's flow continues either
  // way.
  CenterIconToast::MakeResult(text, succeed, false).Show(1.0f, std::move(onDismiss));
}

}  // namespace quill
