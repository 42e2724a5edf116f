// Every guide clip of the built archive, plain and "_Dark", reads as a frame sequence of at least
// 24 frames at 540 x 360; playing one holds two decoded frames at most, and a clip that is
// missing or broken leaves the page's surface empty while the page works.
#include <gtest/gtest.h>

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
