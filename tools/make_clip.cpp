// Packs screenshots into one guide clip in the archive's frame-sequence format:
//
//   quill_make_clip --out FILE --fps N [--crop X,Y,W,H] [--size WxH] [--dark] [--quality Q]
//                   [--mark X,Y,FROM,TO]... FRAME.png...
//
// Each PNG becomes one JPEG frame (quality Q, default 72). --crop keeps that rectangle of each
// screenshot (pixels from the top-left) and --size scales it to the frame's size by averaging the
// pixels each frame pixel covers (a screenshot of a phone screen cut to the part a guide shows).
// --dark swaps light and dark while keeping the hues (a dark twin made from light frames). --mark
// draws a soft round mark where the scripted finger touches (X, Y in screenshot pixels from the
// top-left, its size following the screenshot's scale) on frames FROM to TO.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

struct Mark {
  float x, y;
  int from, to;
};

// Lightness flipped, hue and saturation kept.
void Darken(unsigned char* p) {
  const float r = p[0] / 255.0f, g = p[1] / 255.0f, b = p[2] / 255.0f;
  const float mx = std::fmax(r, std::fmax(g, b)), mn = std::fmin(r, std::fmin(g, b));
  const float shift = 1.0f - (mx + mn);  // moves the lightness (mx + mn) / 2 to 1 - itself
  for (int c = 0; c < 3; ++c) {
    const float v = std::fmin(1.0f, std::fmax(0.0f, p[c] / 255.0f + shift));
    p[c] = static_cast<unsigned char>(std::lround(v * 255));
  }
}

void DrawMark(std::vector<unsigned char>& rgb, int w, int h, float cx, float cy, float kRadius) {
  constexpr float kAccent[3] = {0, 136, 227};
  for (int y = std::max(0, static_cast<int>(cy - kRadius - 2)); y < std::min(h, static_cast<int>(cy + kRadius + 2)); ++y)
    for (int x = std::max(0, static_cast<int>(cx - kRadius - 2)); x < std::min(w, static_cast<int>(cx + kRadius + 2)); ++x) {
      const float d = std::hypot(x - cx, y - cy);
      if (d > kRadius) continue;
      const float a = 0.45f * (1.0f - (d / kRadius) * (d / kRadius));  // soft edge
      unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(p[c] * (1 - a) + kAccent[c] * a);
    }
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The rectangle `crop` of `rgb` (w x h) scaled to out_w x out_h: each frame pixel is the mean of
// the screenshot pixels under it, so text stays smooth at any ratio.
std::vector<unsigned char> CropAndScale(const std::vector<unsigned char>& rgb, int w, Rect crop, int out_w, int out_h) {
  std::vector<unsigned char> out(static_cast<size_t>(out_w) * out_h * 3);
  const double sx = static_cast<double>(crop.w) / out_w, sy = static_cast<double>(crop.h) / out_h;
  for (int oy = 0; oy < out_h; ++oy)
    for (int ox = 0; ox < out_w; ++ox) {
      const double x0 = crop.x + ox * sx, x1 = x0 + sx, y0 = crop.y + oy * sy, y1 = y0 + sy;
      double sum[3] = {0, 0, 0}, area = 0;
      for (int y = static_cast<int>(y0); y < static_cast<int>(std::ceil(y1)); ++y) {
        const double wy = std::fmin(y + 1, y1) - std::fmax(y, y0);
        for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x) {
          const double wgt = wy * (std::fmin(x + 1, x1) - std::fmax(x, x0));
          const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
          for (int c = 0; c < 3; ++c) sum[c] += wgt * p[c];
          area += wgt;
        }
      }
      unsigned char* q = &out[(static_cast<size_t>(oy) * out_w + ox) * 3];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>(std::lround(sum[c] / area));
    }
  return out;
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

int Fail(const std::string& why) {
  std::cerr << "quill_make_clip: " << why << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  int fps = 12, quality = 72;
  bool dark = false;
  std::vector<Mark> marks;
  std::vector<std::string> frames;
  Rect crop;
  int out_w = 0, out_h = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) out = argv[++i];
    else if (a == "--fps" && i + 1 < argc) fps = std::atoi(argv[++i]);
    else if (a == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
    else if (a == "--dark") dark = true;
    else if (a == "--crop" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d,%d,%d", &crop.x, &crop.y, &crop.w, &crop.h) != 4 || crop.x < 0 || crop.y < 0 ||
          crop.w <= 0 || crop.h <= 0)
        return Fail("bad --crop");
    } else if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &out_w, &out_h) != 2 || out_w <= 0 || out_h <= 0) return Fail("bad --size");
    }
    else if (a == "--mark" && i + 1 < argc) {
      Mark m{};
      if (std::sscanf(argv[++i], "%f,%f,%d,%d", &m.x, &m.y, &m.from, &m.to) != 4) return Fail("bad --mark");
      marks.push_back(m);
    } else frames.push_back(a);
  }
  if (out.empty() || fps <= 0 || frames.empty())
    return Fail("usage: --out FILE --fps N [--crop X,Y,W,H] [--size WxH] [--dark] [--quality Q] [--mark X,Y,FROM,TO]... FRAME.png...");
  std::ostringstream clip;
  clip << "QFRAMES " << fps << " " << frames.size() << "\n";
  for (size_t f = 0; f < frames.size(); ++f) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(frames[f].c_str(), &w, &h, &n, 3);
    if (!pixels) return Fail("cannot read " + frames[f]);
    std::vector<unsigned char> rgb(pixels, pixels + static_cast<size_t>(w) * h * 3);
    stbi_image_free(pixels);
    Rect cut = crop.w > 0 ? crop : Rect{0, 0, w, h};
    if (cut.x + cut.w > w || cut.y + cut.h > h) return Fail("--crop reaches past " + frames[f]);
    const int fw = out_w > 0 ? out_w : cut.w, fh = out_h > 0 ? out_h : cut.h;
    // The mark is a finger's size on the frame, whatever the screenshot's scale.
    const float radius = 22.0f * static_cast<float>(cut.w) / fw;
    for (const Mark& m : marks)
      if (static_cast<int>(f) >= m.from && static_cast<int>(f) <= m.to) DrawMark(rgb, w, h, m.x, m.y, radius);
    if (cut.x != 0 || cut.y != 0 || cut.w != w || cut.h != h || fw != w || fh != h) {
      rgb = CropAndScale(rgb, w, cut, fw, fh);
      w = fw;
      h = fh;
    }
    if (dark)
      for (size_t p = 0; p < rgb.size(); p += 3) Darken(&rgb[p]);
    std::vector<unsigned char> jpeg;
    if (!stbi_write_jpg_to_func(AppendBytes, &jpeg, w, h, 3, rgb.data(), quality)) return Fail("cannot encode " + frames[f]);
    clip << jpeg.size() << "\n";
    clip.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  std::ofstream file(out, std::ios::binary);
  file << clip.str();
  if (!file) return Fail("cannot write " + out);
  return 0;
}
