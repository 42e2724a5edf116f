/*
 * Builds the floor scene's templates by name and checks that the components on them have the
 * fields they read, and that hint numbers keep their size on screen. The fixture registers the
 * templates in a registry of its own rather than the global one, and a fake controller without a
 * 2D camera supplies the scale. Each test then makes objects through Make and looks at the
 * components found on them.
 */
#include <gtest/gtest.h>

#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/selection_frames.h"
#include "floor_scene/support/plan_fakes.h"

namespace quill {
namespace {

class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() {
    // Half the fake's default, and the text scale expected by the turn test below.
    controller.worldPerPixel = 0.005f;
    controller.Register();
    RegisterFloorSceneTemplates(registry);
  }
  // Gives null for a name that is not registered.
  engine::SceneObject* Make(const char* name, engine::SceneObject* parent = nullptr) {
    const engine::TemplateBuilder* builder = registry.Find(name);
    return builder ? (*builder)(scene, parent) : nullptr;
  }

  engine::Scene scene;
  testing::FakePlanController controller;
  engine::TemplateRegistry registry;
};

TEST_F(TemplatesTest, NamesAndTheFieldsTheirComponentsRead) {
  // The floor scene's own templates are there, with the element templates beside them.
  for (const char* name : {"DecorationSelectBoxLeftTemplate", "RoomLengthHintView", "RoomTemplate", "WallLengthHintView",
                           "WallTemplate", "Zent2DAlertButton", "Zent2DAlertWithButtons", "DeviceTemplate",
                           "single_door_2d_template", "single_door", "decorationDoubleBed"})
    EXPECT_TRUE(registry.Contains(name)) << name;
  auto* wall = Make("WallLengthHintView")->GetComponent<WallLengthHintView>();
  ASSERT_NE(wall, nullptr);
  // The fields have different pointer types; as const void* they fit in one list.
  for (const void* p : {static_cast<const void*>(wall->_text_view), static_cast<const void*>(wall->_anchor),
                        static_cast<const void*>(wall->_panelContent), static_cast<const void*>(wall->_headLine),
                        static_cast<const void*>(wall->_tailLine), static_cast<const void*>(wall->_bodyLine)})
    EXPECT_NE(p, nullptr);
  EXPECT_FALSE(wall->_anchor->gameObject().activeSelf());  // hidden until a refresh shows it
  EXPECT_EQ(wall->_text_view->fontSize(), kHintFontPixels);

  auto* room = Make("RoomLengthHintView")->GetComponent<RoomLengthHintView>();
  ASSERT_NE(room, nullptr);
  // Refreshed as built, with no room or wall given to it first.
  room->RefreshUI();
  EXPECT_NE(room->line_body, nullptr);
  // Stops the test here on null, since the next line reads through the pointer.
  ASSERT_NE(room->text_container, nullptr);
  EXPECT_EQ(room->text_container->name(), "text_container");

  auto* frame = Make("DecorationSelectBoxLeftTemplate")->GetComponent<DecorationSelectBox>();
  ASSERT_NE(frame, nullptr);
  // Comparing names catches corners wired to the wrong object, which a null check would let
  // through.
  EXPECT_EQ(frame->lt->name(), "lt");
  EXPECT_EQ(frame->lb->name(), "lb");
  EXPECT_EQ(frame->rt->name(), "rt");
  EXPECT_EQ(frame->rb->name(), "rb");
  EXPECT_NE(frame->HorizonHintView, nullptr);
  EXPECT_NE(frame->VerticalHintView, nullptr);
  EXPECT_NE(frame->arrowImage, nullptr);
  for (auto* mesh : {frame->backMesh, frame->PanMesh, frame->ScaleMesh, frame->RotationMesh}) EXPECT_NE(mesh, nullptr);
}

// The numbers are kHintFontPixels screen pixels at zoom 1 whatever the turn of what holds them:
// the width and the depth hint of a frame read the same size.
TEST_F(TemplatesTest, NumbersKeepTheirPixelSizeWhateverTheTurn) {
  // No turn, an oblique one and a quarter turn, which swaps the x and z axes.
  for (float turn : {0.0f, 30.0f, 90.0f}) {
    SCOPED_TRACE(turn);
    engine::SceneObject& element = scene.CreateObject("Furniture");
    // The element is turned before the frame is made under it, so the hints inherit the turn from
    // their parent.
    element.transform().SetLocalEulerAngles({0, turn, 0});
    auto* frame = Make("DecorationSelectBoxLeftTemplate", &element)->GetComponent<DecorationSelectBox>();
    frame->StartUp();
    // Gets the same angle as the element, so the frame's handles and its parent agree.
    frame->UpdateHandlePosition(turn);
    // One text unit must span 0.005 world units, which is one pixel at zoom 1, so the font size
    // reads directly as pixels. Checking the world scale rather than the local one takes in the
    // scale of all the parents.
    for (WallLengthHintView* hint : {frame->HorizonHintView, frame->VerticalHintView})
      EXPECT_NEAR(hint->_text_view->transform().lossyScale().x, 0.005f, 1e-6);
  }
}

}  // namespace
}  // namespace quill
