// The style checks of the theme journeys on the module scene (desktop.ModuleThemeJourney writes
// the shots; its "stylemark" step writes beside each one a NAME.style note of what shows on top:
// texts with their colours, the card and arrow of the popup on top, the text toast's box, the
// pills, the plan's area). Every shot with a note is checked:
//   - body text reaches 4.5:1 against what is drawn behind it, large text (42 units and up) 3:1;
//   - the screen background is the theme's where nothing is drawn, the plan's is the theme's;
//   - the plan's lines and names reach 3:1 against the plan;
//   - a popup's arrow differs from its card by at most 2 levels per channel;
//   - a text toast's glyphs lie inside its box;
//   - a card's corners and a pill's ends are round at their radius.
// Not held to a ratio: disabled and unselected texts (drawn below 55% alpha, never marked) and the
// colours a Part fixes where they cannot reach 4.5:1 (see kFixedColours).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;
using Rgb = std::array<int, 3>;

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
};

struct TextMark {
  Box box;
  int size = 0;
  Rgb color{};
  int alpha = 255;
  std::string name;
};

struct Note {
  std::string shot;
  bool dark = false;
  float scale = 1;
  std::vector<TextMark> texts;
  std::vector<Box> pills;
  bool hasCard = false, hasToast = false, hasPlan = false;
  Box card, toast, plan;
  float cardRadius = 0;
  std::vector<std::pair<Box, int>> arrows;
};

std::vector<Note> ReadNotes() {
  std::vector<Note> notes;
  const char* folder = std::getenv("QUILL_MODULE_STYLE_SHOTS");
  if (!folder) return notes;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".style") continue;
    Note note;
    note.shot = entry.path().stem().string();
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      Box b;
      if (key == "dark") {
        int d = 0;
        words >> d;
        note.dark = d != 0;
      } else if (key == "scale") {
        words >> note.scale;
      } else if (key == "text") {
        TextMark t;
        words >> t.box.x0 >> t.box.y0 >> t.box.x1 >> t.box.y1 >> t.size >> t.color[0] >> t.color[1] >> t.color[2] >> t.alpha >> t.name;
        note.texts.push_back(t);
      } else if (key == "pill") {
        words >> b.x0 >> b.y0 >> b.x1 >> b.y1;
        note.pills.push_back(b);
      } else if (key == "card") {
        words >> note.card.x0 >> note.card.y0 >> note.card.x1 >> note.card.y1 >> note.cardRadius;
        note.hasCard = true;
      } else if (key == "arrow") {
        int edge = 0;
        words >> b.x0 >> b.y0 >> b.x1 >> b.y1 >> edge;
        note.arrows.push_back({b, edge});
      } else if (key == "toast") {
        words >> note.toast.x0 >> note.toast.y0 >> note.toast.x1 >> note.toast.y1;
        note.hasToast = true;
      } else if (key == "plan") {
        words >> note.plan.x0 >> note.plan.y0 >> note.plan.x1 >> note.plan.y1;
        note.hasPlan = true;
      }
    }
    notes.push_back(std::move(note));
  }
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.shot < b.shot; });
  return notes;
}

