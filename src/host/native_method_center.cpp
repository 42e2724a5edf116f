/*
 * Carries the module's calls to the host and matches the host's later answers to their callbacks.
 * An operation binds a business-service function, registers its callback under a new identifier
 * when it expects an answer, and calls the host through Invoke. The answer comes back through the
 * message router to OnApiOk or OnApiError, which queue the lookup and the callback for the main
 * thread. Host commands take a shorter path: OnNativeInvokeQuill passes them straight to
 * NativeInvokeQuillProxy on the arriving thread. The registry is static and not tied to a bridge
 * object, so pending calls outlast Deactivate.
 */
#include "host/native_method_center.h"

#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/base/guid.h"
#include "engine/base/main_thread_queue.h"
#include "engine/base/message_router.h"
#include "host/host_commands.h"
#include "host/native_invoke_quill_proxy.h"

namespace quill {
namespace {

// The registry is changed only on the main thread; the lock only guards against a caller that
// breaks that rule, it is never contended in the app.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, WrapResponseAction> actionMap;
};
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

// Guards the instance slot and the active_ flag together, so a bridge is active exactly while the
// slot points to it.
std::mutex& InstanceMutex() {
  static std::mutex mutex;
  return mutex;
}
// Returns the pointer by reference so that Activate and Deactivate can assign through it; hold
// InstanceMutex for every use.
NativeMethodCenter*& InstanceSlot() {
  static NativeMethodCenter* instance = nullptr;
  return instance;
}

using BusinessApi = MultiPlatformApi::BusinessApi;

// The business-service operation of one slot, bound at the moment of the call.
CallNativeAction Bind(void (BusinessApi::*op)(const std::string&, const std::string&)) {
  auto api = MultiPlatformApiFactory::GetBusinessApi();
  return [api, op](const std::string& identifier, const std::string& json) {
    // This test runs inside the bound call, after the identifier was registered, so a dropped call
    // leaves its entry pending just as a throwing host call does.
    if (!api) return ZentLogger::LogError("Quill Call dropped: no business service");
    ((*api).*op)(identifier, json);
  };
}
// Overload resolution picks this form when the service method takes only an identifier, as
// FetchRoomList and RefreshData do.
CallNativeActionNoParam Bind(void (BusinessApi::*op)(const std::string&)) {
  auto api = MultiPlatformApiFactory::GetBusinessApi();
  return [api, op](const std::string& identifier) {
    if (!api) return ZentLogger::LogError("Quill Call dropped: no business service");
    ((*api).*op)(identifier);
  };
}

}  // namespace

NativeMethodCenter::~NativeMethodCenter() { Deactivate(); }

void NativeMethodCenter::Activate() {
  {
    std::lock_guard lock(InstanceMutex());
    // Also returns when this very bridge is already registered, so a repeated Activate does not
    // add the routes again.
    if (InstanceSlot()) return;
    InstanceSlot() = this;
    active_ = true;
  }
  auto& router = engine::MessageRouter::Instance();
  // The handlers call static methods and capture no bridge pointer, so a message being delivered
  // during destruction does not touch the object. Registration comes after the lock is released,
  // which keeps router code from running under InstanceMutex.
  router.Register(kObjectName, "OnApiOk", [](const std::string& text) { OnApiOk(text); });
  router.Register(kObjectName, "OnApiError", [](const std::string& text) { OnApiError(text); });
  router.Register(kObjectName, "OnNativeInvokeQuill", [](const std::string& text) { OnNativeInvokeQuill(text); });
}

void NativeMethodCenter::Deactivate() {
  {
    std::lock_guard lock(InstanceMutex());
    // A bridge that found the slot taken never became active, so destroying it leaves the
    // registered bridge and its routes alone.
    if (!active_) return;
    active_ = false;
    InstanceSlot() = nullptr;
  }
  engine::MessageRouter::Instance().Unregister(kObjectName);
}

NativeMethodCenter* NativeMethodCenter::Instance() {
  std::lock_guard lock(InstanceMutex());
  // The lock covers only reading the pointer; the caller gets no ownership, and the bridge can
  // still be destroyed afterwards.
  return InstanceSlot();
}

