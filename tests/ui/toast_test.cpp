// Toasts: the box fitted to the text (fixed-advance font: 20 units per character at size 40, lines
// 52 apart), reuse of the shared toasts, the restarted dismissal timer, the spinner and the text
// toasts.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/widgets/media.h"
#include "ui/loading_toast.h"
#include "ui/support/toolkit_fixture.h"
#include "ui/ui_rect_extensions.h"

namespace quill::testing {
namespace {

using engine::Vector2;

// The tests read the fitted sizes through engine::UseRect on the toast's two rectangles, so they
// check the laid-out box and text, not the numbers the toast was asked for.
class ToastTest : public ToolkitTest {
 protected:
  static Vector2 BoxSize(LoadingToast& toast) { return engine::UseRect(*toast.containerRect).size(); }
  static Vector2 TextSize(LoadingToast& toast) { return engine::UseRect(*toast.textRect).size(); }
};

TEST_F(ToastTest, BoxFitsTheText) {
  // A first showing creates the shared toast, so that the template measurements it recorded can be
  // read before the table refits it.
  ToastUtils::ShowLoading("x", false);
  LoadingToast* toast = LoadingToastHelper::loadingToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->gameObject().name(), "[ LoadingToast UI ]");
  // The template: a 360 x 264 box, the text 40 in from each side and 52 high.
  EXPECT_EQ(toast->containerInitSize, (Vector2{360, 264}));
  EXPECT_FLOAT_EQ(toast->textHPadding, 80);
  EXPECT_FLOAT_EQ(toast->textInitHeight, 52);
  EXPECT_FLOAT_EQ(toast->maxWidth, 470);

