// The module scene on the desktop host's sample home, drawn by the GL back end into a headless
// context at a given screen size: where the picture tests of the module start. Derive the fixture
// from ModuleOnScreen<::testing::Test> (or TestWithParam<...>) and call StartModule in SetUp.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "desktop/sample_building.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/render/context.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/touch.h"
#include "engine/widgets/draw_list.h"
#include "engine/widgets/ui_system.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "module/quill_module_scene.h"
#include "support/temp_folder.h"

namespace quill::testing {

template <class Base>
class ModuleOnScreen : public Base {
 protected:
  static constexpr float kFrame = 1.0f / 30;

  // The sample home written to a fresh data folder, the fake host installed (its log lines to
  // `hostLog` when given), and the module scene made on a screen of that size with scripted
  // fingers and the real font. Check HasFatalFailure() after it.
  void StartModule(int width, int height, desktop::EngineBaseEventEditor::Output hostLog = {}) {
    context_ = engine::HeadlessContext::Create(width, height);
    ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
    engine::SetDataFolder(data_.path().string());
    host_ = desktop::InstallDesktopHost(data_.path(), std::move(hostLog));
    desktop::WriteSampleBuildingIfMissing(*desktop::SampleDashboardContext(data_.path()).floorPlanPath, 0);
    scene_ = std::make_unique<engine::Scene>();
    scene_->screen.width = width;
    scene_->screen.height = height;
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(*scene_).defaultFont = std::move(font);
    fingers_ = std::make_shared<engine::ScriptedFingers>();
    engine::Touch::Of(*scene_).SetSource(fingers_);
    QuillModuleOptions options;
    options.dataFolder = data_.path();
    options.mainBundlePath = host_.mainBundlePath;
    module_ = std::make_unique<QuillModuleScene>(*scene_, options);
    renderer_ = engine::SceneRenderer::Create(*context_);
    ASSERT_NE(renderer_, nullptr);
    renderer_->SetUiSource(engine::BuildUiDrawList);
    renderer_->groupAlpha = engine::GroupAlpha;
    renderer_->Attach(*scene_);
  }
  void TearDown() override {
    if (renderer_) renderer_->Detach();
    renderer_.reset();
    module_.reset();
    scene_.reset();
    context_.reset();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) scene_->Step(kFrame);
  }

  engine::ScopedManualClock clock_;
  TempFolder data_;
  std::unique_ptr<engine::HeadlessContext> context_;
  desktop::DesktopHost host_;
  std::unique_ptr<engine::Scene> scene_;
  std::shared_ptr<engine::ScriptedFingers> fingers_;
  std::unique_ptr<QuillModuleScene> module_;
  std::unique_ptr<engine::SceneRenderer> renderer_;
};

}  // namespace quill::testing