std::string NativeMethodCenter::NewIdentifier() { return engine::NewGuid(); }

void NativeMethodCenter::Invoke(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    ZentLogger::LogErrorFormat("Quill Call failed: {0}", e.what());
  } catch (...) {
    // Reached for thrown values not derived from std::exception, which offer no text to log.
    ZentLogger::LogError("Quill Call failed");
  }
}

// ---- registry ------------------------------------------------------------------------------------

void NativeMethodCenter::AddAction(const std::string& identifier, WrapResponseAction action) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  // A repeated identifier replaces the earlier action, whose callback would then never run; fresh
  // GUIDs keep this from arising in normal calls.
  r.actionMap.insert_or_assign(identifier, std::move(action));
}

std::optional<WrapResponseAction> NativeMethodCenter::PopActionFromPayload(const CallbackPayload& payload) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.actionMap.find(payload.Identifier());
  if (it == r.actionMap.end()) return std::nullopt;
  // Moved out before erase destroys the map node. The caller runs the action after this lock is
  // released, which matters because a callback may start a new call, and AddAction takes the same
  // non-recursive mutex. Erasing makes each entry one-shot: a second answer with the same
  // identifier finds nothing.
  WrapResponseAction action = std::move(it->second);
  r.actionMap.erase(it);
  return action;
}

size_t NativeMethodCenter::PendingCount() {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  return r.actionMap.size();
}

bool NativeMethodCenter::IsPending(const std::string& identifier) {
  Registry& r = GetRegistry();
  std::lock_guard lock(r.mutex);
  return r.actionMap.count(identifier) != 0;
}

// ---- entry points --------------------------------------------------------------------------------

void NativeMethodCenter::OnApiOk(const std::string& text) {
  std::string why;
  std::optional<CallbackPayload> payload = CallbackPayload::FromJson(text, &why);
  if (!payload) {
    ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnApiOk dropped, bad envelope {0}: {1}",
                               why, LogPayload(text));
    return;
  }
  ZentLogger::LogFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnApiOk: {0} value:{1} Identifier:{2} ",
                        LogPayload(text), LogPayload(payload->Value()), payload->Identifier());
  // The payload moves into the closure because the local is gone by the time the queue drains. The
  // entry is popped there and not here, which keeps registry changes on the main thread and defers
  // the callback even if the host answers from within the call itself.
  engine::MainThreadQueue::Instance().Enqueue([payload = std::move(*payload)] {
    if (auto action = PopActionFromPayload(payload)) action->CallOk(payload.Value());
  });
}

void NativeMethodCenter::OnApiError(const std::string& text) {
  // Logged before parsing, so the message for a bad envelope below needs only the reason and not
  // the text again.
  ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnApiError: {0}", LogPayload(text));
  std::string why;
  std::optional<CallbackPayload> payload = CallbackPayload::FromJson(text, &why);
  if (!payload) {
    ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnApiError dropped, bad envelope {0}",
                               why);
    return;
  }
  // An error uses up the entry as a success does, so a later OnApiOk for the same identifier is
  // ignored.
  engine::MainThreadQueue::Instance().Enqueue([payload = std::move(*payload)] {
    if (auto action = PopActionFromPayload(payload)) action->CallError(payload.Value());
  });
}

void NativeMethodCenter::OnNativeInvokeQuill(const std::string& invokeJson) {
  std::string why;
  std::optional<InvokeQuillPayload> payload = InvokeQuillPayload::FromJson(invokeJson, &why);
  if (!payload) {
    ZentLogger::LogErrorFormat(ZentLogTag::MethodCenter,
                               "NativeMethodCenter OnNativeInvokeQuill dropped, bad envelope {0}: {1}", why,
                               LogPayload(invokeJson));
    return;
  }
  ZentLogger::LogFormat(ZentLogTag::MethodCenter, "NativeMethodCenter OnNativeInvokeQuill: {0} {1} ",
                        payload->methodName, LogPayload(invokeJson));
  // Not queued, unlike the answers above: the command's handler has finished when this returns.
  NativeInvokeQuillProxy::Instance().NativeInvokeQuill(payload->methodName, payload->Value());
}

