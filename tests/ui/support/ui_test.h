// A scene for UI toolkit tests: one screen canvas of 1080 x 2340 at scale 1, a fixed-advance font,
// scripted fingers, a GUIManager, a fresh ResourceManager, a recorder of log lines and, on
// request, a throwaway resource archive holding the named sprites.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::testing {

// Every log line written while it lives; the console stays quiet.
class LogLines {
 public:
  LogLines();
  ~LogLines();
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  size_t Count(std::string_view line) const;
  size_t CountContaining(std::string_view part) const;
  void Clear() { lines.clear(); }
  std::vector<std::string> lines;

 private:
  int64_t id_ = 0;
};

// A w x h PNG of one colour.
std::string SolidPng(int w, int h, engine::Color32 colour = {255, 255, 255, 255});

// Opens a throwaway archive as ResourceManager::mainBundle holding a 4 x 4 sprite for each name,
// and closes it again when it goes.
class TestBundle {
 public:
  explicit TestBundle(const std::vector<std::string>& spriteNames);
  ~TestBundle();
  TestBundle(const TestBundle&) = delete;
  TestBundle& operator=(const TestBundle&) = delete;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest();
  ~UiTest() override;

  engine::Canvas& canvas() { return *canvasObject.GetComponent<engine::Canvas>(); }
  // A UI object under `parent` (the canvas when null): centred anchors, the given size.
  engine::RectTransform& Ui(const std::string& name, engine::SceneObject* parent = nullptr,
                            engine::Vector2 size = {100, 100});
  void Frame(float dt = 1.0f / 60) { scene.Step(dt); }

  engine::ScopedManualClock clock;
  engine::Scene scene;
  engine::UiSystem& ui = engine::UiSystem::Of(scene);
  std::shared_ptr<engine::ScriptedFingers> fingers = std::make_shared<engine::ScriptedFingers>();
  engine::SceneObject& canvasObject = scene.CreateObject("Canvas");
  GUIManager& gui;
  LogLines logs;
};

}  // namespace quill::testing
