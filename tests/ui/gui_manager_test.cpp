/*
 * Drives the manager through sequences of theme, lamp and device changes and checks the scene's
 * lighting, the flags and the events sent. The fixture attaches a background image and a sun light
 * and records every event value, so the tests see both how often an event fired and with what.
 * State carries over from step to step, so the order of the rows in each table is part of the
 * test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/light.h"
#include "ui/support/ui_test.h"

namespace quill::testing {
namespace {

class GUIManagerTest : public UiTest {
 protected:
  GUIManagerTest() {
    gui.background = &scene.CreateObject("Background").AddComponent<engine::Image>();
    gui.sunLight = &scene.CreateObject("Sun").AddComponent<engine::Light>();
    // Recording each value, not just the latest, makes an event sent for an unchanged theme or
    // canvas show up as an extra entry.
    gui.uiLuminanceChangedAction.Add([this](bool dark) { themeEvents.push_back(dark); });
    gui.uiCanvasChangedAction.Add([this](bool landscape) { canvasEvents.push_back(landscape); });
  }
  float Ambient() const { return scene.renderSettings.ambientLight.r; }
  float Sun() const { return gui.sunLight->color.r; }
  float Background() const { return gui.background->color().r; }

  std::vector<bool> themeEvents, canvasEvents;
};

TEST_F(GUIManagerTest, LightingFollowsThemeAndLamp) {
  struct Step {
    const char* what;
    bool dark, lamp;
    float ambient, sun, background;
  };
  const Step steps[] = {
      {"dark, no lamp", true, false, 0.65f, 0.5f, 0},
      {"dark, lamp on: only the sun is set", true, true, 0.65f, 0.5f, 0},
      {"back to light with the lamp on", false, true, 0.6f, 0.3f, 1},
      {"light, lamp off", false, false, 0.78f, 0.7f, 1},
      {"light, lamp on", false, true, 0.6f, 0.3f, 1},
      {"dark again with the lamp on", true, true, 0.65f, 0.5f, 0},
  };
  for (const Step& s : steps) {
    // The theme is set while the manager still holds the lamp state of the previous step. The
    // third step thus turns light with the lamp already on.
    gui.SetSystemLuminanceMode(s.dark);
    gui.SetLightExist(s.lamp);
    EXPECT_FLOAT_EQ(Ambient(), s.ambient) << s.what;
    EXPECT_FLOAT_EQ(Sun(), s.sun) << s.what;
    EXPECT_FLOAT_EQ(Background(), s.background) << s.what;
    EXPECT_EQ(gui.IsDrakMode(), s.dark) << s.what;
    EXPECT_EQ(ResourceManager::sharedInstance().useDarkIcons(), s.dark) << s.what;
  }
  // Six steps but three events: the theme changes only at the first, third and last step.
  EXPECT_EQ(themeEvents, (std::vector<bool>{true, false, true}));
}

TEST_F(GUIManagerTest, SameThemeAgainChangesNothing) {
  // Matches none of the values the manager sets, so any write to the ambient light would show.
  scene.renderSettings.ambientLight = {0.1f, 0.1f, 0.1f, 1};
  gui.SetSystemLuminanceMode(false);
  EXPECT_TRUE(themeEvents.empty());
  EXPECT_FLOAT_EQ(Ambient(), 0.1f);  // the scene's own value until the first change
  // A lamp report in the dark theme leaves the ambient light alone.
  gui.SetSystemLuminanceMode(true);
  scene.renderSettings.ambientLight = {0.2f, 0.2f, 0.2f, 1};
  gui.SetLightExist(true);
  EXPECT_FLOAT_EQ(Ambient(), 0.2f);
  EXPECT_FLOAT_EQ(Sun(), 0.5f);
  EXPECT_EQ(themeEvents.size(), 1u);
}

TEST_F(GUIManagerTest, DeviceStatusSequence) {
  struct Step {
    const char* what;
    bool pad, landscape;
    bool isPad, isLandscape;
    size_t events;
  };
  // The expected counts take a pad in landscape as the starting state, so the first step changes
  // nothing. An event belongs to a change of form or orientation, not to a call.
  const Step steps[] = {
      {"a pad asked for portrait stays landscape", true, false, true, true, 0},
      {"becomes a phone in portrait", false, false, false, false, 1},
      {"the phone again, same form", false, false, false, false, 1},
      {"the phone turns", false, true, false, true, 2},
      {"the phone turns back", false, false, false, false, 3},
      {"a phone in portrait becomes a pad: landscape", true, false, true, true, 4},
      {"portrait requests are ignored while a pad", true, false, true, true, 4},
  };
  for (const Step& s : steps) {
    gui.SetSystemDeviceStatusMode(s.pad, s.landscape);
    EXPECT_EQ(gui.IsPad(), s.isPad) << s.what;
    EXPECT_EQ(gui.IsLandscape(), s.isLandscape) << s.what;
    EXPECT_EQ(canvasEvents.size(), s.events) << s.what;
  }
  // Neither request does anything on a pad: portrait is refused, and landscape is what it already
  // has.
  gui.SetSystemCanvasMode(false);
  gui.SetSystemCanvasMode(true);
  EXPECT_EQ(canvasEvents.size(), 4u);
  EXPECT_EQ(canvasEvents, (std::vector<bool>{false, true, false, true}));
}

TEST_F(GUIManagerTest, InstanceReadsNullOnceDestroyed) {
  EXPECT_EQ(GUIManager::instance(), &gui);
  EXPECT_EQ(IThemeManager::instance(), &gui);
  engine::DestroyUniversal(&gui.gameObject());
  // Destruction completes at the end of the frame. Both accessors lead to the same object, so both
  // must be null afterwards.
  Frame();
  EXPECT_EQ(GUIManager::instance(), nullptr);
  EXPECT_EQ(IThemeManager::instance(), nullptr);
}

}  // namespace
}  // namespace quill::testing
