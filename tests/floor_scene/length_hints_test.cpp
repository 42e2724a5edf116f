/*
 * Pins down how a length is printed and how the wall and room hints draw it. The table tests call
 * the formatting functions directly. The fixture instead builds each hint from its registered
 * template, sets its inputs, refreshes it and reads back the text, panel and line points. Hints
 * take the unit from the registered fake controller, so changing the unit or a field shows only
 * after a refresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

using engine::Vector3;

TEST(LengthText, MetresAndFeetTable) {
  struct Row {
    float metres;
    const char* inMetres;
    const char* inFeet;
  };
  // Feet are metres / 0.3048, with the inches cut off rather than rounded. For example, 2 m is
  // 6.56 ft and the remainder is 6.74 inches, so the text is 6'6". Zero inches are left out.
  const Row rows[] = {
      {2.675f, "2.67", "8'9\""},  // the single-precision 2.675 lies just below the half
      {0.125f, "0.12", "0'4\""},  // half to even
      {3, "3", "9'10\""},
      {4.5f, "4.5", "14'9\""},
      {2.25f, "2.25", "7'4\""},
      {1, "1", "3'3\""},
      {2, "2", "6'6\""},
      {0.5f, "0.5", "1'7\""},
      {3.66f, "3.66", "12'"},     // the remainder is below one inch
      {0.9144f, "0.91", "3'"},    // in single precision exactly 3 feet
      {0, "0", "0'"},
      {-1, "-1", "-3'"},
      {1e6f, "1000000", "3280839'9\""},  // the quotient's float is 3280839.75
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.metres);
    EXPECT_EQ(LengthText(r.metres, false), r.inMetres);
    EXPECT_EQ(LengthText(r.metres, true), r.inFeet);
  }
  // Not a length at all: printed, never converted to an integer.
  EXPECT_EQ(LengthText(std::numeric_limits<float>::quiet_NaN(), false), "NaN");
  EXPECT_EQ(LengthText(std::numeric_limits<float>::infinity(), true), "Infinity'");
  // 0.005f is stored slightly below 0.005, so it rounds to 0, while 0.006f rounds up to a whole
  // centimetre.
  EXPECT_EQ(LengthInMetres(0.005f), 0);
  EXPECT_FLOAT_EQ(LengthInMetres(0.006f), 0.01f);
}

class HintsTest : public ::testing::Test {
 protected:
  HintsTest() {
    controller.Register();
    RegisterFloorSceneTemplates(registry);
  }
  template <class T>
  T& Make(const char* name) {
    // The name must be registered and the template's root must carry a T, because both results are
    // dereferenced directly.
    engine::SceneObject* o = (*registry.Find(name))(scene, nullptr);
    return *o->GetComponent<T>();
  }

  // Members are destroyed in reverse order, so the scene outlives the registry and the controller.
  engine::Scene scene;
  testing::FakePlanController controller;
  engine::TemplateRegistry registry;
};

TEST_F(HintsTest, WallHintVisibilityTextAndUnit) {
  auto& hint = Make<WallLengthHintView>("WallLengthHintView");
  struct Row {
    float length;
    bool shown;
    const char* text;
  };
  // Visibility follows the rounded length: 0.005 rounds to 0 and hides the hint, 0.006 rounds to
  // 0.01 and shows it. A hidden hint still gets its text, as the -2 row shows. The last row leaves
  // 2.5 in place for the unit check below.
  for (const Row& r : {Row{0.004f, false, "0"}, Row{0.005f, false, "0"}, Row{0.006f, true, "0.01"},
                       Row{0, false, "0"}, Row{-2, false, "-2"}, Row{2.5f, true, "2.5"}}) {
    SCOPED_TRACE(r.length);
    hint.QuickSetUI({1, 3.5f, 2}, r.length, 0, {1, 0, 0}, {1, 3.5f, 2});
    EXPECT_EQ(hint.shown(), r.shown);
    EXPECT_EQ(hint._anchor->gameObject().activeSelf(), r.shown);
    EXPECT_EQ(hint._text_view->text(), r.text);
  }
  // The unit is read at every refresh.
  controller.SetUnitIsFeet(true);
  EXPECT_EQ(hint._text_view->text(), "2.5");
  hint.RefreshUI();
  EXPECT_EQ(hint._text_view->text(), "8'2\"");
}

TEST_F(HintsTest, WallHintPanelRotationAndEndLines) {
  auto& hint = Make<WallLengthHintView>("WallLengthHintView");
  hint.width_padding = 0.05f;
  hint.SetWidthLine(0.03f);
  // The centre is at x = 2 and the length is 4 along +x, so the end lines stand at x = 4 and x =
  // 0.
  hint.QuickSetUI({2, 3.5f, 1}, 4, 0, {1, 0, 0}, {2, 0, 1});
  EXPECT_EQ(hint._anchor->position(), (Vector3{2, 3.5f, 1}));
  EXPECT_EQ(hint._panelContent->anchoredPosition3D(), (Vector3{0, -0.05f, 0}));
  EXPECT_EQ(hint._panelContent->sizeDelta(), (engine::Vector2{4, 0.4f}));
  EXPECT_EQ(hint._bodyLine->sizeDelta(), (engine::Vector2{0, 0.03f}));
  // Tail at centre + d * L/2, head at centre - d * L/2, each turned to -z by (length_mark + padding).
  const auto& tail = hint._tailLineRenderer->positions;
  const auto& head = hint._headLineRenderer->positions;
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0], (Vector3{4, 0.15f, 1}));
  EXPECT_NEAR(tail[1].z, 1 - 0.25f, 1e-6);
  EXPECT_EQ(head[0], (Vector3{0, 0.15f, 1}));
  EXPECT_EQ(hint._tailLineRenderer->startWidth, 0.03f);
  EXPECT_EQ(hint._tailLineRenderer->numCapVertices, 5);
  EXPECT_TRUE(hint._tailLineRenderer->useWorldSpace);

  hint.drawFromSide = true;
  hint.RefreshUI();
  // Drawing from the side moves the panel by half the length, 4 / 2 = 2.
  EXPECT_FLOAT_EQ(hint._panelContent->anchoredPosition().x, 2);

  // The number turns over for anchor angles a with (a + 135) mod 360 >= 180.
  struct Row {
    float angle, textTurn;
  };
  for (const Row& r : {Row{0, 0}, Row{30, 0}, Row{180, 180}, Row{270, 0}, Row{200, 180}}) {
    SCOPED_TRACE(r.angle);
    hint.QuickSetUI({0, 3.5f, 0}, 1, r.angle, {1, 0, 0}, {});
    // The angle is read back from the anchor, and adding 360 first keeps fmod from returning a
    // negative value. An anchor at 270 gives 405 mod 360 = 45, so the number stays upright; one at
    // 180 gives 315, so it turns over.
    const float a = std::fmod(hint._anchor->localEulerAngles().y + 360, 360.0f);
    const float expected = std::fmod(a + 135, 360.0f) < 180 ? 0.0f : 180.0f;
    EXPECT_NEAR(hint._text_view->transform().localEulerAngles().z, expected, 1e-3);
  }
}

TEST_F(HintsTest, FloorHintBracketVisibilityAndTextTurn) {
  auto& hint = Make<RoomLengthHintView>("RoomLengthHintView");
  hint.length = 0.2f;
  hint.SetNeedUpdate();
  scene.Step(0.02f);
  EXPECT_FALSE(hint.needsUpdate());
  EXPECT_FALSE(hint.shown());  // 0.2 is not above twice the padding
  hint.length = 0.21f;
  hint.RefreshUI();
  EXPECT_TRUE(hint.shown());
  EXPECT_TRUE(hint.line_body->gameObject().activeSelf());
  EXPECT_TRUE(hint.text_container->activeSelf());

  hint.length = 5;
  hint.width_padding = 0.32f;
  hint.length_padding = 0.1f;
  hint.width = 0.24f;
  hint.width_line = 0.02f;
  hint.transform().SetLocalEulerAngles({0, 270, 0});
  hint.RefreshUI();
  // The arms run from width_padding 0.32 to 0.32 + 0.24 = 0.56, and the far one lies at 5 - 2 x
  // 0.1 = 4.8. The text sits halfway between them, at (0.1 + 4.8) / 2 = 2.45.
  EXPECT_EQ(hint.line_body->positions,
            (std::vector<Vector3>{{0.32f, 0.1f, 0}, {0.56f, 0.1f, 0}, {0.56f, 4.8f, 0}, {0.32f, 4.8f, 0}}));
  EXPECT_EQ(hint.line_body->startWidth, 0.02f);
  EXPECT_NEAR(hint.text_container->transform().localPosition().x, 0.56f + 0.16f, 1e-6);
  EXPECT_NEAR(hint.text_container->transform().localPosition().y, 2.45f, 1e-6);
  EXPECT_EQ(hint.text_view->text(), "5");
  EXPECT_NEAR(hint.text_view->transform().localEulerAngles().z, 270, 1e-3);  // -90
  hint.transform().SetLocalEulerAngles({0, 90, 0});
  hint.RefreshUI();
  EXPECT_NEAR(hint.text_view->transform().localEulerAngles().z, 90, 1e-3);
  // Nothing refreshes without the mark.
  hint.length = 1;
  scene.Step(0.02f);
  EXPECT_EQ(hint.text_view->text(), "5");
}

}  // namespace
}  // namespace quill