// ---- operations ----------------------------------------------------------------------------------

void NativeMethodCenter::FetchDeviceList(const FetchDeviceRequest& request,
                                         std::function<void(Result<FetchDeviceResponse>)> callback) {
  // The response type is deduced from the callback, so CallNative needs a real std::function here;
  // a bare lambda would not match its parameter.
  CallNative(request, std::move(callback), Bind(&BusinessApi::FetchDeviceList));
}

void NativeMethodCenter::FetchRoomList(std::function<void(Result<FetchRoomResponse>)> action) {
  // Follows the steps of CallNativeWithoutRequest but names the operation in the log and binds the
  // service after registering the callback. A change to that call shape has to be repeated here.
  const std::string identifier = NewIdentifier();
  AddAction(identifier, WrapResponseAction::JsonFlatten<FetchRoomResponse>(std::move(action)));
  ZentLogger::LogFormat("FetchRoomList {0}", identifier);
  const CallNativeActionNoParam call = Bind(&BusinessApi::FetchRoomList);
  // Capturing locals by reference works because Invoke runs the function before it returns.
  Invoke([&] { call(identifier); });
}

void NativeMethodCenter::FetchRobotMapList(const FetchRobotMapRequest& request,
                                           std::function<void(Result<FetchRobotMapResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::FetchRobotMapList));
}

void NativeMethodCenter::CreateNativeRoom(const CreateRoomRequest& request,
                                          std::function<void(Result<CreateRoomResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::CreateNativeRoom));
}

void NativeMethodCenter::DeleteNativeRoom(const DeleteRoomRequest& request,
                                          std::function<void(Result<DeleteRoomResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::DeleteNativeRoom));
}

void NativeMethodCenter::RenameNativeRoom(const RenameRoomRequest& request,
                                          std::function<void(Result<RenameRoomResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::RenameNativeRoom));
}

void NativeMethodCenter::SetDeviceState(const SetDeviceStateRequest& request,
                                        std::function<void(Result<SetDeviceStateResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::SetDeviceState));
}

void NativeMethodCenter::OnIconClick(const InteractiveDevice& request) {
  // The host still receives an identifier, but nothing is registered under it, so an answer to it
  // would be ignored.
  CallNativeWithoutResponse(request, Bind(&BusinessApi::OnIconClick));
}

void NativeMethodCenter::OnIconLongClick(const InteractiveDevice& request) {
  CallNativeWithoutResponse(request, Bind(&BusinessApi::OnIconLongClick));
}

void NativeMethodCenter::OnLoadBuildingComplete(const LoadBuildingResult& info) {
  CallNativeWithoutResponse(info, Bind(&BusinessApi::OnLoadBuildingComplete));
}

void NativeMethodCenter::OnSelectAreaChanged(const SelectAreaChangeRequest& request) {
  CallNativeWithoutResponse(request, Bind(&BusinessApi::OnSelectAreaChanged));
}

void NativeMethodCenter::RefreshData(std::function<void(Result<RefreshSate>)> callback) {
  CallNativeWithoutRequest(std::move(callback), Bind(&BusinessApi::RefreshData));
}

void NativeMethodCenter::SaveBuildingSnapshot(const BuildingSnapshot& request) {
  // Unlike SaveBuilding, this registers no callback, so the module is not told whether the host
  // stored the snapshot.
  CallNativeWithoutResponse(request, Bind(&BusinessApi::SaveBuildingSnapshot));
}

void NativeMethodCenter::SaveBuilding(const SaveBuildingRequest& request,
                                      std::function<void(Result<SaveBuildingResponse>)> callback) {
  CallNative(request, std::move(callback), Bind(&BusinessApi::SaveBuilding));
}

void NativeMethodCenter::LoadOldBuildingModel(const LoadOldBuildingRequest& request) {
  CallNativeWithoutResponse(request, Bind(&BusinessApi::LoadOldBuildingModel));
}

}  // namespace quill
