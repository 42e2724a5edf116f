// A module bridge on the desktop fake host, driven frame by frame on a manual clock.
#pragma once

#include "support/temp_folder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/main_thread_queue.h"
#include "host/app_interfaces.h"
#include "host/desktop/desktop_host.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "services/live_string_table.h"

namespace quill::desktop::testing {

using TempFolder = quill::testing::TempFolder;

// Stands in for the app controller: records what the host's commands ask of it.
class RecordingController final : public IAppController {
 public:
  struct ContextArrival {
    DashboardContext context;
    std::shared_ptr<const GlobalLocalization> stringsThen;  // the live table when it arrived
  };
  std::vector<ContextArrival> contexts;
  std::vector<InvokeQuillUpdateDeviceState> deviceUpdates;
  std::vector<std::string> deletedDevices;
  std::optional<DashboardContext> current;

  void UpdateDashboardContext(const DashboardContext& info) override {
    contexts.push_back({info, LiveStringTable::Instance().Get()});
    current = info;
  }
  void UpdateOldContext(const DashboardContext&) override {}
  void FilterDevice(const InvokeQuillFilterDevice&) override {}
  void SetAllDevicesShow(bool) override {}
  void BatchUpdateDevicesState(const InvokeQuillUpdateDeviceState& update) override { deviceUpdates.push_back(update); }
  void DeleteDevice(const std::string& deviceId) override { deletedDevices.push_back(deviceId); }
  void SetRenderQuality(RenderQualityLevel, bool) override {}
  IFloorEditor* CurrentFloor2DEditor() override { return nullptr; }
  const DashboardContext* CurrentDashboardContext() const override { return current ? &*current : nullptr; }
  int UserRenderSelected() override { return 0; }
};

class FakeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Instance().Clear();
    ASSERT_FALSE(folder.path().empty());
    ASSERT_TRUE(InstallSampleResources(folder.path()));
    host = InstallDesktopHost(folder.path(), [this](std::string_view line) { logLines.emplace_back(line); });
    IAppController::SetSharedInstance(&controller);
    bridge.Activate();
    ASSERT_EQ(NativeMethodCenter::Instance(), &bridge);
  }
  void TearDown() override {
    bridge.Deactivate();
    IAppController::SetSharedInstance(nullptr);
    MultiPlatformApiFactory::Reset();
    engine::MainThreadQueue::Instance().Clear();
    LiveStringTable::Instance().Set(nullptr);
  }

  // One frame: time moves on by `seconds`, then the main-thread queue drains.
  void Frame(double seconds = 0) {
    clock.Advance(seconds);
    engine::MainThreadQueue::Instance().Drain();
  }
  // Lets `seconds` pass, then runs two frames: one for the answer to arrive, one for the bridge to
  // hand it on.
  void Settle(double seconds) {
    Frame(seconds);
    Frame();
    Frame();
  }

  engine::ScopedManualClock clock;
  TempFolder folder;
  RecordingController controller;
  NativeMethodCenter bridge;
  DesktopHost host;
  std::vector<std::string> logLines;
};

}  // namespace quill::desktop::testing
