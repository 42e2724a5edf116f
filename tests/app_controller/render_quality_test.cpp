// Render quality levels and the frame-rate monitor on injected frame times (exact in binary, so a
// window ends on the frame it should).
#include "app_controller/controller_fixture.h"
#include "engine/scene/quality.h"

namespace quill::testing {
namespace {

using L = RenderQualityLevel;
using engine::LightShadows;
using engine::RenderingPath;

// The tests feed frame times straight into MonitorFrame and read the outcome from two places:
// qualityEvents, filled by the level-changed action, and the analytics lines in `events`. A
// monitor window closes once about one second of frame time has been summed, so the frame count of
// a window is also its frame rate.
class RenderQualityTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Make(false);  // not started: no frame has reached the monitor yet
    controller->onRenderQualityChangedAction.Add([this](L level) { qualityEvents.push_back(level); });
    events->Clear();
  }
  // rfind with position 0 is a prefix test. The lines are copied, so a result stays usable after
  // events->Clear().
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto& a : events->analytics())
      if (a.rfind("3D_Dashboard|performance_fluency|", 0) == 0) out.push_back(a);
    return out;
  }
  // `windows` windows of `framesPerWindow` equal frames (a power of two, so the sums are exact).
  void Windows(int windows, int framesPerWindow) {
    for (int i = 0; i < windows * framesPerWindow; ++i) controller->MonitorFrame(1.0f / static_cast<float>(framesPerWindow));
  }
  static bool Has(const std::string& report, const std::string& part) { return report.find(part) != std::string::npos; }

  std::vector<L> qualityEvents;
};

TEST_F(RenderQualityTest, LevelTable) {
  AppController& c = *controller;
  engine::Camera& cam = *c.camera3D();
  engine::Light& sun = *c.DirectionalLight;
  struct Row {
    L level;
    int engineIndex, rate;
    RenderingPath path;
    LightShadows shadows;
  };
  // In an order where every row changes the level.
  const Row rows[] = {
      {L::High, 3, 45, RenderingPath::Forward, LightShadows::Hard},
      {L::VeryHigh, 4, 45, RenderingPath::Forward, LightShadows::Soft},
      {L::VeryLow, 0, 30, RenderingPath::VertexLit, LightShadows::None},
      {L::Low, 1, 45, RenderingPath::VertexLit, LightShadows::None},
      {L::Medium, 2, 30, RenderingPath::Forward, LightShadows::Hard},
      {L::VeryLow_ios, 5, 30, RenderingPath::VertexLit, LightShadows::None},
      {L::VeryHigh_ios, 6, 45, RenderingPath::Forward, LightShadows::Soft},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.level));
    qualityEvents.clear();
    c.SetRenderQuality(r.level, false);
    EXPECT_EQ(c.QualityLevel(), r.level);
    EXPECT_EQ(scene.quality.level, r.engineIndex);
    EXPECT_EQ(scene.quality.targetFrameRate, r.rate);
    EXPECT_EQ(c.targetFrameRate(), r.rate);
    EXPECT_EQ(cam.renderingPath, r.path);
    EXPECT_EQ(sun.shadows, r.shadows);
    EXPECT_EQ(qualityEvents, std::vector<L>{r.level});
  }
  {
    SCOPED_TRACE("a level with no preset: stored and raised, nothing of the table, the engine keeps its preset");
    qualityEvents.clear();
    const L bad = static_cast<L>(9);
    c.SetRenderQuality(bad, false);
    EXPECT_EQ(c.QualityLevel(), bad);
    // 6, 45, Forward and Soft are what the VeryHigh_ios row left, so these checks show that an
    // unknown level overwrites nothing but the controller's own level.
    EXPECT_EQ(scene.quality.level, 6);
    EXPECT_EQ(scene.quality.targetFrameRate, 45);
    EXPECT_EQ(cam.renderingPath, RenderingPath::Forward);
    EXPECT_EQ(sun.shadows, LightShadows::Soft);
    EXPECT_EQ(qualityEvents, std::vector<L>{bad});
    // Valid indexes run from 0 to kQualityPresetCount - 1. Both neighbours of that range are
    // refused with false and the level stays 6.
    EXPECT_FALSE(engine::SetQualityLevel(scene, -1));
    EXPECT_FALSE(engine::SetQualityLevel(scene, engine::kQualityPresetCount));
    EXPECT_EQ(scene.quality.level, 6);
  }
}

TEST_F(RenderQualityTest, SameLevelOnlyStoresTheRecommendationAndTheTwinsCompareAsTheirBase) {
  AppController& c = *controller;
  ASSERT_EQ(scene.quality.level, 2);
  c.SetRenderQuality(L::Medium, true);
  EXPECT_EQ(c.RecommendQualityLevel(), L::Medium);
  EXPECT_TRUE(events->Contains("SetRenderQuality, cur:2, new:2"));
  EXPECT_TRUE(qualityEvents.empty());
  EXPECT_EQ(c.targetFrameRate(), 30);  // the engine's 45 is not taken over without a change
  c.SetRenderQuality(L::Low, true);
  EXPECT_EQ(c.RecommendQualityLevel(), L::Low);

  c.SetRenderQuality(L::VeryLow_ios, false);
  qualityEvents.clear();
  c.SetRenderQuality(L::VeryLow, false);  // index 5 counts as 0: no change
  EXPECT_TRUE(qualityEvents.empty());
  EXPECT_EQ(c.QualityLevel(), L::VeryLow_ios);
  // Only the current level is folded to its base index; the requested one is compared as it is.
  // Current 5 becomes 0 and requested 5 stays 5, so VeryLow_ios differs from itself and raises its
  // event again.
  c.SetRenderQuality(L::VeryLow_ios, false);  // 0 against 5: applied again
  EXPECT_EQ(qualityEvents, std::vector<L>{L::VeryLow_ios});
  EXPECT_TRUE(events->Contains("SetRenderQuality, cur:0, new:5"));
}