  struct Case {
    const char* name;
    std::string text;
    Vector2 box, text_;
  };
  const std::string longWord(50, 'a');
  // The text wraps at 470 - 80 = 390 units, which holds 19 characters of 20 units. The box height
  // is the template's 264 with its one 52-high line swapped for the real text height: 50 letters
  // make lines of 19, 19 and 12, so the text is 3 * 52 = 156 high and the box 264 - 52 + 156 =
  // 368. The width never drops below 360: "Saving" needs only 120 + 80 = 200. The 5,000 characters
  // fill 264 lines, as 5000 / 19 is just over 263.
  const Case cases[] = {
      {"short text keeps the template width", "Saving", {360, 264}, {120, 52}},
      {"empty text", "", {360, 264}, {0, 52}},
      {"long word wraps at 470 - 80", longWord, {470, 368}, {390, 156}},
      {"two lines of words", "checking the floors before saving", {470, 316}, {390, 104}},
      {"CJK wraps between characters", "正在检查楼层正在检查楼层正在检查楼层正在检查楼层", {470, 316}, {390, 104}},
      {"5,000 characters", std::string(5000, 'b'), {470, 264 - 52 + 52 * 264}, {390, 52 * 264}},
      {"tags are measured as text", "<color=#ff0000>red</color>", {470, 316}, {390, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToastUtils::ShowLoading(c.text, false);
    ASSERT_EQ(LoadingToastHelper::loadingToast(), toast);  // a visible toast is reused and refitted
    EXPECT_EQ(toast->contentText->text(), c.text);
    EXPECT_EQ(BoxSize(*toast), c.box);
    EXPECT_EQ(TextSize(*toast), c.text_);
  }
  EXPECT_FLOAT_EQ(toast->durationSecond, 0);  // the loading toast has no time-out
  // Frames takes seconds, so this waits well beyond the fade and the result toasts' times to show
  // that zero means no dismissal.
  Frames(5);
  EXPECT_TRUE(toast->gameObject().activeSelf());
}

TEST_F(ToastTest, WhiteStyleAndFadeIn) {
  ToastUtils::ShowLoading("Loading robots", true);
  LoadingToast* toast = LoadingToastHelper::loadingToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->contentText->color(), LoadingToast::kWhiteStyleColor);
  EXPECT_EQ(toast->loadingImage->color(), LoadingToast::kWhiteStyleColor);
  EXPECT_EQ(toast->loadingImage->rectTransform().size(), (Vector2{64, 64}));
  // The white style leaves the background image fully transparent, so only the tinted text and
  // spinner show.
  EXPECT_EQ(toast->backgroundImage->color().a, 0);
  // No frame has run since the showing, so the fade is still at its start; 0.2 seconds are enough
  // to finish it.
  EXPECT_FLOAT_EQ(toast->uiCanvasGroup->alpha(), 0);
  Frames(0.2f);
  EXPECT_FLOAT_EQ(toast->uiCanvasGroup->alpha(), 1);
}

TEST_F(ToastTest, DismissedToastIsReplacedAtTheNextShowing) {
  ToastUtils::DismissLoading();  // no toast yet: nothing
  ToastUtils::ShowLoading("one", false);
  // The Ref is what makes the last checks possible: it turns false once its object is destroyed,
  // where a raw pointer would dangle.
  engine::Ref<LoadingToast> first(LoadingToastHelper::loadingToast());
  ToastUtils::DismissLoading();
  EXPECT_FALSE(first->gameObject().activeSelf());
  ToastUtils::ShowLoading("two", false);
  LoadingToast* second = LoadingToastHelper::loadingToast();
  EXPECT_NE(second, first.get());
  // The old toast is only expected to be gone after a frame has passed. The lookup by name then
  // has to find the new toast, as both objects carry the same name.
  Frame();
  EXPECT_FALSE(first);  // the old object is gone
  EXPECT_EQ(scene.Find("[ LoadingToast UI ]"), &second->gameObject());
}

TEST_F(ToastTest, SpinnerCyclesTwelveFramesUntilAStaticImage) {
  ToastUtils::ShowLoading("Saving", false);
  LoadingToast* toast = LoadingToastHelper::loadingToast();
  auto* animator = toast->loadingImage->gameObject().GetComponent<engine::ImageAnimator>();
  ASSERT_NE(animator, nullptr);
  // The count is asserted, not just expected, because the frames are indexed by currentFrame()
  // further down.
  ASSERT_EQ(animator->frames.size(), 12u);
  for (const auto& frame : animator->frames) {
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->rect.width, 64);
    EXPECT_EQ(frame->rect.height, 64);
  }
  Frames(0.25f);
  EXPECT_GT(animator->currentFrame(), 0);
  EXPECT_EQ(toast->loadingImage->sprite(), animator->frames[animator->currentFrame()]);
  const auto icon = ResourceManager::sharedInstance().toastIconSucceed();
  toast->SetStaticImage(icon);
  // The animator has to stop, or its next step would put a spinner frame back over the icon. The
  // half second that follows gives it time to do so if it were still running.
  EXPECT_FALSE(animator->enabled());
  Frames(0.5f);
  EXPECT_EQ(toast->loadingImage->sprite(), icon);
}

TEST_F(ToastTest, ResultToastShownAgainRestartsItsDismissal) {
  // Separate counters tell which showing's listener ran.
  int first = 0, second = 0;
  CenterIconToast::MakeResult("Saved", true, false).Show(1.0f, [&] { ++first; });
  LoadingToast* toast = CenterIconToast::toast();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->gameObject().name(), "StatusIconToast");
  EXPECT_EQ(toast->loadingImage->sprite(), ResourceManager::sharedInstance().toastIconSucceed());
  // The result toast and the loading toast are two separate shared objects, so showing one does
  // not take over the other.
  EXPECT_NE(toast, LoadingToastHelper::loadingToast());
  Frames(0.6f);
  // The second showing starts at 0.6 s and so ends at 1.6 s. The checks fall at 1.2 s, when the
  // first showing's time is over but the toast must remain, and at 1.7 s, when it must be hidden.
  CenterIconToast::MakeResult("Saved again", false, false).Show(1.0f, [&] { ++second; });
  EXPECT_EQ(CenterIconToast::toast(), toast);
  EXPECT_EQ(toast->loadingImage->sprite(), ResourceManager::sharedInstance().toastIconFailed());
  Frames(0.6f);  // past the first showing's second: still shown
  EXPECT_TRUE(toast->gameObject().activeSelf());
  EXPECT_EQ(first + second, 0);
  Frames(0.5f);
  EXPECT_FALSE(toast->gameObject().activeSelf());
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 0);  // its listener was replaced by the later showing's
  toast->Dismiss();     // again: the listener ran once
  Frames(2);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(toast->dismissalPending());
}

