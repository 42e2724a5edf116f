// Every guide clip of the built archive, plain and "_Dark", reads as a frame sequence of at least
// 24 frames at 540 x 360; playing one holds two decoded frames at most, and a clip that is
// missing or broken leaves the page's surface empty while the page works. The clips are recorded
// screens: no frame is a sketch on a blank page, something happens in each, and the "_Dark" twin
// is the darker screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/scene/scene.h"
#include "engine/widgets/media.h"

namespace quill {
namespace {

const char* const kClips[] = {"guide_change_room_size", "guide_add_things_to_room", "guide_add_room",
                              "guide_drag_to_change_room_size", "guide_room_shape_preset", "guide_click_to_edit_wall",
                              "guide_select_wall_and_edit_large_view", "guide_split_room_shape", "guide_unite_room",
                              "how_to_add_device"};

TEST(GuideClips, EveryClipAndItsDarkTwinDecodesFrameByFrame) {
  auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
  ASSERT_TRUE(archive);
  for (const char* base : kClips) {
    for (const std::string& name : {std::string(base), std::string(base) + "_Dark"}) {
      SCOPED_TRACE(name);
      auto bytes = archive->LoadVideoClip(name);
      ASSERT_TRUE(bytes);
      EXPECT_LE(bytes->size(), 1u << 20);
      std::string error;
      auto clip = engine::DecodeVideoClip(bytes, name, &error);
      ASSERT_TRUE(clip) << error;
      EXPECT_GE(clip->frameCount(), 24);
      EXPECT_FLOAT_EQ(clip->framesPerSecond, 12);
      for (int i = 0; i < clip->frameCount(); ++i) {
        auto frame = clip->Frame(i);
        ASSERT_TRUE(frame) << i;
        EXPECT_LE(clip->decodedCount(), 2);
      }
      auto first = clip->Frame(0);
      ASSERT_TRUE(first && first->texture);
      EXPECT_EQ(first->texture->width, 540);
      EXPECT_EQ(first->texture->height, 360);
    }
  }
}

// The share of the frame's pixels in its most common colour (each channel cut to 16 levels).
double DominantShare(const engine::Texture& t) {
  std::vector<int> counts(16 * 16 * 16, 0);
  for (size_t p = 0; p + 3 < t.pixels.size(); p += 4)
    ++counts[(t.pixels[p] >> 4) << 8 | (t.pixels[p + 1] >> 4) << 4 | t.pixels[p + 2] >> 4];
  const int most = *std::max_element(counts.begin(), counts.end());
  return static_cast<double>(most) / (t.width * t.height);
}

// The share of pixels whose colour differs by more than 24 in some channel.
double ChangedShare(const engine::Texture& a, const engine::Texture& b) {
  int changed = 0;
  for (size_t p = 0; p + 3 < a.pixels.size(); p += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.pixels[p + c] - b.pixels[p + c]) > 24) {
        ++changed;
        break;
      }
  return static_cast<double>(changed) / (a.width * a.height);
}

double MeanLevel(const engine::Texture& t) {
  double sum = 0;
  for (size_t p = 0; p + 3 < t.pixels.size(); p += 4) sum += t.pixels[p] + t.pixels[p + 1] + t.pixels[p + 2];
  return sum / (3.0 * t.width * t.height);
}

TEST(GuideClips, FramesAreRecordedScreensWhereSomethingHappens) {
  auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
  ASSERT_TRUE(archive);
  for (const char* base : kClips) {
    double level[2] = {0, 0};
    for (int dark = 0; dark < 2; ++dark) {
      const std::string name = std::string(base) + (dark ? "_Dark" : "");
      SCOPED_TRACE(name);
      auto clip = engine::DecodeVideoClip(archive->LoadVideoClip(name), name);
      ASSERT_TRUE(clip);
      auto first = clip->Frame(0);
      ASSERT_TRUE(first && first->texture);
      const engine::Texture start = *first->texture;  // the clip keeps two decoded frames at most
      double mostChanged = 0;
      for (int i = 0; i < clip->frameCount(); ++i) {
        auto frame = clip->Frame(i);
        ASSERT_TRUE(frame && frame->texture) << i;
        // A screen of the module: pick menu, plan, bars; a few outlines on a blank page are
        // mostly one colour.
        EXPECT_LT(DominantShare(*frame->texture), 0.85) << "frame " << i;
        mostChanged = std::max(mostChanged, ChangedShare(start, *frame->texture));
        level[dark] += MeanLevel(*frame->texture) / clip->frameCount();
      }
      EXPECT_GT(mostChanged, 0.01) << "nothing moves";
    }
    EXPECT_LT(level[1] + 40, level[0]) << base << ": the dark twin is not the darker screen";
  }
}

TEST(GuideClips, PlayingHoldsTheShownFrameAndTheNext) {
  auto archive = engine::Archive::Open(engine::kBuiltMainBundlePath);
  ASSERT_TRUE(archive);
  engine::Scene scene;
  auto& surface = scene.CreateObject("Surface").AddComponent<engine::Image>();
  auto& player = surface.gameObject().AddComponent<engine::VideoPlayer>();
  player.isLooping = true;
  player.SetClipFromArchive(*archive, "guide_add_room");
  ASSERT_TRUE(player.clip);
  player.Play();
  for (int i = 0; i < 120; ++i) {
    scene.Step(1.0f / 30);
    EXPECT_LE(player.clip->decodedCount(), 2);
  }
  EXPECT_TRUE(surface.sprite());
  EXPECT_TRUE(player.isPlaying());
  // A missing clip: an error and no clip; a truncated one does not decode.
  int errors = 0;
  player.errorReceived.Add([&](const std::string&) { ++errors; });
  player.SetClipFromArchive(*archive, "no_such_clip");
  EXPECT_EQ(player.clip, nullptr);
  auto bytes = archive->LoadVideoClip("guide_add_room");
  auto cut = std::make_shared<const std::vector<uint8_t>>(bytes->begin(), bytes->begin() + bytes->size() / 2);
  EXPECT_EQ(engine::DecodeVideoClip(cut, "cut"), nullptr);
  EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace quill
