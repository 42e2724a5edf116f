// The frame-rate text, the test filter buttons and the test panel's zoom slider mapping.
#include "app_controller/controller_fixture.h"
#include "app_controller/debug_panels.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"

namespace quill::testing {
namespace {

TEST(FPSDisplayTest, CalculatingThenColouredByRate) {
  struct Case {
    float dt;
    std::string text;
  } cases[] = {
      {0.02f, "<color=#81C784><b>FPS: 50</b> (20.0 ms)</color>"},
      {0.04f, "<color=#FFB74D><b>FPS: 25</b> (40.0 ms)</color>"},
      {0.1f, "<color=#E57373><b>FPS: 10</b> (100.0 ms)</color>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    FPSDisplay fps;
    fps.deltaTime = c.dt;  // settled: a steady frame time
    int64_t frame = 0;
    while (fps.elapsedTime + c.dt <= 1) {
      fps.Tick(c.dt, ++frame);
      EXPECT_EQ(fps.shownText(), FPSDisplay::wait);
    }
    while (fps.shownText() == FPSDisplay::wait) fps.Tick(c.dt, ++frame);
    EXPECT_EQ(frame % fps.FrameUpdate, 0);
    EXPECT_EQ(fps.shownText(), c.text);
    const std::string shown = fps.shownText();
    fps.Tick(c.dt * 3, ++frame);  // not a multiple of FrameUpdate: the text stays
    EXPECT_EQ(fps.shownText(), shown);
  }
}

class DebugPanelsTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    Make();
  }
};

TEST_F(DebugPanelsTest, FilterPressedTwiceFiltersThenShowsAllAndABadIndexColoursNothing) {
  auto& filter = scene.CreateObject("TestFilter").AddComponent<TestFilter>();
  for (int i = 0; i < 6; ++i)
    filter.btnList.emplace_back(&scene.CreateObject("Label" + std::to_string(i)).AddComponent<engine::Text>());
  const engine::Color black{0, 0, 0, 1}, red{1, 0, 0, 1};
  filter.Filter(1);  // Light
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(filter.curType, BatchControlType::Light);
  EXPECT_EQ(filter.btnList[1]->color(), red);
  ASSERT_TRUE(controller->currrentDeviceFilter);
  EXPECT_EQ(controller->currrentDeviceFilter->batchControlType, BatchControlType::Light);
  filter.Filter(1);
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(filter.curType, BatchControlType::Unkonw);
  EXPECT_EQ(filter.btnList[1]->color(), black);
  EXPECT_FALSE(controller->currrentDeviceFilter);

  filter.Filter(4);
  filter.Filter(9);  // no such label: no group, so all devices show; nothing is coloured
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(filter.curType, BatchControlType::Unkonw);
  for (const auto& label : filter.btnList) EXPECT_EQ(label->color(), black);
  EXPECT_TRUE(events->Contains("TestFilter: no button label 9"));
  filter.Filter(9);  // nothing filtered and no group: shows all again
  EXPECT_EQ(filter.curType, BatchControlType::Unkonw);
}

TEST(TestMainTest, SliderMappingTable) {
  TestMain panel;
  panel.floor2DScaleMin = 0.25f;
  panel.floor2DScaleMax = 4;
  const std::pair<float, float> table[] = {{-1, 0.25f}, {-0.5f, 0.625f}, {0, 1}, {0.5f, 2.5f}, {1, 4}};
  for (const auto& [sliderValue, zoom] : table) {
    EXPECT_FLOAT_EQ(panel.SliderValueToFloor2DScale(sliderValue), zoom) << sliderValue;
    EXPECT_FLOAT_EQ(panel.Floor2DScaleToSliderValue(zoom), sliderValue) << zoom;
  }
  // A limit of exactly 1 leaves that side without range: it maps to the middle, not to infinity.
  panel.floor2DScaleMin = 1;
  panel.floor2DScaleMax = 1;
  EXPECT_EQ(panel.Floor2DScaleToSliderValue(0.5f), 0);
  EXPECT_EQ(panel.Floor2DScaleToSliderValue(2), 0);
  EXPECT_EQ(panel.SliderValueToFloor2DScale(-1), 1);
}

}  // namespace
}  // namespace quill::testing

namespace quill::testing {
namespace {

// The panel on a live controller: its slider maps through the controller's own zoom limits (the
// smallest zoom follows the screen), "init" and "fit" reset the zoom, the size button toggles the
// floor plane.
TEST_F(ControllerTest, TestMainAdjustViewAndSizePanel) {
  AppController& c = Make();
  c.SetFloor2DScaleMin(0.5f);
  engine::SceneObject& panelObject = scene.CreateObject("TestMain");
  panelObject.SetActive(false);
  auto& panel = panelObject.AddComponent<TestMain>();
  auto button = [&](const char* name) { return engine::Ref<engine::Button>(&scene.CreateObject(name, &panelObject).AddComponent<engine::Button>()); };
  panel.adjustViewMenu = engine::Ref<engine::SceneObject>(&scene.CreateObject("AdjustViewMenu", &panelObject));
  panel.adjustToInitButton = button("adjustToInitButton");
  panel.adjustToFitButton = button("adjustToFitButton");
  panel.SizePanelBtn = button("SizePanelBtn");
  panel.slider = engine::Ref<engine::Slider>(&scene.CreateObject("slider", &panelObject).AddComponent<engine::Slider>());
  engine::SceneObject& plane = scene.CreateObject("floorPanel");
  plane.SetActive(false);
  panel.floorPanel = &plane;
  panelObject.SetActive(true);

  EXPECT_FLOAT_EQ(panel.Floor2DScaleMinRation(), 0.5f);  // the live limit, not the default 0.25
  panel.slider->SetValue(-1);
  EXPECT_FLOAT_EQ(c.floor2DScale(), 0.5f);
  panel.slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(c.floor2DScale(), 2.5f);
  c.SetFloor2DScale(1.5f);  // the zoom event moves the slider
  EXPECT_FLOAT_EQ(panel.slider->value(), 0.5f / 3);
  panel.adjustToInitButton->Press();
  EXPECT_FLOAT_EQ(c.floor2DScale(), 1);
  c.SetFloor2DScale(3);
  panel.adjustToFitButton->Press();  // no floor to fit: the zoom stays, nothing breaks
  EXPECT_FLOAT_EQ(c.floor2DScale(), 3);
  panel.SizePanelBtn->Press();
  EXPECT_TRUE(plane.activeSelf());
  panel.SizePanelBtn->Press();
  EXPECT_FALSE(plane.activeSelf());
}

}  // namespace
}  // namespace quill::testing
