// Blended sprites and texts drawn from the sprite atlas in a few calls must look as they do drawn
// one by one from their own textures: icons with their discs, pictures, badges and labels,
// overlapping so that the far-to-near order shows, among see-through and opaque meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "picture_support.h"

namespace engine::test {
namespace {

std::shared_ptr<Texture> Disc(int side, Color32 colour, bool ring = false) {
  auto t = std::make_shared<Texture>();
  t->width = t->height = side;
  t->pixels.assign(static_cast<size_t>(side) * side * 4, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float d = std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f);
      const bool in = d < side / 2.0f - 1 && (!ring || d > side / 4.0f);
      uint8_t* p = &t->pixels[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = in ? colour.a : 0;
    }
  return t;
}

SpriteRenderer& AddSprite(Scene& scene, SceneObject* parent, std::shared_ptr<Texture> texture, Vector3 at, float side,
                          int order, Color tint = Color::white) {
  SceneObject& o = scene.CreateObject("Sprite", parent);
  o.transform().SetLocalPosition(at);
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Sprite::Create(std::move(texture));
  r.size = {side, side};
  r.sortingOrder = order;
  r.color = tint;
  return r;
}

int MaxChannelDifference(const RgbaImage& a, const RgbaImage& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Color32 p = a.At(x, y), q = b.At(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

struct IconScene {
  Camera* camera;
  std::vector<Vector3> centres;
};

class SpriteBatchTest : public PictureTest {
 protected:
  // Icons in a grid seen at a slant (so their distances differ), each facing the camera like the
  // dashboard's billboards: a disc shared by all, a picture of its own, on some a badge and a
  // corner mark, under it a label; neighbours overlap. A see-through floor and an opaque box stand
  // among them, and one picture too large for the atlas.
  IconScene Build() {
    Camera& cam = LookingCamera({0, 6, -7}, {0, 0, 0}, Color::FromRgb(0x30343A));
    AddLight(LightType::Directional, {}, Vector3{0.3f, -1, 0.4f}.normalized());
    auto glass = std::make_shared<Material>("Quill/StandardTransparent");
    glass->SetColor(Color::FromRgb(0xD9C4A3, 0.5f));
    glass->renderQueue = render_queue::kTransparent;
    AddMesh("Floor", FloorMesh(8, 8), glass, {0, -0.2f, 0});
    AddMesh("Box", BoxMesh({0.8f, 0.8f, 0.8f}), LitMaterial(Color::FromRgb(0xC49A6C)), {1.2f, 0.2f, 0.6f});
    auto disc = Disc(128, {255, 255, 255, 255});
    auto charging = Disc(32, {0, 178, 94, 255}, true);
    auto offline = Disc(32, {250, 55, 55, 255});
    auto mark = Disc(24, {11, 157, 255, 255});
    IconScene s{&cam, {}};
    for (int i = 0; i < 16; ++i) {
      const Vector3 at{(i % 4) * 1.1f - 1.65f, 0.6f, (i / 4) * 1.1f - 1.65f};
      SceneObject& icon = scene_->CreateObject("Icon");
      icon.transform().SetPosition(at);
      icon.transform().SetRotation(cam.transform().rotation());
      icon.transform().SetLocalScale({1.3f, 1.3f, 1.3f});
      AddSprite(*scene_, &icon, disc, {0, 0, 0}, 1, 0, i % 5 == 0 ? Color{0.855f, 0.863f, 0.878f, 1} : Color::white);
      const Color32 own{static_cast<uint8_t>(40 + i * 13), static_cast<uint8_t>(200 - i * 9), 227, 255};
      AddSprite(*scene_, &icon, i == 9 ? Disc(600, own) : Disc(96, own), {0, 0, -0.01f}, 0.7f, 1);
      if (i % 3 == 0) AddSprite(*scene_, &icon, i % 2 ? offline : charging, {0.32f, -0.32f, -0.02f}, 0.36f, 2);
      if (i % 4 == 1) AddSprite(*scene_, &icon, mark, {0.34f, 0.34f, -0.02f}, 0.3f, 2);
      SceneObject& label = scene_->CreateObject("Label", &icon);
      label.transform().SetLocalPosition({0, -0.62f, -0.02f});
      TextMesh& text = label.AddComponent<TextMesh>();
      text.text = i % 2 ? "21.5\u2103" : "<color=#00b25eff>45%</color>";
      text.richText = true;
      text.anchor = TextAnchor::MiddleCenter;
      text.alignment = TextAlignment::Center;
      text.characterSize = 0.06f;
      text.fontSize = 48;
      text.color = Color::white;
      s.centres.push_back(at);
    }
    return s;
  }
};

TEST_F(SpriteBatchTest, IconsBadgesAndLabelsFromTheAtlasLookAsDrawnOneByOne) {
  const IconScene s = Build();
  renderer_->batchSprites = false;
  Frame();
  const RgbaImage apart = Frame();
  const int apartCalls = renderer_->lastStats().drawCalls;
  renderer_->batchSprites = true;
  Frame();
  const RgbaImage together = Frame();
  const int togetherCalls = renderer_->lastStats().drawCalls;
  // Apart: about a call per picture; together: the opaque box, the floor, the runs around it and
  // the picture too large for the atlas.
  EXPECT_GT(apartCalls, 40);
  EXPECT_LE(togetherCalls, 12);
  EXPECT_LE(MaxChannelDifference(apart, together), 2);
  // The pictures show at the icons' centres (not the background, not the bare disc).
  for (size_t i = 0; i < s.centres.size(); ++i) {
    const Color32 c = PixelAt(together, *s.camera, s.centres[i]);
    EXPECT_GT(c.b, 180) << i;
    EXPECT_LT(c.r, 250) << i;
  }
  // Drawing from the atlas again changes nothing.
  const RgbaImage again = Frame();
  EXPECT_EQ(MaxChannelDifference(together, again), 0);
}

TEST_F(SpriteBatchTest, EditedPicturesAndNewGlyphsShowFromTheAtlas) {
  const IconScene s = Build();
  Frame();
  // A picture edited in place (version bumped) and a label with glyphs not drawn before.
  SpriteRenderer* picture = nullptr;
  TextMesh* label = nullptr;
  for (Renderer* r : scene_->renderers()) {
    if (!picture && r->kind() == RendererKind::Sprite && r->sortingOrder == 1) picture = static_cast<SpriteRenderer*>(r);
    if (!label && r->kind() == RendererKind::Text) label = static_cast<TextMesh*>(r);
  }
  ASSERT_TRUE(picture && label);
  Texture& t = *picture->sprite->texture;
  for (size_t i = 0; i < t.pixels.size(); i += 4)
    if (t.pixels[i + 3]) t.pixels[i] = 255, t.pixels[i + 1] = 0, t.pixels[i + 2] = 0;
  ++t.version;
  label->text = "\u5BA2\u5385 Wq";
  Frame();
  const RgbaImage together = Frame();
  renderer_->batchSprites = false;
  Frame();
  const RgbaImage apart = Frame();
  EXPECT_LE(MaxChannelDifference(apart, together), 2);
  const Color32 c = PixelAt(together, *s.camera, s.centres[0]);
  EXPECT_GT(c.r, 200);
  EXPECT_LT(c.b, 60);
}

}  // namespace
}  // namespace engine::test