Shot Load(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_MODULE_STYLE_SHOTS", name + ".png"); }

// Screen points run from the bottom left, image rows from the top.
Rgb PixelAt(const Shot& shot, float x, float y) {
  const int ix = std::clamp(static_cast<int>(x), 0, shot.width - 1);
  const int iy = std::clamp(shot.height - 1 - static_cast<int>(y), 0, shot.height - 1);
  const unsigned char* p = shot.at(ix, iy);
  return {p[0], p[1], p[2]};
}

double Channel(int c) {
  const double v = c / 255.0;
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const Rgb& c) { return 0.2126 * Channel(c[0]) + 0.7152 * Channel(c[1]) + 0.0722 * Channel(c[2]); }
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
int Distance(const Rgb& a, const Rgb& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}
Rgb Over(const Rgb& top, int alpha, const Rgb& under) {
  Rgb out;
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int>(std::lround((top[i] * alpha + under[i] * (255 - alpha)) / 255.0));
  return out;
}
std::string Hex(const Rgb& c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", c[0], c[1], c[2]);
  return s;
}

// The most common colour of a box (colours within 6 levels count as one): what is behind a text.
Rgb CommonColour(const Shot& shot, const Box& box) {
  // Near colours are counted together; the answer is the most frequent exact colour of the most
  // frequent group (not whichever pixel of it came last: an edge's blend of the same group).
  std::map<Rgb, int> counts;
  std::map<Rgb, std::map<Rgb, int>> exact;
  const float step = std::max(1.0f, std::min(box.w(), box.h()) / 40);
  for (float y = box.y0 + 0.5f; y < box.y1; y += step)
    for (float x = box.x0 + 0.5f; x < box.x1; x += step) {
      const Rgb c = PixelAt(shot, x, y);
      const Rgb key{c[0] / 6, c[1] / 6, c[2] / 6};
      ++counts[key];
      ++exact[key][c];
    }
  if (counts.empty()) return {0, 0, 0};
  const auto most = [](const auto& a, const auto& b) { return a.second < b.second; };
  const auto best = std::max_element(counts.begin(), counts.end(), most);
  const auto& colours = exact[best->first];
  return std::max_element(colours.begin(), colours.end(), most)->first;
}

// The pixel of the box farthest from `background`.
// The colour in the box that stands out most against the background (by contrast ratio, so a
// saturated accent does not win over the dark lines).
Rgb StrongestColour(const Shot& shot, const Box& box, const Rgb& background) {
  Rgb best = background;
  double bestContrast = 0;
  for (float y = box.y0 + 0.5f; y < box.y1; y += 1)
    for (float x = box.x0 + 0.5f; x < box.x1; x += 1) {
      const Rgb c = PixelAt(shot, x, y);
      if (const double k = Contrast(c, background); k > bestContrast) bestContrast = k, best = c;
    }
  return best;
}

Box Clip(const Box& b, const Shot& shot) {
  return {std::max(0.0f, b.x0), std::max(0.0f, b.y0), std::min(static_cast<float>(shot.width), b.x1),
          std::min(static_cast<float>(shot.height), b.y1)};
}

// Colours a Part fixes that a ratio does not hold to 4.5:1: held to the large text's 3:1 instead.
struct FixedColour {
  const char* what;
  Rgb color;
};
const FixedColour kFixedColours[] = {
    {"the accent (mainTintColor) as a text colour: links, text buttons, chosen rows", {0x00, 0x88, 0xE3}},
    {"white on the accent fill (mainTintColor): primary buttons, the chosen floor, guide cards", {0xFF, 0xFF, 0xFF}},
    {"the loading toast's white-style text (kWhiteStyleColor)", {0xC9, 0xCC, 0xCB}},
    {"a destructive button's red on the host alert (1, 0, 0, 1)", {0xFF, 0x00, 0x00}},
};
const Rgb kAccent{0x00, 0x88, 0xE3};

bool HeldToLargeRatio(const TextMark& t, const Rgb& behind) {
  if (Distance(t.color, kFixedColours[0].color) <= 2) return true;
  if (Distance(t.color, kFixedColours[1].color) <= 2 && Distance(behind, kAccent) <= 24) return true;
  if (Distance(t.color, kFixedColours[2].color) <= 2) return true;
  if (Distance(t.color, kFixedColours[3].color) <= 2) return true;
  return false;
}

const std::vector<Note>& Notes() {
  static const std::vector<Note> notes = ReadNotes();
  return notes;
}

TEST(ModuleStyleShots, TheJourneyMarkedItsScreens) {
  if (!std::getenv("QUILL_MODULE_STYLE_SHOTS")) GTEST_SKIP() << "QUILL_MODULE_STYLE_SHOTS is not set";
  std::set<std::string> names;
  for (const Note& n : Notes()) names.insert(n.shot);
  // Every screen the journey visits; a missing one means the journey stopped short of it.
  for (const char* expected : {"dash3d", "dash2d", "quality", "editor", "floorlist", "addfloor", "robotlist",
                               "guidelist", "iconsize", "roommenu", "shape", "type", "namepanel", "guide", "wallmenu", "pick-furniture", "pick-opening", "preview",
                               "breakpoint", "panel-toast", "save-checking", "save-result", "leave-alert"})
    EXPECT_TRUE(names.count(expected)) << expected;
  for (const Note& n : Notes()) {
    const Shot shot = Load(n.shot);
    EXPECT_TRUE(shot.pixels) << n.shot << ".png";
  }
}

// Texts drawn over by something that is no UI graphic, which the mark cannot see: shot and name.
const std::set<std::pair<std::string, std::string>> kCoveredByThePlan = {
    // The pick menu's expand button sits under the plan's device icons on the device target.
    {"devices", "ExpandButton/Title"},
};

TEST(ModuleStyleShots, TextReadsAgainstWhatIsBehindIt) {
  for (const Note& n : Notes()) {
    const Shot shot = Load(n.shot);
    if (!shot.pixels) continue;
    for (const TextMark& t : n.texts) {
      if (kCoveredByThePlan.count({n.shot, t.name})) continue;
      const Box box = Clip(t.box, shot);
      if (box.w() < 2 || box.h() < 2) continue;
      const Rgb behind = CommonColour(shot, box);
      const Rgb ink = Over(t.color, t.alpha, behind);
      const double ratio = Contrast(ink, behind);
      const bool large = t.size >= 42;
      const double needed = large || HeldToLargeRatio(t, behind) ? 3.0 : 4.5;
      EXPECT_GE(ratio, needed) << n.shot << ": " << t.name << " " << Hex(ink) << " on " << Hex(behind) << " (size "
                               << t.size << ") at " << box.x0 << "," << box.y0;
    }
  }
}

TEST(ModuleStyleShots, ScreenAndPlanBackgroundsAreTheThemes) {
  // Where nothing of the module draws on the dashboard: beside the house, inside the alarm bands.
  const struct {
    const char* shot;
    float fx, fy;
  } probes[] = {{"dash3d", 0.9f, 0.62f}, {"dash3d", 0.6f, 0.9f}, {"dash2d", 0.6f, 0.9f}};
  for (const auto& p : probes) {
    for (const Note& n : Notes()) {
      if (n.shot != p.shot) continue;
      const Shot shot = Load(n.shot);
      if (!shot.pixels) continue;
      const Rgb c = PixelAt(shot, p.fx * shot.width, p.fy * shot.height);
      const Rgb want = n.dark ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
      EXPECT_LE(Distance(c, want), 3) << n.shot << " at " << p.fx << "," << p.fy << ": " << Hex(c);
    }
  }
  for (const Note& n : Notes()) {
    if (!n.hasPlan) continue;
    const Shot shot = Load(n.shot);
    if (!shot.pixels) continue;
    const Box area = Clip(n.plan, shot);
    // The plan's background (the edit grid's background plane) and its lines and names on it.
    const Rgb plan = CommonColour(shot, area);
    // The background plane's colour, or the edit grid's background drawn over it.
    const Rgb plane = n.dark ? Rgb{0x00, 0x00, 0x00} : Rgb{0xE6, 0xE6, 0xE6};
    const Rgb grid = n.dark ? Rgb{0x30, 0x30, 0x33} : Rgb{0xF2, 0xF2, 0xF2};
    EXPECT_LE(std::min(Distance(plan, plane), Distance(plan, grid)), 12) << n.shot << ": plan background " << Hex(plan);
    const Rgb ink = StrongestColour(shot, area, plan);
    EXPECT_GE(Contrast(ink, plan), 3.0) << n.shot << ": plan lines " << Hex(ink) << " on " << Hex(plan);
  }
}

TEST(ModuleStyleShots, ArrowsMatchTheirCards) {
  for (const Note& n : Notes()) {
    if (!n.hasCard || n.arrows.empty()) continue;
    const Shot shot = Load(n.shot);
    if (!shot.pixels) continue;
    const Rgb card = CommonColour(shot, Clip(n.card, shot));
    for (const auto& [arrow, edge] : n.arrows) {
      // A point inside the triangle near its base, which meets the card: Left 0, Right 1, Top 2, Bottom 3.
      float x = (arrow.x0 + arrow.x1) / 2, y = (arrow.y0 + arrow.y1) / 2;
      if (edge == 2) y = arrow.y0 + 0.3f * arrow.h();
      if (edge == 3) y = arrow.y1 - 0.3f * arrow.h();
      if (edge == 0) x = arrow.x1 - 0.3f * arrow.w();
      if (edge == 1) x = arrow.x0 + 0.3f * arrow.w();
      const Rgb a = PixelAt(shot, x, y);
      EXPECT_LE(Distance(a, card), 2) << n.shot << ": arrow " << Hex(a) << ", card " << Hex(card);
    }
  }
}

TEST(ModuleStyleShots, ToastTextStaysInsideItsBox) {
  int toasts = 0;
  for (const Note& n : Notes()) {
    if (!n.hasToast) continue;
    const Shot shot = Load(n.shot);
    if (!shot.pixels) continue;
    ++toasts;
    const Box box = Clip(n.toast, shot);
    const Rgb fill = CommonColour(shot, box);
    // Rows of the box holding glyph pixels (far from the box's fill), kept off its rounded ends
    // and off its own edge rows, which blend into the card behind where the box's edge falls
    // between pixels (a screen of a fractional scale).
    float top = -1, bottom = 1e9f;
    for (float y = box.y0 + 2.5f; y < box.y1 - 2; y += 1)
      for (float x = box.x0 + 40 * n.scale; x < box.x1 - 40 * n.scale; x += 1)
        if (Distance(PixelAt(shot, x, y), fill) > 96) {
          top = std::max(top, y);
          bottom = std::min(bottom, y);
        }
    ASSERT_GE(top, 0) << n.shot << ": no glyphs in the toast's box";
    EXPECT_GE(top - bottom, 16 * n.scale) << n.shot << ": the line shows only in part";
    EXPECT_LE(top, box.y1 - 8 * n.scale) << n.shot << ": glyphs reach the box's top edge (cut)";
    EXPECT_GE(bottom, box.y0 + 8 * n.scale) << n.shot << ": glyphs reach the box's bottom edge (cut)";
  }
  if (std::getenv("QUILL_MODULE_STYLE_SHOTS")) EXPECT_GT(toasts, 0);
}

// The corner at (cx, cy) pointing along (dx, dy) into the shape, of radius r: round means a point one
// pixel in from the edge, 0.4 r from the corner, lies outside (a chamfer of a third of r would take
// it), while a point 0.4 r in along the diagonal lies inside (the arc crosses it at 0.29 r).
void ExpectRoundCorner(const Shot& shot, const std::string& what, float cx, float cy, float dx, float dy, float r,
                       const Rgb& inside) {
  const Rgb onEdge = PixelAt(shot, cx + dx * 1.0f, cy + dy * 0.4f * r);
  const Rgb diagonal = PixelAt(shot, cx + dx * 0.4f * r, cy + dy * 0.4f * r);
  // What lies behind the card, just beyond its corner: the common colour of a few pixels there, so
  // a grid line crossing the spot does not stand for the background.
  const float ox = cx - dx * 5.0f, oy = cy - dy * 5.0f;
  const Rgb outside = CommonColour(shot, Clip(Box{ox - 3, oy - 3, ox + 4, oy + 4}, shot));
  EXPECT_LE(Distance(diagonal, inside), 10) << what << ": inside the arc " << Hex(diagonal) << " vs " << Hex(inside);
  // A card barely apart from what is behind it (a dark card on the dark grid) shows no corner either way.
  if (Distance(outside, inside) < 24) return;
  EXPECT_GT(Distance(onEdge, inside), 10) << what << ": the corner is cut short of its radius " << r;
}

TEST(ModuleStyleShots, CardCornersAndPillEndsAreRound) {
  for (const Note& n : Notes()) {
    const Shot shot = Load(n.shot);
    if (!shot.pixels) continue;
    if (n.hasCard && n.cardRadius >= 8) {
      const Box b = n.card;
      const float r = n.cardRadius;
      // The surface just inside the top edge, past the arc (rows and fields keep off the edge).
      const Rgb inside = PixelAt(shot, b.x0 + 1.5f * r, b.y1 - 3);
      // Only a card that stands out from what is around it shows its corners.
      if (Distance(PixelAt(shot, b.x0 - 3, b.y1 + 3), inside) > 10 && b.x0 >= 3 && b.y1 + 3 < shot.height)
        ExpectRoundCorner(shot, n.shot + " card top left", b.x0, b.y1, 1, -1, r, inside);
      if (Distance(PixelAt(shot, b.x1 + 3, b.y1 + 3), inside) > 10 && b.x1 + 3 < shot.width && b.y1 + 3 < shot.height)
        ExpectRoundCorner(shot, n.shot + " card top right", b.x1, b.y1, -1, -1, r, inside);
    }
    for (const Box& p : n.pills) {
      const float r = p.h() / 2;
      const Rgb inside = PixelAt(shot, p.x0 + r, (p.y0 + p.y1) / 2);
      if (Distance(PixelAt(shot, p.x0 - 3, p.y0 - 3), inside) <= 10) continue;  // a pill the colour of its surroundings
      if (Distance(PixelAt(shot, p.x0 + r, p.y1 - 2), inside) > 10) continue;   // something drawn over it
      ExpectRoundCorner(shot, n.shot + " pill at " + std::to_string(static_cast<int>(p.x0)) + "," +
                                  std::to_string(static_cast<int>(p.y0)),
                        p.x0, p.y0, 1, 1, r, inside);
    }
  }
}

}  // namespace
