/*
 * Runs timed visuals from the scene's delta time: a toast that hides itself, a sprite animation
 * and a video player. DecodeVideoClip only indexes where each encoded frame lies in the shared
 * bytes, and VideoClip::Frame decodes a frame when asked and holds two at most. VideoPlayer turns
 * elapsed time into a frame index in Update, and ShowFrame puts that frame on the image and asks
 * for the next one ahead of time.
 */
#include "engine/widgets/media.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/assets/archive.h"
#include "engine/assets/texture_factory.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"

namespace engine {

// ---- Toast -------------------------------------------------------------------------------------

void TextToast::Show(std::string text, float seconds, Color color, Vector2 anchoredPosition) {
  // The label is optional; without one the toast still appears and times out. Calling this while a
  // toast is showing replaces it and restarts the time without invoking onDismissed.
  if (Text* t = label.get()) {
    t->SetText(std::move(text));
    t->SetColor(color);
  }
  UseRect(gameObject()).SetAnchoredPosition(anchoredPosition);
  gameObject().SetActive(true);
  showing_ = true;
  remaining_ = seconds;
}

void TextToast::Dismiss() {
  if (!showing_) return;
  // State is cleared before the event, so a handler may call Show again without it being undone,
  // and a second Dismiss does nothing.
  showing_ = false;
  gameObject().SetActive(false);
  onDismissed.Invoke();
}

void TextToast::Update() {
  if (!showing_) return;
  remaining_ -= scene().time().deltaTime;
  if (remaining_ <= 0) Dismiss();
}

// ---- Image animation ---------------------------------------------------------------------------

void ImageAnimator::Restart() {
  time_ = 0;
  frame_ = 0;
  // Update draws only when the index changes, so the first frame has to be shown here.
  ShowFrame();
}

void ImageAnimator::OnEnable() { ShowFrame(); }

void ImageAnimator::ShowFrame() {
  Image* img = image.get();
  if (!img) img = gameObject().GetComponent<Image>();
  // The range test covers an empty list and one that became shorter than the current index.
  if (img && frame_ >= 0 && frame_ < static_cast<int>(frames.size())) img->SetSprite(frames[static_cast<size_t>(frame_)]);
}

void ImageAnimator::Update() {
  if (frames.empty() || framesPerSecond <= 0) return;
  time_ += scene().time().deltaTime;
  const int count = static_cast<int>(frames.size());
  // The index comes from total time, so a slow tick skips frames instead of falling behind. At 10
  // frames per second, 0.95 s gives 9; with 4 frames that is 1 when looping and 3 when not.
  int next = static_cast<int>(std::floor(time_ * framesPerSecond));
  next = loop ? next % count : std::min(next, count - 1);
  if (next == frame_) return;
  frame_ = next;
  ShowFrame();
}

// ---- Video -------------------------------------------------------------------------------------

namespace {

// On success `pos` is just past the newline. Input that ends without a newline fails, and the
// length limit stops the scan early on binary data.
bool ReadLine(std::span<const uint8_t> bytes, size_t& pos, std::string& line) {
  line.clear();
  while (pos < bytes.size() && bytes[pos] != '\n') {
    if (line.size() > 64) return false;
    line += static_cast<char>(bytes[pos++]);
  }
  if (pos >= bytes.size()) return false;
  ++pos;
  return true;
}

// The whole text must be a number: an empty string or trailing characters such as "12x" fail.
template <class T>
bool Parse(std::string_view s, T& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

std::shared_ptr<VideoClip> DecodeVideoClip(std::shared_ptr<const std::vector<uint8_t>> data, std::string name,
                                           std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<VideoClip> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // The layout is a header line "QFRAMES <rate> <count>", then for each frame a line with its byte
  // length followed by that many bytes.
  if (!data) return fail("no bytes");
  const std::span<const uint8_t> bytes(*data);
  size_t pos = 0;
  std::string line;
  if (!ReadLine(bytes, pos, line) || line.rfind("QFRAMES ", 0) != 0) return fail("not a frame sequence");
  const std::string_view rest = std::string_view(line).substr(8);
  const size_t space = rest.find(' ');
  float fps = 0;
  int count = 0;
  // Writing the rate test as !(fps > 0) also rejects NaN.
  if (space == std::string_view::npos || !Parse(rest.substr(0, space), fps) || !Parse(rest.substr(space + 1), count) ||
      !(fps > 0) || count <= 0)
    return fail("bad frame sequence header");
  auto clip = std::make_shared<VideoClip>();
  clip->name = name;
  clip->framesPerSecond = fps;
  // A count larger than the bytes could hold is cut short below; reserve no more than that.
  clip->encoded_.reserve(std::min<size_t>(static_cast<size_t>(count), bytes.size() / 2 + 1));
  for (int i = 0; i < count; ++i) {
    size_t length = 0;
    // Comparing with the bytes left, rather than adding to `pos`, cannot overflow however large
    // the length is.
    if (!ReadLine(bytes, pos, line) || !Parse(line, length) || length > bytes.size() - pos)
      return fail("frame " + std::to_string(i) + " is cut short");
    clip->encoded_.push_back({pos, length});
    pos += length;
  }
  // The spans are offsets into this buffer, so the clip shares ownership of it.
  clip->data_ = std::move(data);
  // Has to be sized before the Frame call below, which indexes it.
  clip->failed_.assign(clip->encoded_.size(), false);
  if (!clip->Frame(0)) return fail("frame 0 does not decode");
  return clip;
}

std::shared_ptr<VideoClip> DecodeVideoClip(std::span<const uint8_t> bytes, std::string name, std::string* error) {
  // Copies the bytes, because the clip goes on reading them after the caller's span may be gone.
  return DecodeVideoClip(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), std::move(name), error);
}

std::shared_ptr<Sprite> VideoClip::Frame(int index) const {
  // A clip without encoded data serves its ready-made sprites instead.
  if (encoded_.empty()) return index >= 0 && index < static_cast<int>(frames.size()) ? frames[static_cast<size_t>(index)] : nullptr;
  if (index < 0 || index >= static_cast<int>(encoded_.size())) return nullptr;
  for (int slot = 0; slot < 2; ++slot)
    if (held_[slot].index == index) {
      lastUsed_ = slot;
      return held_[slot].sprite;
    }
  // A failed frame is remembered, so it is decoded and logged only once even when the clip loops.
  if (failed_[static_cast<size_t>(index)]) return nullptr;
  const Span& span = encoded_[static_cast<size_t>(index)];
  const std::string label = name + " frame " + std::to_string(index);
  auto texture = DecodeTexture(std::span<const uint8_t>(*data_).subspan(span.offset, span.length), label);
  if (!texture) {
    failed_[static_cast<size_t>(index)] = true;
    LogError("Video clip " + name + ": frame " + std::to_string(index) + " does not decode");
    return nullptr;
  }
  // The slot not used last makes room: the frame on screen stays held.
  const int slot = 1 - lastUsed_;
  // With frame 4 in one slot and 5 just decoded into the other, asking for 6 replaces 4.
  held_[slot] = {index, MakeSprite(std::move(texture), SpriteParams{}, label)};
  lastUsed_ = slot;
  return held_[slot].sprite;
}

int VideoClip::decodedCount() const {
  if (encoded_.empty()) return static_cast<int>(frames.size());
  return (held_[0].sprite ? 1 : 0) + (held_[1].sprite ? 1 : 0);
}

void VideoPlayer::SetClipBytes(std::span<const uint8_t> bytes, std::string name) {
  SetClipBytes(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), std::move(name));
}

void VideoPlayer::SetClipBytes(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string name) {
  // Stopping first makes the new clip start from the beginning instead of resuming a paused
  // position. If decoding fails, `clip` ends up null.
  Stop();
  std::string error;
  clip = DecodeVideoClip(std::move(bytes), name, &error);
  if (clip) return;
  LogError("Video clip " + name + ": " + error);
  errorReceived.Invoke(error);
}

void VideoPlayer::SetClipFromArchive(Archive& archive, std::string_view name) {
  const auto bytes = archive.LoadVideoClip(name);
  if (!bytes) {
    Stop();
    // Drops the previous clip too, so a later Play reports an error rather than showing old
    // content.
    clip = nullptr;
    errorReceived.Invoke("no video clip " + std::string(name));
    return;
  }
  SetClipBytes(bytes, std::string(name));
}

void VideoPlayer::Play() {
  // After Pause this continues from the same time; in any other state playback starts again at
  // frame 0.
  if (paused_) {
    Resume();
    return;
  }
  if (!clip || clip->frameCount() == 0) {
    const std::string why = "no clip to play";
    LogError("VideoPlayer on " + gameObject().name() + ": " + why);
    errorReceived.Invoke(why);
    return;
  }
  playing_ = true;
  paused_ = false;
  time_ = 0;
  frame_ = 0;
  ShowFrame();
}

// playing_ and paused_ are never both true; both false means stopped or finished.
void VideoPlayer::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

void VideoPlayer::Resume() {
  if (!paused_) return;
  paused_ = false;
  playing_ = true;
}

// Only the playback state is reset; the image keeps its last sprite.
void VideoPlayer::Stop() {
  playing_ = paused_ = false;
  time_ = 0;
  frame_ = 0;
}

void VideoPlayer::ShowFrame() {
  Image* img = target.get();
  if (!img) img = gameObject().GetComponent<Image>();
  if (!img || !clip) return;
  // A frame that does not decode leaves the one before on screen.
  if (auto sprite = clip->Frame(frame_)) img->SetSprite(std::move(sprite));
  // Requests the following frame early so its decoding doesn't fall on the tick that shows it; a
  // looping clip wraps to frame 0.
  if (frame_ + 1 < clip->frameCount()) clip->Prefetch(frame_ + 1);
  else if (isLooping) clip->Prefetch(0);
}

void VideoPlayer::Update() {
  if (!playing_ || !clip || clip->frameCount() == 0) return;
  time_ += scene().time().deltaTime;
  const int count = clip->frameCount();
  int next = static_cast<int>(std::floor(time_ * clip->framesPerSecond));
  if (next >= count) {
    loopPointReached.Invoke();
    if (!isLooping) {
      // Lands on the last frame even if a long tick jumped past it.
      frame_ = count - 1;
      ShowFrame();
      playing_ = false;
      return;
    }
    // Keeps the overshoot so loops don't drift: for 20 frames at 10 per second, 2.15 s becomes
    // 0.15 s and index 21 becomes 1.
    time_ = std::fmod(time_, static_cast<double>(clip->length()));
    next %= count;
  }
  if (next == frame_) return;
  frame_ = next;
  ShowFrame();
}

}  // namespace engine
