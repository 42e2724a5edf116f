// The bridge object: every request the module makes of its host and every answer that comes back.
//
// A call gets a fresh identifier, is registered (when it expects an answer) before the host is
// called, and is answered later by the host through OnApiOk / OnApiError with a CallbackPayload.
// The entry points run on any thread: they parse, log and queue; the registry is changed and
// every callback runs on the main thread, at the earliest in the drain after the answer arrived.
// Entries have no time-out; an answer to an unknown identifier is ignored.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/host_call.h"
#include "host/host_records.h"
#include "host/multi_platform_api.h"
#include "host/robot_map_records.h"
#include "services/zent_logger.h"

namespace quill {

class NativeMethodCenter {
 public:
  // The name of the scene object the host addresses the three entry points to.
  static constexpr std::string_view kObjectName = "NativeMethodCenter";

  NativeMethodCenter() = default;
  ~NativeMethodCenter();
  NativeMethodCenter(const NativeMethodCenter&) = delete;
  NativeMethodCenter& operator=(const NativeMethodCenter&) = delete;

  // Registers this bridge as Instance() when none is registered (a second never replaces the
  // first) and, for the registered one, routes "OnApiOk", "OnApiError" and "OnNativeInvokeQuill"
  // addressed to kObjectName to it. Main thread.
  void Activate();
  // Unregisters when this is the registered bridge (also done by the destructor).
  void Deactivate();
  // The registered bridge; null before activation.
  static NativeMethodCenter* Instance();

  // ---- call shapes (main thread) ----

  template <class Req, class Resp>
  static void CallNative(const Req& request, std::function<void(Result<Resp>)> callback,
                         const CallNativeAction& callNativeAction) {
    const std::string identifier = NewIdentifier();
    AddAction(identifier, WrapResponseAction::JsonFlatten<Resp>(std::move(callback)));
    const std::string json = engine::json::ToJson(request);
    ZentLogger::LogFormat("Quill Call {0} {1} {2}", RecordTypeName<Req>(), identifier, json);
    Invoke([&] { callNativeAction(identifier, json); });
  }

  template <class Resp>
  static void CallNativeWithoutRequest(std::function<void(Result<Resp>)> callback,
                                       const CallNativeActionNoParam& callNativeAction) {
    const std::string identifier = NewIdentifier();
    AddAction(identifier, WrapResponseAction::JsonFlatten<Resp>(std::move(callback)));
    ZentLogger::Log("Quill Call: " + identifier);
    Invoke([&] { callNativeAction(identifier); });
  }

  template <class Req>
  static void CallNativeWithoutResponse(const Req& request, const CallNativeAction& callNativeAction) {
    const std::string identifier = NewIdentifier();
    const std::string json = engine::json::ToJson(request);
    ZentLogger::LogFormat("Quill Call WithoutResponse {0} {1} {2}", RecordTypeName<Req>(), identifier, json);
    Invoke([&] { callNativeAction(identifier, json); });
  }

  // ---- registry (main thread) ----

  static void AddAction(const std::string& identifier, WrapResponseAction action);
  // Removes and returns the pending call of the payload's identifier; none when not pending.
  static std::optional<WrapResponseAction> PopActionFromPayload(const CallbackPayload& payload);
  static size_t PendingCount();
  static bool IsPending(const std::string& identifier);

  // ---- entry points (any thread) ----

  // An envelope that does not parse is logged and dropped.
  static void OnApiOk(const std::string& text);
  static void OnApiError(const std::string& text);
  // The generic command envelope {methodName, value}, dispatched by NativeInvokeQuillProxy.
  static void OnNativeInvokeQuill(const std::string& invokeJson);

  // ---- app-to-host operations (main thread) ----

  void FetchDeviceList(const FetchDeviceRequest& request, std::function<void(Result<FetchDeviceResponse>)> callback);
  void FetchRoomList(std::function<void(Result<FetchRoomResponse>)> action);
  void FetchRobotMapList(const FetchRobotMapRequest& request,
                         std::function<void(Result<FetchRobotMapResponse>)> callback);
  void CreateNativeRoom(const CreateRoomRequest& request, std::function<void(Result<CreateRoomResponse>)> callback);
  void DeleteNativeRoom(const DeleteRoomRequest& request, std::function<void(Result<DeleteRoomResponse>)> callback);
  void RenameNativeRoom(const RenameRoomRequest& request, std::function<void(Result<RenameRoomResponse>)> callback);
  void SetDeviceState(const SetDeviceStateRequest& request,
                      std::function<void(Result<SetDeviceStateResponse>)> callback);
  void OnIconClick(const InteractiveDevice& request);
  void OnIconLongClick(const InteractiveDevice& request);
  void OnLoadBuildingComplete(const LoadBuildingResult& info);
  void OnSelectAreaChanged(const SelectAreaChangeRequest& request);
  void RefreshData(std::function<void(Result<RefreshSate>)> callback);
  void SaveBuildingSnapshot(const BuildingSnapshot& request);
  void SaveBuilding(const SaveBuildingRequest& request, std::function<void(Result<SaveBuildingResponse>)> callback);
  void LoadOldBuildingModel(const LoadOldBuildingRequest& request);

  // A new call identifier: a GUID in canonical lower-case text.
  static std::string NewIdentifier();

 private:
  template <class Req>
  static std::string RecordTypeName() {
    if constexpr (requires { Req::kRecordName; }) {
      return "Zent.DashBoard." + std::string(Req::kRecordName);
    } else {
      return "Zent.DashBoard.Record";
    }
  }
  // Runs the host call; a throwing host call is logged (its entry stays registered).
  static void Invoke(const std::function<void()>& call);

  bool active_ = false;
};

}  // namespace quill
