// The bridge's hot paths: a host answer with a device list, host commands, log records.
#include <benchmark/benchmark.h>

#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "host/native_method_center.h"
#include "host/quill_android_business.h"

namespace quill {
namespace {

// Runs the bridge against stub host interfaces, so that no real host work enters the figures. One
// stub remembers the id of the latest device-list request, the other adds up the size of the log
// records it is given. The device-list and log benchmarks register their stubs through static
// factory calls before the loop and reset the factory after it, so that no stub stays registered
// for the next benchmark. The two benchmarks that feed the main-thread queue drain it within each
// iteration, so work does not pile up from one to the next.
class SilentBusiness final : public MultiPlatformApi::BusinessApi {
 public:
  // Overwritten by each request, so it must be read before the next one is made.
  std::string lastId;
  void FetchDeviceList(const std::string& i, const std::string&) override { lastId = i; }
  void FetchRoomList(const std::string&) override {}
  void FetchRobotMapList(const std::string&, const std::string&) override {}
  void CreateNativeRoom(const std::string&, const std::string&) override {}
  void DeleteNativeRoom(const std::string&, const std::string&) override {}
  void RenameNativeRoom(const std::string&, const std::string&) override {}
  void SetDeviceState(const std::string&, const std::string&) override {}
  void OnIconClick(const std::string&, const std::string&) override {}
  void OnIconLongClick(const std::string&, const std::string&) override {}
  void OnEnterEditMode() override {}
  void OnExitEditMode() override {}
  void OnLoadBuildingComplete(const std::string&, const std::string&) override {}
  void OnSelectAreaChanged(const std::string&, const std::string&) override {}
  void RefreshData(const std::string&) override {}
  void SaveBuildingSnapshot(const std::string&, const std::string&) override {}
  void SaveBuilding(const std::string&, const std::string&) override {}
  void LoadOldBuildingModel(const std::string&, const std::string&) override {}
};

class CountingSink final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  size_t bytes = 0;
  void PrintQuillLog(const std::string&, const std::string& json) override { bytes += json.size(); }
  void ZentFIRAnalyticsQuill(const std::string&, const std::string&, const AnalyticsDict&) override {}
};

// Location ids repeat after 30 devices: device 31 gets Room1 again, so 300 devices make 10 per
// room and 30 make one. The nickname holds multi-byte characters and deviceData is itself JSON
// text, whose quotes need escaping inside the answer.
std::string DeviceList(int count) {
  FetchDeviceResponse response;
  for (int i = 0; i < count; ++i) {
    NativeDevice d;
    d.deviceID = "device" + std::to_string(i);
    d.nickName = "吸顶灯" + std::to_string(i);
    d.locationID = "Room" + std::to_string(i % 30);
    d.deviceType = DeviceType::Light;
    d.iconOn = "light.png";
    d.iconOff = "lightOff.png";
    d.deviceData = R"({"lightType":1,"noLighting":false,"colorH":0.103,"colorS":0.57,"colorB":1})";
    response.devices.push_back(d);
  }
  return engine::json::ToJson(response);
}

// One FetchDeviceList answered with N devices: envelope parse, log record, queue, typed read.
void BM_DeviceListAnswer(benchmark::State& state) {
  engine::SetConsoleEnabled(false);
  auto business = std::make_shared<SilentBusiness>();
  auto sink = std::make_shared<CountingSink>();
  MultiPlatformApiFactory::SetBusinessApi(business);
  MultiPlatformApiFactory::SetEngineBaseEventApi(sink);
  NativeMethodCenter center;
  center.Activate();
  const std::string value = DeviceList(static_cast<int>(state.range(0)));
  size_t received = 0;
  for (auto _ : state) {
    // The callback holds `received` by reference and checks the response before reading it, so a
    // failed result adds nothing.
    center.FetchDeviceList({}, [&](Result<FetchDeviceResponse> r) {
      if (r.response()) received += r.response()->devices.size();
    });
    // The stub does not answer by itself, so the loop plays the host and wraps the prepared value
    // with the id just recorded.
    NativeMethodCenter::OnApiOk(CallbackPayload::WrapValue(business->lastId, value));
    engine::MainThreadQueue::Instance().Drain();
  }
  benchmark::DoNotOptimize(received);
  // Counts the device-list text alone, without the envelope that WrapValue puts around it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.size()));
  // Teardown mirrors the setup: the center is deactivated while the stubs are still registered.
  center.Deactivate();
  MultiPlatformApiFactory::Reset();
}
BENCHMARK(BM_DeviceListAnswer)->Arg(30)->Arg(300);

// A device-state command from the host thread: parse, queue (no controller: dropped at drain).
void BM_UpdateDeviceStateCommand(benchmark::State& state) {
  engine::SetConsoleEnabled(false);
  QuillAndroidBusiness receiver;
  NativeDevice d;
  d.deviceID = "device1";
  d.state = DeviceState::ON;
  // Written once before the loop, so that serialising the device is not timed.
  const std::string json = d.ToJson();
  for (auto _ : state) {
    receiver.updateDeviceState(json);
    engine::MainThreadQueue::Instance().Drain();
  }
}
BENCHMARK(BM_UpdateDeviceStateCommand);

void BM_LogRecord(benchmark::State& state) {
  auto sink = std::make_shared<CountingSink>();
  MultiPlatformApiFactory::SetEngineBaseEventApi(sink);
  for (auto _ : state) ZentLogger::LogFormat("FetchRoomList {0}", "5b0e7c3e-1f2a-4c1e-9d3b-0a1b2c3d4e5f");
  benchmark::DoNotOptimize(sink->bytes);
  MultiPlatformApiFactory::Reset();
}
BENCHMARK(BM_LogRecord);

}  // namespace
}  // namespace quill
