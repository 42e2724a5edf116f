// The module scene's editing and saved-home journeys (desktop.ModuleEditingJourney and
// desktop.ModuleUnreadableHomeJourney write the shots): the merge suggestion shows over the plan
// and Merge redraws the room; a save the host refuses shows its failure toast; a saved home that
// could not be read is announced by the alert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "journey_shot.h"

namespace {

using quill::testing::Shot;

float Luma(const unsigned char* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

Shot Edit(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_MODULE_EDIT_SHOTS", name); }
Shot Unreadable(const std::string& name) { return quill::testing::LoadJourneyShot("QUILL_MODULE_UNREADABLE_SHOTS", name); }

// The share of pixels in the box (fractions of the width and height, from the top left) whose
// brightness differs by more than 40 between the two shots.
double ChangedShare(const Shot& a, const Shot& b, float x0, float y0, float x1, float y1) {
  int changed = 0, total = 0;
  for (int y = static_cast<int>(a.height * y0); y < static_cast<int>(a.height * y1); y += 2)
    for (int x = static_cast<int>(a.width * x0); x < static_cast<int>(a.width * x1); x += 2, ++total)
      if (std::fabs(Luma(a.at(x, y)) - Luma(b.at(x, y))) > 40) ++changed;
  return total ? static_cast<double>(changed) / total : 0;
}

// The same over an image box.
double ChangedShare(const Shot& a, const Shot& b, quill::testing::Box box) {
  return ChangedShare(a, b, static_cast<float>(box.x0) / a.width, static_cast<float>(box.y0) / a.height,
                      static_cast<float>(box.x1) / a.width, static_cast<float>(box.y1) / a.height);
}

bool SameSize(const Shot& a, const Shot& b) { return a.pixels && b.pixels && a.width == b.width && a.height == b.height; }

// The suggestion appears once the wall between collapses, and goes with Merge, which redraws the
// room; undo brings the drawing of before the merge back. Measured over the living room (x 0 to
// 7 m, z 0 to 6 m) and a metre round it, where the start shot's plan map puts it.
TEST(ModuleEditingShots, MergeSuggestionShowsAndMergeRedrawsTheRoom) {
  const Shot start = Edit("merge-start.png"), suggested = Edit("merge-suggested.png"), merged = Edit("merged.png"),
             undone = Edit("merge-undone.png");
  ASSERT_TRUE(SameSize(start, suggested) && SameSize(start, merged) && SameSize(start, undone))
      << "run desktop.ModuleEditingJourney first";
  const quill::testing::PlanMap map = quill::testing::LoadPlanMap("QUILL_MODULE_EDIT_SHOTS", "merge-start");
  ASSERT_TRUE(map.ok) << "no plan map beside merge-start.png";
  const quill::testing::Box room = map.Of(-1, -1, 8, 7, start.width, start.height);
  EXPECT_GT(ChangedShare(start, suggested, room), 0.01) << "no suggestion, no moved wall";
  EXPECT_GT(ChangedShare(suggested, merged, room), 0.0025) << "Merge changed nothing on screen";
  EXPECT_GT(ChangedShare(merged, undone, room), 0.0025) << "undo changed nothing on screen";
}

// The refused save's failure toast: a card in the middle of the screen the shot before the save
// does not have, with the failure's red mark (not the loading toast still waiting).
TEST(ModuleEditingShots, RefusedSaveShowsTheFailureToast) {
  const Shot before = Edit("save-failed-base.png"), failed = Edit("save-failed.png");
  ASSERT_TRUE(SameSize(before, failed)) << "run desktop.ModuleEditingJourney first";
  EXPECT_GT(ChangedShare(before, failed, 0.33f, 0.4f, 0.67f, 0.6f), 0.1);
  int red = 0;
  for (int y = failed.height * 2 / 5; y < failed.height * 3 / 5; ++y)
    for (int x = failed.width / 3; x < failed.width * 2 / 3; ++x) {
      const unsigned char* p = failed.at(x, y);
      red += p[0] > 180 && p[1] < 110 && p[2] < 110;
    }
  EXPECT_GT(MiddleMarkPixels(failed), MiddleMarkPixels(before) + failed.width / 10);
  EXPECT_GT(red, failed.width / 10) << "no failure mark";
}

// The alert that tells of the kept copy covers the middle of the screen until its button closes it.
TEST(ModuleEditingShots, UnreadableHomeIsAnnouncedByTheAlert) {
  const Shot alert = Unreadable("kept-aside.png"), closed = Unreadable("kept-aside-closed.png");
  ASSERT_TRUE(SameSize(alert, closed)) << "run desktop.ModuleUnreadableHomeJourney first";
  EXPECT_GT(ChangedShare(alert, closed, 0.2f, 0.4f, 0.8f, 0.6f), 0.1);
}

}  // namespace
