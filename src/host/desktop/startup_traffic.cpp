/*
 * Runs the host bridge through start-up without the app: it installs the fake host, wakes it,
 * issues three fetches and then pumps the main thread queue for a fixed time while the answers
 * come in. The callbacks share one local counter, which decides the return code.
 */
#include "host/desktop/startup_traffic.h"

#include <chrono>
#include <thread>

#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/main_thread_queue.h"
#include "host/desktop/desktop_host.h"
#include "host/native_method_center.h"
#include "services/zent_logger.h"

namespace quill::desktop {

int PlayStartupTraffic(const std::filesystem::path& dataFolder, double seconds, bool chinese) {
  ZentLogger::DebugLog("quill-desktop: fake host over " + dataFolder.string());
  engine::SetDataFolder(dataFolder.string());  // the module's own files live beside the host's
  const DesktopHost host = InstallDesktopHost(dataFolder);
  host.alerts->SetOnShown(
      [](const AlertDialog& dialog) { ZentLogger::DebugLog("FakeHost alert: " + dialog.messageText); });

  NativeMethodCenter bridge;
  bridge.Activate();
  host.lifecycle->SetUseChinese(chinese);
  host.lifecycle->onAwake();

  int answered = 0;
  // A failed answer counts too; it has no response record and logs 0 rooms.
  bridge.FetchRoomList([&](Result<FetchRoomResponse> r) {
    ++answered;
    ZentLogger::Log("Start-up: rooms " + std::to_string(r.response() ? r.response()->rooms.size() : 0));
  });
  bridge.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) {
    ++answered;
    ZentLogger::Log("Start-up: devices " + std::to_string(r.response() ? r.response()->devices.size() : 0));
  });
  bridge.FetchRobotMapList({"device4", true}, [&](Result<FetchRobotMapResponse> r) {
    ++answered;
    std::string names;
    if (r.response())
      for (const auto& map : r.response()->maps) names += " " + map.mapName;
    ZentLogger::Log("Start-up: robot maps" + names);
  });

  // Frames at about 60 per second until the last delayed answer is in.
  const double end = engine::GetClock().Seconds() + seconds;
  // Runs the full time even if all answers come early; 1.5 seconds at 16 ms a pass is at most
  // about 94 passes.
  while (engine::GetClock().Seconds() < end) {
    engine::MainThreadQueue::Instance().Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  // Picks up answers queued during the last sleep, before the bridge is deactivated.
  engine::MainThreadQueue::Instance().Drain();
  bridge.Deactivate();
  return answered == 3 ? 0 : 1;
}

}  // namespace quill::desktop
