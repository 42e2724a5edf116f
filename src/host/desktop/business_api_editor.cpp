/*
 * Plays the host's side of the module's calls: a request is read from JSON, applied to an
 * in-memory home of rooms and devices, and answered through the message router, at once or by way
 * of the main-thread queue. Changes to the home are made while the call runs, even where its
 * answer is delayed, so a later call already sees them. Queued device lists share ownership of the
 * home, while the other delayed answers carry copies of what they need. Save answers can also be
 * held back and sent later, oldest or newest first.
 */
#include "host/desktop/business_api_editor.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base/main_thread_queue.h"
#include "engine/base/message_router.h"
#include "host/desktop/sample_data.h"
#include "host/desktop/sample_robot_maps.h"
#include "host/host_call.h"
#include "host/native_method_center.h"
#include "host/quill_support_func.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"

namespace quill::desktop {

struct BusinessApiEditor::Home {
  // Must stay declared before nextRoomNumber, whose initializer reads rooms.size(), because
  // members are initialized in declaration order. With 30 sample rooms the first new room is
  // NewID30 and the next NewID31, even if NewID30 was deleted in between.
  std::vector<NativeRoom> rooms = MakeSampleRooms();
  std::vector<NativeDevice> devices = MakeSampleDevices();
  // The number of the next new room ID; only ever goes up, so a deleted room's ID is never
  // handed out again.
  int nextRoomNumber = static_cast<int>(rooms.size());
};

namespace {

void Deliver(std::string_view method, const std::string& identifier, const std::string& valueJson) {
  engine::MessageRouter::Instance().Deliver(NativeMethodCenter::kObjectName, method,
                                            CallbackPayload::WrapValue(identifier, valueJson));
}

template <class T>
void AnswerOk(const std::string& identifier, const T& response) {
  Deliver("OnApiOk", identifier, engine::json::ToJson(response));
}

void AnswerError(const std::string& identifier, const Error& error) {
  Deliver("OnApiError", identifier, engine::json::ToJson(error));
}

// Delivers an answer made by `answer` after `delaySeconds`, on the main thread.
void AnswerLater(double delaySeconds, std::function<void()> answer) {
  // The closure runs after the host call has returned, so it has to capture identifiers and
  // responses by value; a reference to the call's parameters would dangle.
  engine::MainThreadQueue::Instance().Enqueue(std::move(answer), delaySeconds);
}

// Reads a request; a text that does not read is logged and the request dropped.
template <class T>
std::optional<T> ReadRequest(std::string_view operation, const std::string& json) {
  T request{};
  std::string why;
  if (!engine::json::FromJson(json, request, &why)) {
    ZentLogger::LogErrorFormat("FakeHost {0}: unreadable request {1}: {2}", operation, why, LogPayload(json));
    return std::nullopt;
  }
  return request;
}

// Works from the state the tap reports, not from the one stored in the home. A light that is not
// ON turns ON, so an offline light comes on too; any other device swaps ON and OFF, and its
// remaining states end as OFF_LINE.
DeviceState TappedState(const InteractiveDevice& tap) {
  if (tap.deviceType == DeviceType::Light)
    return tap.currentState == DeviceState::ON ? DeviceState::OFF : DeviceState::ON;
  switch (tap.currentState) {
    case DeviceState::ON:
      return DeviceState::OFF;
    case DeviceState::OFF:
      return DeviceState::ON;
    default:
      return DeviceState::OFF_LINE;
  }
}

void AskToRemove(const std::string& deviceId) {
  auto alerts = MultiPlatformApiFactory::GetAlertApi();
  if (!alerts) return ZentLogger::LogError("FakeHost OnIconClick: no alert service to ask about " + deviceId);
  // The button labels follow the string table in use at this moment; the title and the question
  // are fixed text.
  const auto strings = LiveStringTable::Instance().Get();
  std::vector<NativeAlert::AlertButton> buttons;
  buttons.emplace_back(strings->cancel, nullptr, IOSButtonStyle::Cancel);
  // The removal is requested only when this callback runs, which can be after this function has
  // returned, hence the ID captured by value.
  buttons.emplace_back(
      strings->confirm, [deviceId] { QuillSupportFunc::Instance().RemoveDevice(deviceId); },
      IOSButtonStyle::Destructive);
  alerts->ShowAlertMessage("设备离线", "是否移除设备？", buttons);
}

}  // namespace

BusinessApiEditor::BusinessApiEditor(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::filesystem::path BusinessApiEditor::SampleFolder() const { return dataFolder_ / kSampleResourceFolder; }

BusinessApiEditor::Home& BusinessApiEditor::SampleHome() {
  // Made once and never replaced, so references handed out by Rooms() and Devices() and the
  // pointers in queued answers all see the same home.
  if (!home_) home_ = std::make_shared<Home>();
  return *home_;
}

const std::vector<NativeRoom>& BusinessApiEditor::Rooms() { return SampleHome().rooms; }
const std::vector<NativeDevice>& BusinessApiEditor::Devices() { return SampleHome().devices; }

void BusinessApiEditor::CopyIconsForCurrentContext() {
  const IAppController* app = IAppController::sharedInstance();
  const DashboardContext* context = app ? app->CurrentDashboardContext() : nullptr;
  // Leaves iconsCopiedFor_ untouched, as do the returns for an empty or uncreatable folder below,
  // so the next FetchDeviceList tries again.
  if (!context) return;
  // Any change of the context counts, even one that keeps the folder: the new user's icons are
  // then copied afresh.
  std::string contextKey = engine::json::ToJson(*context);
  if (contextKey == iconsCopiedFor_) return;
  const std::filesystem::path folder = context->GetDeviceIconCacheDirectory();
  if (folder.empty()) return;

  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return ZentLogger::LogErrorFormat("FakeHost: cannot make the icon folder {0}: {1}", folder.string(), ec.message());
  for (const std::string& name : SampleIconFiles()) {
    const std::filesystem::path source = SampleFolder() / name;
    // A sample image that is not there is passed over without a log line, and the other icons are
    // still copied.
    if (!std::filesystem::exists(source, ec)) continue;
    std::filesystem::copy_file(source, folder / name, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) ZentLogger::LogErrorFormat("FakeHost: cannot copy icon {0}: {1}", name, ec.message());
  }
  // Recorded even if single icons failed to copy: those failures are logged once and not retried
  // until the context changes.
  iconsCopiedFor_ = std::move(contextKey);
}

// ---- devices ------------------------------------------------------------------------------------

void BusinessApiEditor::FetchDeviceList(const std::string& identifier, const std::string& json) {
  // Called for its side effect: home_ is null until the home is made, and the closure below copies
  // that pointer.
  SampleHome();
  CopyIconsForCurrentContext();
  // The list is read when the answer goes out, so changes made meanwhile are in it.
  AnswerLater(kFetchDeviceListDelay,
              [home = home_, identifier] { AnswerOk(identifier, FetchDeviceResponse{home->devices}); });
}

void BusinessApiEditor::SetDeviceState(const std::string& identifier, const std::string& json) {
  // With exceptions turned off, bad text comes back as a discarded value. This first pass looks at
  // the raw object because a missing or null command has to be told apart from one that is
  // present, before the typed record is read.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return ZentLogger::LogErrorFormat("FakeHost SetDeviceState: unreadable request {0}", LogPayload(json));
  }
  const auto command = parsed.find("changeLocationCommand");
  if (command == parsed.end() || command->is_null()) return;  // nothing to do, and no answer
  const auto request = ReadRequest<SetDeviceStateRequest>("SetDeviceState", json);
  if (!request) return;

  Home& home = SampleHome();
  SetDeviceStateResponse response;
  const ChangeDeviceLocationCommand& move = request->changeLocationCommand;
  // IDs that match no device are skipped and left out of the answer: for a, x, b with x unknown,
  // the response lists a and b. An ID listed twice is also answered twice. The target location is
  // stored as given, without a look at the room list.
  for (const std::string& id : move.deviceIDs) {
    auto device =
        std::find_if(home.devices.begin(), home.devices.end(), [&](const NativeDevice& d) { return d.ID() == id; });
    if (device == home.devices.end()) continue;
    device->locationID = move.targetLocationID;
    response.deviceIDs.push_back(id);
  }
  AnswerLater(kSetDeviceStateDelay, [identifier, response] { AnswerOk(identifier, response); });
}

void BusinessApiEditor::OnIconClick(const std::string& identifier, const std::string& json) {
  const auto tap = ReadRequest<InteractiveDevice>("OnIconClick", json);
  if (!tap) return;
  Home& home = SampleHome();
  // Searched from the back, so if several devices share the ID, the last one is changed.
  auto found = std::find_if(home.devices.rbegin(), home.devices.rend(),
                            [&](const NativeDevice& d) { return d.ID() == tap->deviceID; });
  if (found == home.devices.rend()) return;
  NativeDevice& device = *found;

  const bool light = tap->deviceType == DeviceType::Light;
  // The follow-ups depend on the state before the tap, as the request reports it, and lights have
  // none. For other devices, ON clears the alarm, OFF_LINE brings up the removal question and OFF
  // clears the low-battery mark.
  if (!light && tap->currentState == DeviceState::ON) device.alarm = AlarmState::NO_ALARM;
  if (!light && tap->currentState == DeviceState::OFF_LINE) AskToRemove(tap->deviceID);
  // Devices without battery data have no low-battery mark to clear.
  if (!light && tap->currentState == DeviceState::OFF && device.batteryInfo) device.batteryInfo->isLowBattery = false;
  device.state = TappedState(*tap);
  // Sent after all the changes above, so one update carries the new state, alarm and battery mark
  // together.
  QuillSupportFunc::Instance().UpdateDeviceState(InvokeQuillUpdateDeviceState{{device}, false});
}

void BusinessApiEditor::OnIconLongClick(const std::string& identifier, const std::string& json) {
  // Read only so that an unreadable request gets logged; the result is dropped and no answer is
  // sent. The next two handlers work the same way.
  ReadRequest<InteractiveDevice>("OnIconLongClick", json);
}

void BusinessApiEditor::OnLoadBuildingComplete(const std::string& identifier, const std::string& json) {
  ReadRequest<LoadBuildingResult>("OnLoadBuildingComplete", json);
}

void BusinessApiEditor::OnSelectAreaChanged(const std::string& identifier, const std::string& json) {
  ReadRequest<SelectAreaChangeRequest>("OnSelectAreaChanged", json);
}

// ---- rooms --------------------------------------------------------------------------------------

void BusinessApiEditor::FetchRoomList(const std::string& identifier) {
  AnswerOk(identifier, FetchRoomResponse{SampleHome().rooms});
}

void BusinessApiEditor::CreateNativeRoom(const std::string& identifier, const std::string& json) {
  const auto request = ReadRequest<CreateRoomRequest>("CreateNativeRoom", json);
  if (!request) return;
  Home& home = SampleHome();
  // Names are compared exactly, so two names that differ only in letter case count as different.
  const bool exists = std::any_of(home.rooms.begin(), home.rooms.end(),
                                  [&](const NativeRoom& room) { return room.roomName == request->roomName; });
  if (exists) return AnswerError(identifier, Error(-2, "不能创建同名的Location"));
  // The number is taken after the duplicate check, so a refused request does not use one up.
  home.rooms.emplace_back(request->roomName, "NewID" + std::to_string(home.nextRoomNumber++));
  AnswerOk(identifier, CreateRoomResponse{home.rooms.back()});
}

void BusinessApiEditor::DeleteNativeRoom(const std::string& identifier, const std::string& json) {
  const auto request = ReadRequest<DeleteRoomRequest>("DeleteNativeRoom", json);
  if (!request) return;
  Home& home = SampleHome();
  DeleteRoomResponse response;  // no room removed: an empty room
  // The room is copied into the response before it is erased, since the answer still needs its
  // data. Only the room list changes; devices keep their locationID.
  std::erase_if(home.rooms, [&](const NativeRoom& room) {
    if (room.roomID != request->deleteRoomID) return false;
    response.deletedRoom = room;
    return true;
  });
  AnswerOk(identifier, response);
}

void BusinessApiEditor::RenameNativeRoom(const std::string& identifier, const std::string& json) {
  const auto request = ReadRequest<RenameRoomRequest>("RenameNativeRoom", json);
  if (!request) return;
  RenameRoomResponse response;  // no such room: an empty room
  for (NativeRoom& room : SampleHome().rooms) {
    if (room.roomID != request->roomID) continue;
    room.roomName = request->name;
    // Copied after the name is set, so the answer shows the new name with the unchanged ID.
    response.renamedRoom = room;
  }
  AnswerOk(identifier, response);
}

// ---- maps, refresh and save ---------------------------------------------------------------------

void BusinessApiEditor::FetchRobotMapList(const std::string& identifier, const std::string& json) {
  // The path is worked out now and captured as a string, so the queued answer does not touch this
  // service; the map list itself is built when the answer goes out.
  const std::string preview = (SampleFolder() / kRobotMapPreview).string();
  AnswerLater(kFetchRobotMapListDelay,
              [identifier, preview] { AnswerOk(identifier, FetchRobotMapResponse{SampleRobotMaps(preview)}); });
}

void BusinessApiEditor::RefreshData(const std::string& identifier) {
  AnswerLater(kRefreshDataDelay, [identifier] { AnswerOk(identifier, RefreshSate{false, true, "Refresh complite!"}); });
}

namespace {
// Used for both refused and released saves, so the module gets the same error either way.
Error SaveRefused() { return Error(-1, "save refused"); }
}  // namespace

void BusinessApiEditor::SaveBuilding(const std::string& identifier, const std::string& json) {
  // The mode is looked at when the save comes in. A later SetSaveAnswers changes neither an answer
  // already queued nor one already held, which still needs ReleaseHeldSave.
  switch (saveAnswers_) {
    case SaveAnswers::OnTime:
      AnswerLater(kSaveBuildingDelay, [identifier] { AnswerOk(identifier, SaveBuildingResponse{"succeed_sha256"}); });
      return;
    case SaveAnswers::Refused:
      AnswerLater(kSaveBuildingDelay, [identifier] { AnswerError(identifier, SaveRefused()); });
      return;
    case SaveAnswers::Held:
      // Logged before the identifier is added, hence the + 1: with two saves already held, this
      // one reports 3.
      ZentLogger::LogFormat("FakeHost SaveBuilding: answer held ({0} held)", heldSaves_.size() + 1);
      heldSaves_.push_back(identifier);
      return;
  }
}

bool BusinessApiEditor::ReleaseHeldSave(bool newest, bool refuse) {
  if (heldSaves_.empty()) return false;
  // With a, b, c held in order of arrival, newest picks c and otherwise a is picked. The check for
  // an empty list must come first, since end() - 1 is invalid there.
  const auto at = newest ? heldSaves_.end() - 1 : heldSaves_.begin();
  // Copied because erase invalidates the iterator. The entry is gone before the answer is
  // delivered, so the same save cannot be answered twice.
  const std::string identifier = *at;
  heldSaves_.erase(at);
  if (refuse) AnswerError(identifier, SaveRefused());
  else AnswerOk(identifier, SaveBuildingResponse{"succeed_sha256"});
  return true;
}

}  // namespace quill::desktop
