// The tuning panel of the robot map parser.
#include <gtest/gtest.h>

#include "engine/assets/template_registry.h"
#include "engine/widgets/widgets_fixture.h"
#include "robot_import/robot_bit_map_parser.h"
#include "robot_import/test_robot_map_parser.h"

namespace quill::testing {
namespace {

using Parser = RobotBitMapParser;

// Each test gets a panel built from the registered template under the fixture's canvas. The tuning
// is static state of the parser and outlives a test, so it is reset before the build and again in
// the destructor; otherwise values applied by one test would show up in the next.
class TuningPanel : public engine::testing_widgets::WidgetsTest {
 protected:
  TuningPanel() {
    Parser::ResetTuning();
    RegisterRobotImportTemplates(registry);
    root = (*registry.Find(kDebugPanelRobotTemplate))(scene, &canvasObject);
    panel = root->GetComponent<TestRobotMapParser>();
    Frame();
  }
  ~TuningPanel() override { Parser::ResetTuning(); }

  void Click() { panel->Create->Press(); }

  engine::TemplateRegistry registry;
  engine::SceneObject* root = nullptr;
  TestRobotMapParser* panel = nullptr;
};

TEST_F(TuningPanel, ShowsTheCurrentValues) {
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->MIN_BUMP_WIDTH->text(), "3");
  EXPECT_EQ(panel->MIN_WALL_LEN->text(), "5");
  EXPECT_EQ(panel->MAX_ALIGN_OFFSET_OUT_WALL->text(), "3");
  EXPECT_EQ(panel->DECORATION_MAX_DISTANCE->text(), "5");
  EXPECT_EQ(panel->DECORATION_VALID_OVERLAP_PERCENT->text(), "0.05");
  EXPECT_TRUE(panel->CheckBox->isOn());
}

TEST_F(TuningPanel, CreateAppliesRunsTheActionAndHides) {
  int runs = 0;
  Parser::Tuning seen;
  // The action copies the tuning while it runs, so the checks on the copy prove that Create
  // applies the fields before it calls the action, not after.
  panel->OnCreateBtnClickAction.Add([&] {
    ++runs;
    seen = Parser::tuning();
  });
  panel->MIN_BUMP_WIDTH->SetText("4");
  panel->MIN_WALL_LEN->SetText("7");
  panel->MAX_ALIGN_OFFSET_OUT_WALL->SetText("2");
  panel->DECORATION_MAX_DISTANCE->SetText("6");
  panel->DECORATION_VALID_OVERLAP_PERCENT->SetText("0.1");
  panel->CheckBox->SetIsOn(false);
  Click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen.MIN_BUMP_WIDTH, 4);
  EXPECT_EQ(seen.MIN_WALL_LEN, 7);
  EXPECT_EQ(seen.MAX_ALIGN_OFFSET_OUT_WALL, 2);
  EXPECT_EQ(seen.DECORATION_MAX_DISTANCE, 6);
  EXPECT_FLOAT_EQ(seen.DECORATION_VALID_OVERLAP_PERCENT, 0.1f);
  EXPECT_FALSE(seen.enableDecoration);
  EXPECT_EQ(seen.MAX_ALIGN_OFFSET_WALL, 4);  // not on the panel
  // Create hides the panel by deactivating it and does not destroy it, so the same panel can be
  // shown and used again.
  EXPECT_FALSE(root->activeSelf());
  EXPECT_TRUE(root->alive());
}

TEST_F(TuningPanel, TextsThatAreNotAllowedShowTheKeptValue) {
  struct Case {
    engine::InputField* field;
    const char* text;
    const char* shown;
  };
  // Each refused text falls back on its own to the value in force. "4.5" is refused for a
  // whole-number field, not cut down to 4, so the field returns to 5.
  const std::vector<Case> cases = {
      {panel->MIN_WALL_LEN.get(), "abc", "5"},
      {panel->MIN_BUMP_WIDTH.get(), "0", "3"},          // below 1 would stall the passes
      {panel->MAX_ALIGN_OFFSET_OUT_WALL.get(), "-2", "3"},
      {panel->DECORATION_MAX_DISTANCE.get(), "4.5", "5"},
      {panel->DECORATION_VALID_OVERLAP_PERCENT.get(), "x", "0.05"},
  };
  for (const Case& c : cases) c.field->SetText(c.text);
  Click();  // no action set: still applies and hides
  for (const Case& c : cases) EXPECT_EQ(c.field->text(), c.shown) << c.text;
  const Parser::Tuning& t = Parser::tuning();
  EXPECT_EQ(t.MIN_WALL_LEN, 5);
  EXPECT_EQ(t.MIN_BUMP_WIDTH, 3);
  EXPECT_EQ(t.MAX_ALIGN_OFFSET_OUT_WALL, 3);
  EXPECT_FLOAT_EQ(t.DECORATION_VALID_OVERLAP_PERCENT, 0.05f);
  EXPECT_FALSE(root->activeSelf());

  // A share outside 0..1 is refused too.
  root->SetActive(true);
  // 1.5 parses as a number, unlike "x" above, so only the range check can refuse it.
  panel->DECORATION_VALID_OVERLAP_PERCENT->SetText("1.5");
  Click();
  EXPECT_EQ(panel->DECORATION_VALID_OVERLAP_PERCENT->text(), "0.05");
}

TEST_F(TuningPanel, ParsersMadeAfterCreateUseThePanelsValues) {
  auto tidy = [] {
    // A new parser is made on each call, so each run works with the tuning in force at that
    // moment.
    Parser parser;
    parser.SetGrid(Parser::Grid(3, 12, 0));
    // The run covers x = 2, 3 and 4 in row 1. Its width of 3 is not below the default minimum of
    // 3, so the middle cell stays 1; with the minimum at 9 it is cleared to 0.
    for (int x = 2; x <= 4; ++x) parser.grid().at(1, x) = 1;
    parser.FillGapsInAreaX(false);
    return parser.grid().at(1, 3);
  };
  EXPECT_EQ(tidy(), 1);  // a run of three cells is wide enough by default
  panel->MIN_BUMP_WIDTH->SetText("9");
  Click();
  EXPECT_EQ(tidy(), 0);
}

}  // namespace
}  // namespace quill::testing
