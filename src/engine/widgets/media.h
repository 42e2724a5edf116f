// Timed widgets: the text toast, the frame animation on an image and the video surface.
//
// All run on the scene's frame time (Update), so tests step them with Scene::Step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/events.h"
#include "engine/scene/ref.h"
#include "engine/scene/texture.h"
#include "engine/widgets/graphic.h"

namespace engine {

class Archive;

// Shows a text for a while, then hides its object. Put it on the toast's root object; `label` is
// the text inside it.
class TextToast : public Component {
 public:
  Ref<Text> label;
  // Shows `text` in `color` for `seconds` (at least one frame) at `anchoredPosition` of the
  // toast's rectangle; a toast already showing is replaced.
  void Show(std::string text, float seconds, Color color, Vector2 anchoredPosition);
  // Hides it now (nothing when hidden).
  void Dismiss();
  bool isShowing() const { return showing_; }
  Event<> onDismissed;

 protected:
  void Update() override;

 private:
  bool showing_ = false;
  float remaining_ = 0;
};

// Cycles an image through sprites: the spinner. Disabling it stops the cycling where it is.
class ImageAnimator : public Component {
 public:
  // The image animated; null: the image on the same object.
  Ref<Image> image;
  std::vector<std::shared_ptr<Sprite>> frames;
  float framesPerSecond = 12;
  bool loop = true;
  int currentFrame() const { return frame_; }
  // Back to the first frame.
  void Restart();

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void ShowFrame();
  float time_ = 0;
  int frame_ = 0;
};

// A clip as a sequence of frames. A decoded clip keeps its frames encoded and decodes a frame
// when it is asked for, holding at most two decoded (the one shown and the next), so a page of
// a few seconds costs its encoded size, not tens of megabytes. A clip made in code may instead
// fill `frames` with ready sprites.
struct VideoClip {
  std::string name;
  float framesPerSecond = 25;
  std::vector<std::shared_ptr<Sprite>> frames;

  int frameCount() const { return encoded_.empty() ? static_cast<int>(frames.size()) : static_cast<int>(encoded_.size()); }
  float length() const { return framesPerSecond > 0 ? static_cast<float>(frameCount()) / framesPerSecond : 0; }
  // Frame `index` (decoded now when it is not held); null outside the clip or when it does not
  // decode (logged once per frame).
  std::shared_ptr<Sprite> Frame(int index) const;
  // Decodes `index` ahead, so showing it later costs nothing.
  void Prefetch(int index) const { (void)Frame(index); }
  // Frames held decoded now (at most two for an encoded clip).
  int decodedCount() const;
  // Encoded bytes the clip keeps.
  size_t encodedSize() const { return data_ ? data_->size() : 0; }

 private:
  friend std::shared_ptr<VideoClip> DecodeVideoClip(std::shared_ptr<const std::vector<uint8_t>>, std::string,
                                                    std::string*);
  struct Span {
    size_t offset, length;
  };
  std::shared_ptr<const std::vector<uint8_t>> data_;
  std::vector<Span> encoded_;
  struct Held {
    int index = -1;
    std::shared_ptr<Sprite> sprite;
  };
  mutable Held held_[2];
  mutable int lastUsed_ = 0;
  mutable std::vector<bool> failed_;
};

// Reads the archive's clip format, a frame sequence:
//   "QFRAMES <framesPerSecond> <frameCount>\n", then per frame "<byteLength>\n" and that many
//   bytes of PNG or JPEG.
// Null, with the reason in `error`, when the header does not parse, a frame is cut short, the
// first frame does not decode, or the count is not positive. Later frames decode when shown.
std::shared_ptr<VideoClip> DecodeVideoClip(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name,
                                           std::string* error = nullptr);
// The same over a copy of `bytes`.
std::shared_ptr<VideoClip> DecodeVideoClip(std::span<const uint8_t> bytes, std::string name, std::string* error = nullptr);

// Plays a clip onto an image. A clip that is missing or does not decode raises errorReceived
// (with the reason) instead of playing.
class VideoPlayer : public Component {
 public:
  Ref<Image> target;
  bool isLooping = false;
  // The clip played; null until set.
  std::shared_ptr<VideoClip> clip;
  // Sets the clip from the archive's bytes (decoded now; errorReceived on failure, then the
  // player has no clip).
  void SetClipBytes(std::span<const uint8_t> bytes, std::string name);
  void SetClipBytes(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name);
  // Sets the clip from the archive's "videoClip" entry `name`; a missing entry raises
  // errorReceived (the archive logs the miss) and leaves no clip.
  void SetClipFromArchive(Archive& archive, std::string_view name);

  // Starts from the beginning (or resumes when paused).
  void Play();
  void Pause();
  // Continues a paused clip; nothing otherwise.
  void Resume();
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  double time() const { return time_; }
  int frame() const { return frame_; }

  Event<const std::string&> errorReceived;
  Event<> loopPointReached;

 protected:
  void Update() override;

 private:
  void ShowFrame();
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  int frame_ = 0;
};

}  // namespace engine