TEST_F(RenderQualityTest, SteadySlowFramesReportEachWindowThenBreakOnceThenSilence) {
  // A frame lasts 0.0625 s, under the 0.0667 s of two periods at 30, so none is critical. The
  // slight count is the shortfall left over: 30 - 16 - 0 = 14.
  Windows(30, 16);  // target 30, 16 frames a second, none above two frame periods
  auto reports = Reports();
  ASSERT_EQ(reports.size(), 30u);
  for (int i = 0; i < 29; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Has(reports[i], R"("real_frame": 16, "slight_stuck": 14, "critical_stuck": 0, "force_break": false)")) << reports[i];
  }
  EXPECT_TRUE(Has(reports[29], R"("force_break": true)")) << reports[29];
  EXPECT_EQ(reports[0], R"(3D_Dashboard|performance_fluency|{"quality": medium, "page": "edit_floor", "light_num": 0, )"
                        R"("target_frame": 30, "real_frame": 16, "slight_stuck": 14, "critical_stuck": 0, "force_break": false})");
  Windows(40, 16);
  EXPECT_EQ(Reports().size(), 30u);
}

TEST_F(RenderQualityTest, APeriodUnderSeventyPercentSlowStartsAgain) {
  Windows(20, 16);
  // 32 frames meet the target of 30, so these windows count towards the period but send no report.
  // 20 of 30 is 67 %, under the 70 % a break needs.
  Windows(10, 32);  // the 30th window ends the period: 20 slow of 30 is no break
  EXPECT_EQ(Reports().size(), 20u);
  // These 25 belong to a new period that has not reached its 30th window, so no decision is due
  // and the total is 20 + 25 = 45.
  Windows(25, 16);
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 45u);
  for (const auto& r : reports) EXPECT_TRUE(Has(r, R"("force_break": false)")) << r;
}

TEST_F(RenderQualityTest, CriticalFramesTargetChangesAndAMonitorSwitchedOff) {
  AppController& c = *controller;
  {
    SCOPED_TRACE("a 0.1 s frame at target 30 is critical");
    // 0.1 s is more than 0.0667 s. Fifteen more frames bring the sum to 0.1 + 15 * 0.0625 = 1.0375
    // s and close the window with 16 frames, giving 30 - 16 - 1 = 13 slight. The 16th frame of
    // Windows already belongs to the next window.
    c.MonitorFrame(0.1f);
    Windows(1, 16);  // the window ends within these
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(Has(reports[0], R"("real_frame": 16, "slight_stuck": 13, "critical_stuck": 1)")) << reports[0];
  }
  {
    SCOPED_TRACE("High: the next report has target 45");
    events->Clear();
    c.SetRenderQuality(L::High, false);
    for (int i = 0; i < 15; ++i) c.MonitorFrame(1.0f / 16);  // ends the window the last frame started
    const auto reports = Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(Has(reports.back(), R"("quality": high)")) << reports.back();
    // The frame left over from before was judged at target 30 and is not critical; the 15 after
    // the change are, since two periods at 45 are 0.0444 s. So 45 - 16 - 15 = 14.
    EXPECT_TRUE(Has(reports.back(), R"("target_frame": 45, "real_frame": 16, "slight_stuck": 14, "critical_stuck": 15)"))
        << reports.back();  // a 1/16 s frame is more than two periods at 45
  }
  {
    SCOPED_TRACE("a target below 1 switches the monitor off");
    const size_t before = Reports().size();
    // Level 8 has no preset, so changing to it leaves the engine's rate alone and the controller
    // takes over the 0 written here. A preset level would put its own rate back.
    scene.quality.targetFrameRate = 0;
    c.SetRenderQuality(static_cast<L>(8), false);
    EXPECT_EQ(c.targetFrameRate(), 0);
    Windows(5, 4);
    EXPECT_EQ(Reports().size(), before);
  }
}

TEST_F(RenderQualityTest, TheMonitorRunsAfterEveryFrame) {
  // Goes through the scene's frame loop instead of calling MonitorFrame. Sixteen steps of 1/16 s
  // fill exactly one window, so the starting frame has to be counted as well.
  for (int i = 0; i < 16; ++i) scene.Step(1.0f / 16);  // the first frame starts the controller
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(Has(reports[0], R"("real_frame": 16)")) << reports[0];
}

TEST_F(RenderQualityTest, PageNamePerModeAndTarget) {
  AppController& c = *controller;
  using M = BuildingPreviewMode;
  using T = EditTarget;
  struct Row {
    M mode;
    T target;
    const char* page;
  };
  // The target picks the name in the 2D and 3D previews; the interactive row expects "main"
  // although the target is Decoration.
  for (const Row& r : {Row{M::Preview2D, T::Floor, "edit_floor"}, Row{M::Preview2D, T::Decoration, "edit_decoration"},
                       Row{M::Preview2D, T::Device, "edit_device"}, Row{M::Preview3D, T::Floor, "preview_floor"},
                       Row{M::Preview3D, T::Decoration, "preview_decoration"}, Row{M::Preview3D, T::Device, "preview_device"},
                       Row{M::Preview3DInteractable, T::Decoration, "main"}}) {
    SCOPED_TRACE(r.page);
    c.SwitchToPreviewMode(r.mode);
    c.SwitchToEditTarget(r.target);
    EXPECT_EQ(c.PerformancePageName(), r.page);
  }
  events->Clear();
  c.ReportPerformanceFluency(false);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(Has(Reports()[0], R"("page": "main")"));
}

}  // namespace
}  // namespace quill::testing
