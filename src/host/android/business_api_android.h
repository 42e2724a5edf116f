// The business service on Android: each operation calls the host proxy's Java method of its slot
// (MultiPlatformApi::kBusinessJavaMethods) with (identifier, json), (identifier) or nothing, on the
// calling thread. A call the proxy cannot take (no proxy, no such method, the method throws) is
// logged and dropped; its pending answer, if any, simply never comes.
#pragma once

#include <string>

#include "engine/jni/refs.h"
#include "host/multi_platform_api.h"

namespace quill::android {

class BusinessApiAndroid final : public MultiPlatformApi::BusinessApi {
 public:
  // `androidProxy` is copied now and never refreshed; an empty one drops every call.
  explicit BusinessApiAndroid(engine::jni::GlobalRef androidProxy) : androidProxy_(std::move(androidProxy)) {}

  void FetchDeviceList(const std::string& identifier, const std::string& json) override { Call(0, identifier, json); }
  void FetchRoomList(const std::string& identifier) override { Call(1, identifier); }
  void FetchRobotMapList(const std::string& identifier, const std::string& json) override { Call(2, identifier, json); }
  void CreateNativeRoom(const std::string& identifier, const std::string& json) override { Call(3, identifier, json); }
  void DeleteNativeRoom(const std::string& identifier, const std::string& json) override { Call(4, identifier, json); }
  void RenameNativeRoom(const std::string& identifier, const std::string& json) override { Call(5, identifier, json); }
  void SetDeviceState(const std::string& identifier, const std::string& json) override { Call(6, identifier, json); }
  void OnIconClick(const std::string& identifier, const std::string& json) override { Call(7, identifier, json); }
  void OnIconLongClick(const std::string& identifier, const std::string& json) override { Call(8, identifier, json); }
  void OnEnterEditMode() override { Call(9); }
  void OnExitEditMode() override { Call(10); }
  void OnLoadBuildingComplete(const std::string& identifier, const std::string& json) override {
    Call(11, identifier, json);
  }
  void OnSelectAreaChanged(const std::string& identifier, const std::string& json) override {
    Call(12, identifier, json);
  }
  void RefreshData(const std::string& identifier) override { Call(13, identifier); }
  void SaveBuildingSnapshot(const std::string& identifier, const std::string& json) override {
    Call(14, identifier, json);
  }
  void SaveBuilding(const std::string& identifier, const std::string& json) override { Call(15, identifier, json); }
  void LoadOldBuildingModel(const std::string& identifier, const std::string& json) override {
    Call(16, identifier, json);
  }

 private:
  void Call(int slot) const;
  void Call(int slot, const std::string& identifier) const;
  void Call(int slot, const std::string& identifier, const std::string& json) const;

  const engine::jni::GlobalRef androidProxy_;
};

}  // namespace quill::android