TEST_F(ToastTest, StoreToastsShowTheResultForOneSecond) {
  StoreToasts toasts;
  int done = 0;
  toasts.ShowLoading("Checking", false);
  ASSERT_NE(LoadingToastHelper::loadingToast(), nullptr);
  toasts.DismissLoading();
  // Dismissing hides the loading toast but keeps the pointer to it until the next showing, so it
  // can still be read here.
  EXPECT_FALSE(LoadingToastHelper::loadingToast()->gameObject().activeSelf());
  toasts.MakeResult("Failed", false, [&] { ++done; });
  // The two waits, ending at 0.95 s and 1.05 s, bracket the one-second duration.
  Frames(0.95f);
  EXPECT_EQ(done, 0);
  Frames(0.1f);
  EXPECT_EQ(done, 1);
}

TEST_F(ToastTest, ToastDestroyedMidFadeOrBeforeItsDismissal) {
  int dismissed = 0;
  CenterIconToast::MakeResult("Saved", true, false).Show(0.5f, [&] { ++dismissed; });
  // One frame starts the fade, so the object is destroyed with both a running tween and a waiting
  // dismissal.
  Frame();
  engine::DestroyUniversal(&CenterIconToast::toast()->gameObject());
  Frames(1);
  EXPECT_EQ(dismissed, 0);  // the delayed call died with the object
  EXPECT_EQ(engine::tween::ActiveCount(scene), 0);
  // The next showing makes a fresh one.
  CenterIconToast::MakeResult("Saved", true, false).Show(0.5f, [&] { ++dismissed; });
  ASSERT_NE(CenterIconToast::toast(), nullptr);
  Frames(0.6f);
  EXPECT_EQ(dismissed, 1);
}

TEST_F(ToastTest, TextToasts) {
  ToastUtils::ShowError(nullptr);
  // A null error is ignored before any toast is created.
  EXPECT_EQ(ToastUtils::textToast(), nullptr);
  const Error error(-2, "boom");
  ToastUtils::ShowError(&error);
  engine::TextToast* toast = ToastUtils::textToast();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->isShowing());
  // The shown line joins the common message and the error's own text with a colon; the code -2
  // does not appear in it.
  EXPECT_EQ(toast->label->text(), controller.strings().Get()->commonErrorMessage + ":boom");
  // With rich text off, markup inside an error's message is shown as plain characters.
  EXPECT_FALSE(toast->label->richText);
  EXPECT_EQ(toast->gameObject().GetComponent<engine::Image>()->color(), (engine::Color{0, 0, 0, 1}));
  // The checks at 2.9 s and 3.1 s bracket a default showing time of three seconds.
  Frames(2.9f);
  EXPECT_TRUE(toast->isShowing());
  Frames(0.2f);
  EXPECT_FALSE(toast->isShowing());
  ToastUtils::ShowToast(std::string(200, 'w'), 1);
  EXPECT_LE(engine::UseRect(toast->gameObject()).size().x, 1080);
  // The line is drawn inside its box, the padding on every side, whatever the box's size.
  for (const std::string& text : {std::string("A room of that name exists already."), std::string(200, 'w')}) {
    ToastUtils::ShowToast(text, 1);
    Frame();
    // Corner 0 holds the smallest x and y and corner 2 the largest, so the four differences are
    // the left, right, bottom and top padding: 48 at the sides, 28 above and below.
    const auto box = engine::UseRect(toast->gameObject()).WorldCorners();
    const auto line = toast->label->rectTransform().WorldCorners();
    EXPECT_NEAR(line[0].x - box[0].x, 48, 0.5f) << text;
    EXPECT_NEAR(box[2].x - line[2].x, 48, 0.5f) << text;
    EXPECT_NEAR(line[0].y - box[0].y, 28, 0.5f) << text;
    EXPECT_NEAR(box[2].y - line[2].y, 28, 0.5f) << text;
  }
  ToastUtils::DismissToast();
  EXPECT_FALSE(toast->isShowing());
}

}  // namespace
}  // namespace quill::testing
