/*
 * Checks what the widget tree becomes when it is drawn, and how the time-driven media widgets
 * behave. The drawing tests set up widgets under the fixture's canvas, call Draw for a fresh list
 * with one entry per canvas, and read the quads and texts out of its items, which stand in drawing
 * order. The media tests advance time with Frame and look at the sprite shown, the state and the
 * events raised. The last test follows the order of the canvases themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/scene/camera.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/media.h"
#include "widgets_fixture.h"

namespace engine::testing_widgets {
namespace {

class DrawTest : public WidgetsTest {
 protected:
  // Makes an opaque white sprite of w by h pixels, four bytes a pixel. A call returns a new sprite
  // on a new texture, so the animation tests can tell equal-looking frames apart by pointer.
  static std::shared_ptr<Sprite> Solid(int w, int h, Vector4 border = {}) {
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(static_cast<size_t>(w * h * 4), 255);
    auto s = Sprite::Create(t, "solid");
    s->border = border;
    return s;
  }
  // Builds the list anew from the scene, so a change made to a widget shows in the next call
  // without a frame in between.
  std::vector<UiCanvasDraw> Draw() {
    std::vector<UiCanvasDraw> out;
    BuildUiDrawList(scene, out);
    return out;
  }
};

TEST_F(DrawTest, CanvasGroupAlphaReachesGraphicsSpritesAndLines) {
  RectTransform& panel = Ui("Panel");
  panel.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  RectTransform& inner = Ui("Inner", &panel.gameObject());
  auto& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
  innerGroup.SetAlpha(0.5f);
  Image& image = inner.gameObject().AddComponent<Image>();
  image.SetColor({1, 0, 0, 0.8f});
  // A door symbol: a sprite and a line below the group, drawn by the 3D pass.
  SceneObject& door = scene.CreateObject("Door", &inner.gameObject());
  door.AddComponent<SpriteRenderer>();
  SceneObject& arc = scene.CreateObject("Arc", &door);
  arc.AddComponent<LineRenderer>();

  // The groups multiply to 0.5 * 0.5 = 0.25, and the image's own 0.8 brings that to 0.2.
  EXPECT_FLOAT_EQ(image.DrawColor().a, 0.2f);
  EXPECT_FLOAT_EQ(GroupAlpha(door), 0.25f);
  EXPECT_FLOAT_EQ(GroupAlpha(arc), 0.25f);
  EXPECT_FLOAT_EQ(GroupAlpha(canvasObject), 1);
  const auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  // The door and the arc add no item here, although they lie below the same canvas.
  ASSERT_EQ(draws[0].items.size(), 1u);
  // The list keeps the two factors apart: the item carries the group alpha of 0.25 and the quad
  // keeps the image's 0.8. Putting the product in the quad as well would apply the fade twice.
  EXPECT_FLOAT_EQ(draws[0].items[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(std::get<UiQuad>(draws[0].items[0].shape).color.a, 0.8f);

  // The climb now stops at the inner group, so the panel's 0.5 drops out and the inner 0.5
  // remains.
  innerGroup.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(GroupAlpha(arc), 0.5f);
  innerGroup.SetAlpha(0);
  // Items that are fully transparent are left out of the list, not drawn with alpha 0.
  EXPECT_TRUE(Draw()[0].items.empty());
  innerGroup.SetEnabled(false);  // a disabled group counts for nothing
  // The 0.5 is now the panel's. Once disabled, the inner group loses its ignoreParentGroups effect
  // along with its alpha of 0.
  EXPECT_FLOAT_EQ(GroupAlpha(arc), 0.5f);
}

TEST_F(DrawTest, TiledSpritesRepeatUnlessTheyHaveBorders) {
  // A 30-pixel sprite tiles a 70 x 30 rectangle three times (the last tile cut).
  Image& tiled = ImageAt("Tiled", {300, 300}, {70, 30});
  tiled.SetSprite(Solid(30, 30));
  tiled.type = ImageType::Tiled;
  auto items = Draw()[0].items;
  ASSERT_EQ(items.size(), 3u);
  // The tiles are 30, 30 and 10 pixels wide, so the last one shows 10 / 30 of the texture.
  EXPECT_NEAR(std::get<UiQuad>(items[2].shape).uvMax.x, 1.0f / 3, 1e-5f);
  // With borders (a shadow) its corners stay fixed as when sliced: nine parts, not tiles.
  tiled.SetSprite(Solid(30, 30, {10, 10, 10, 10}));
  engine::UseRect(tiled.gameObject()).SetSizeDelta({200, 100});
  items = Draw()[0].items;
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(std::get<UiQuad>(items[0].shape).max - std::get<UiQuad>(items[0].shape).min, (Vector2{10, 10}));
}

TEST_F(DrawTest, ImagesBecomeQuadsSlicesAndFills) {
  Image& sliced = ImageAt("Sliced", {300, 300}, {200, 100});
  sliced.SetSprite(Solid(30, 30, {10, 10, 10, 10}));
  sliced.type = ImageType::Sliced;
  Image& filled = ImageAt("Filled", {600, 300}, {200, 100});
  filled.type = ImageType::Filled;
  filled.SetFillAmount(0.25f);
  const auto items = Draw()[0].items;
  // Nine parts of the sliced image come first, then the one quad of the filled image, which was
  // created after it.
  ASSERT_EQ(items.size(), 10u);
  const auto& corner = std::get<UiQuad>(items[0].shape);
  // Quads are in units around the centre of the rectangle, so 200 x 100 spans -100 to 100 and -50
  // to 50. The corner takes the 10-unit border unscaled, and 10 of 30 texture pixels give the uv
  // of 1/3.
  EXPECT_EQ(corner.min, (Vector2{-100, -50}));
  EXPECT_EQ(corner.max, (Vector2{-90, -40}));
  EXPECT_NEAR(corner.uvMax.x, 1.0f / 3, 1e-6f);
  // Parts run in rows of three from the bottom left, which makes index 4 the middle. It is the
  // rectangle less 10 on each side.
  const auto& middle = std::get<UiQuad>(items[4].shape);
  EXPECT_EQ(middle.min, (Vector2{-90, -40}));
  EXPECT_EQ(middle.max, (Vector2{90, 40}));
  const auto& fill = std::get<UiQuad>(items[9].shape);
  EXPECT_EQ(fill.min, (Vector2{-100, -50}));
  // A quarter of the 200 width is 50, measured from the left edge.
  EXPECT_EQ(fill.max, (Vector2{-50, 50}));
  EXPECT_EQ(fill.texture, nullptr);
  // Local units map to screen pixels.
  EXPECT_EQ(items[9].localToCanvas.MultiplyPoint3x4({0, 0, 0}), (Vector3{600, 300, 0}));

  Image& icon = ImageAt("Icon", {900, 300}, {200, 100});
  icon.SetSprite(Solid(10, 10));
  icon.preserveAspect = true;
  // The list is held in a local because square below is a reference into it.
  const auto draws = Draw();
  const auto& square = std::get<UiQuad>(draws[0].items.back().shape);
  // A square sprite in 200 x 100 is limited by the height, so it is drawn as 100 x 100 around the
  // centre.
  EXPECT_EQ(square.min, (Vector2{-50, -50}));
  EXPECT_EQ(square.max, (Vector2{50, 50}));
}

TEST_F(DrawTest, RoundedCornersCutPerCornerAndShrinkToFit) {
  Image& card = ImageAt("Card", {300, 300}, {100, 40});
  card.SetCornerRadii({30, 0, 10, 30});  // top-left, top-right, bottom-right, bottom-left
  const CornerRadii r = card.EffectiveRadii({100, 40});
  // The sides would need 60 where 40 is there, so all radii shrink by 40 / 60: 30 becomes 20 and
  // 10 becomes 40 / 6. One common factor keeps the corners in proportion.
  EXPECT_FLOAT_EQ(r.topLeft, 20);  // 30 + 30 on the left side would pass the 40 height
  EXPECT_FLOAT_EQ(r.bottomLeft, 20);
  EXPECT_FLOAT_EQ(r.bottomRight, 40.0f / 6);
  auto mask = card.RoundedTexture();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask, card.RoundedTexture());  // kept while nothing changes
  EXPECT_EQ(mask->GetPixel(0, 0).a, 0);                               // bottom-left corner cut
  EXPECT_EQ(mask->GetPixel(mask->width - 1, mask->height - 1).a, 255);  // top-right square
  EXPECT_EQ(mask->GetPixel(mask->width / 2, mask->height / 2).a, 255);
  card.SetCornerRadius(0);
  // Square corners need no mask, so there is no texture at all.
  EXPECT_EQ(card.RoundedTexture(), nullptr);
}

TEST_F(DrawTest, TextRunsKeepRichColoursAcrossWrappedLines) {
  RectTransform& box = Ui("Box", nullptr, {100, 200});
  Text& text = box.gameObject().AddComponent<Text>();
  text.SetFontSize(20);
  text.SetColor(Color::white);
  // The colour ends in the middle of the last word. Characters are 10 units wide here, so ten fit
  // a line and "cccc" wraps as a whole, while the runs still split where the colour changes.
  text.SetText("aaaa <color=#FF0000>bbbb cc</color>cc");
  const auto items = Draw()[0].items;
  ASSERT_EQ(items.size(), 1u);
  const auto& t = std::get<UiText>(items[0].shape);
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.runs[0].text, "aaaa ");
  EXPECT_EQ(t.runs[1].text, "bbbb\ncc");  // the wrap point, in the colour around it
  EXPECT_EQ(t.runs[1].color, Color::red);
  EXPECT_EQ(t.runs[2].text, "cc");
  EXPECT_EQ(t.runs[2].color, Color::white);
  // The line breaks are already in the run texts, so whoever draws them must not wrap again.
  EXPECT_FALSE(t.wrap);

  text.verticalOverflow = VerticalWrapMode::Truncate;
  box.SetSizeDelta({100, 30});  // room for one 26-unit line
  EXPECT_EQ(text.Lines().size(), 1u);
}

TEST_F(DrawTest, WorldSpaceCanvasIsHitAndDrawnThroughItsCamera) {
  SceneObject& camObject = scene.CreateObject("Camera2D");
  auto& cam = camObject.AddComponent<Camera>();
  cam.orthographic = true;
  cam.orthographicSize = 11.7f;  // 2340 px = 23.4 units: 100 px a unit
  camObject.transform().SetPosition({0, 0, -10});
  SceneObject& plan = scene.CreateObject("PlanCanvas");
  auto& planCanvas = plan.AddComponent<Canvas>();
  planCanvas.renderMode = CanvasRenderMode::WorldSpace;
  planCanvas.worldCamera = &cam;
  UseRect(plan).SetSizeDelta({10, 10});
  RectTransform& label = UseRect(scene.CreateObject("Label", &plan));
  label.SetSizeDelta({1, 1});
  auto& image = label.gameObject().AddComponent<Image>();
  // The screen centre looks at the world origin, where the label is. One unit is 100 px, so the
  // label reaches 50 px to either side and a point 60 px away misses it.
  EXPECT_EQ(ui.Raycast({540, 1170}), &image);
  EXPECT_EQ(ui.Raycast({540 + 60, 1170}), nullptr);
  const auto draws = Draw();
  // The fixture's own canvas gives the first entry and the world-space canvas the second.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_TRUE(draws[1].worldSpace);
  EXPECT_EQ(draws[1].camera.get(), &cam);
}

// ---- Media -------------------------------------------------------------------------------------

TEST_F(DrawTest, ToastHidesAfterItsTimeAndAnimatorCycles) {
  RectTransform& toastRect = Ui("Toast");
  auto& toast = toastRect.gameObject().AddComponent<TextToast>();
  toast.label = &Ui("Label", &toastRect.gameObject()).gameObject().AddComponent<Text>();
  int dismissed = 0;
  toast.onDismissed.Add([&] { ++dismissed; });
  toast.Show("Saved", 0.5f, Color::green, {0, 300});
  EXPECT_EQ(toast.label->text(), "Saved");
  EXPECT_EQ(toastRect.anchoredPosition(), (Vector2{0, 300}));
  // Five steps of 0.1 leave the toast showing; the sixth hides its object and raises onDismissed
  // once.
  for (int i = 0; i < 5; ++i) Frame(0.1f);
  EXPECT_TRUE(toast.isShowing());
  Frame(0.1f);
  EXPECT_FALSE(toastRect.gameObject().activeSelf());
  EXPECT_EQ(dismissed, 1);

  Image& spinner = ImageAt("Spinner", {100, 100}, {50, 50});
  auto& anim = spinner.gameObject().AddComponent<ImageAnimator>();
  anim.frames = {Solid(1, 1), Solid(1, 1), Solid(1, 1)};
  anim.framesPerSecond = 10;
  // Restart shows the first frame at once, without waiting for a step.
  anim.Restart();
  EXPECT_EQ(spinner.sprite(), anim.frames[0]);
  // At 10 frames a second, 0.25 s passes two whole frames. The next 0.1 s passes the third, which
  // wraps round to index 0.
  Frame(0.25f);
  EXPECT_EQ(spinner.sprite(), anim.frames[2]);
  Frame(0.1f);
  EXPECT_EQ(spinner.sprite(), anim.frames[0]);  // looped
  anim.SetEnabled(false);
  Frame(0.1f);
  EXPECT_EQ(anim.currentFrame(), 0);
}

TEST_F(DrawTest, VideoPlayerRejectsBrokenClipsAndPlaysPausesResumes) {
  Image& surface = ImageAt("Video", {100, 100}, {50, 50});
  auto& player = surface.gameObject().AddComponent<VideoPlayer>();
  std::vector<std::string> errors;
  player.errorReceived.Add([&](const std::string& e) { errors.push_back(e); });
  // The first frame announces 999 bytes and two follow. The player reports this through
  // errorReceived and is left without a clip, so Play adds a second error and does not start.
  const std::string broken = "QFRAMES 10 2\n999\nxx";
  player.SetClipBytes(std::span(reinterpret_cast<const uint8_t*>(broken.data()), broken.size()), "guide");
  EXPECT_EQ(player.clip, nullptr);
  player.Play();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(errors, (std::vector<std::string>{"frame 0 is cut short", "no clip to play"}));
  const std::string junk = "not a clip";
  EXPECT_EQ(DecodeVideoClip(std::span(reinterpret_cast<const uint8_t*>(junk.data()), junk.size()), "x"), nullptr);

  auto clip = std::make_shared<VideoClip>();
  clip->framesPerSecond = 10;
  clip->frames = {Solid(1, 1), Solid(1, 1), Solid(1, 1), Solid(1, 1)};
  player.clip = clip;
  player.Play();
  Frame(0.15f);
  EXPECT_EQ(surface.sprite(), clip->frames[1]);
  player.Pause();
  // Paused time does not count: 0.15 s before the pause and 0.1 s after it make 0.25 s, which is
  // frame 2.
  Frame(0.2f);
  EXPECT_TRUE(player.isPaused());
  EXPECT_EQ(player.frame(), 1);
  player.Resume();
  Frame(0.1f);
  EXPECT_EQ(player.frame(), 2);
  int ends = 0;
  player.loopPointReached.Add([&] { ++ends; });
  // This runs past the end of the four frames. The player stops on the last one and raises
  // loopPointReached once.
  Frame(0.3f);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.frame(), 3);
  EXPECT_EQ(ends, 1);
}

}  // namespace
// Screen canvases are drawn by sorting order, then in the order they were enabled: hiding one in
// the middle, showing it again (it goes last) and destroying another keep that order.
TEST_F(DrawTest, CanvasOrderSurvivesCanvasesComingAndGoing) {
  std::vector<SceneObject*> objects;
  for (int i = 0; i < 5; ++i) {
    SceneObject& o = scene.CreateObject("Canvas" + std::to_string(i));
    o.AddComponent<Canvas>();
    objects.push_back(&o);
  }
  // Asks the UI again at each call, so the order is the one current at that moment.
  auto names = [&] {
    std::vector<std::string> out;
    for (Canvas* c : ui.canvases()) out.push_back(c->gameObject().name());
    return out;
  };
  const std::string first = canvasObject.name();
  EXPECT_EQ(names(), (std::vector<std::string>{first, "Canvas0", "Canvas1", "Canvas2", "Canvas3", "Canvas4"}));
  objects[1]->SetActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{first, "Canvas0", "Canvas2", "Canvas3", "Canvas4"}));
  objects[1]->SetActive(true);
  // The pointer kept in objects[3] is dead from here on and must not be used again.
  scene.DestroyImmediate(objects[3]);
  EXPECT_EQ(names(), (std::vector<std::string>{first, "Canvas0", "Canvas2", "Canvas4", "Canvas1"}));
  // A plain field is set and nothing is told of it, so the order has to be worked out when the
  // canvases are next asked for.
  objects[0]->GetComponent<Canvas>()->sortingOrder = 5;
  EXPECT_EQ(names(), (std::vector<std::string>{first, "Canvas2", "Canvas4", "Canvas1", "Canvas0"}));
}

}  // namespace engine::testing_widgets
