// The desktop business service: answers the module's host calls from a built-in sample home
// (30 rooms, 28 devices, three robot maps) after the delays a phone host takes, and emulates a
// device when its icon is tapped.
//
// Answers reach the module exactly as a host's do: the record (or an Error) as JSON, wrapped in a
// CallbackPayload with the call's identifier, delivered to the bridge object's OnApiOk /
// OnApiError through the message router. Calls without delay answer before they return. The
// delayed answers are queued on the main-thread queue with their delay on the engine clock, so a
// test moves a ManualClock and drains instead of waiting; this includes RefreshData and
// SaveBuilding, which a host answers from a worker thread: the answer arrives at the same time
// and the bridge still hands it to the module on a later pass of the main thread.
//
// Everything here runs on the main thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host_records.h"
#include "host/multi_platform_api.h"
#include "host/native_device.h"

namespace quill::desktop {

class BusinessApiEditor final : public MultiPlatformApi::BusinessApi {
 public:
  // Delays of the answers, in seconds.
  static constexpr double kFetchDeviceListDelay = 0.5;
  static constexpr double kFetchRobotMapListDelay = 0.3;
  static constexpr double kSetDeviceStateDelay = 0.5;
  static constexpr double kRefreshDataDelay = 0.5;
  static constexpr double kSaveBuildingDelay = 1.0;

  // `dataFolder` holds the sample images below "Resource_no_packing/Debug". The sample home is
  // made on first use and lives as long as this service.
  explicit BusinessApiEditor(std::filesystem::path dataFolder);

  void FetchDeviceList(const std::string& identifier, const std::string& json) override;
  void FetchRoomList(const std::string& identifier) override;
  void FetchRobotMapList(const std::string& identifier, const std::string& json) override;
  // A room of the same name: Error {-2, "不能创建同名的Location"}. New rooms get "NewID" followed
  // by a number that starts at the sample room count and never repeats.
  void CreateNativeRoom(const std::string& identifier, const std::string& json) override;
  void DeleteNativeRoom(const std::string& identifier, const std::string& json) override;
  void RenameNativeRoom(const std::string& identifier, const std::string& json) override;
  // Moves the listed devices; a request without a move command is never answered.
  void SetDeviceState(const std::string& identifier, const std::string& json) override;
  // No answer: changes the device's state as the device would and reports it back as a host
  // device update; an offline device asks, by alert, whether to remove it.
  void OnIconClick(const std::string& identifier, const std::string& json) override;
  void OnIconLongClick(const std::string& identifier, const std::string& json) override;
  void OnEnterEditMode() override {}
  void OnExitEditMode() override {}
  void OnLoadBuildingComplete(const std::string& identifier, const std::string& json) override;
  void OnSelectAreaChanged(const std::string& identifier, const std::string& json) override;
  void RefreshData(const std::string& identifier) override;
  void SaveBuildingSnapshot(const std::string& identifier, const std::string& json) override {}
  // Confirms only (the module's own file handling stores the building), kSaveBuildingDelay later,
  // or as the save answers are set (SetSaveAnswers).
  void SaveBuilding(const std::string& identifier, const std::string& json) override;
  // Never answered.
  void LoadOldBuildingModel(const std::string& identifier, const std::string& json) override {}

  // How the host answers the saves from now on, as a phone host may: on time (the default),
  // held until ReleaseHeldSave sends them (a slow network, answers in any order), or refused
  // (an Error {-1, "save refused"} on time: the host's storage or network failed).
  enum class SaveAnswers { OnTime, Held, Refused };
  void SetSaveAnswers(SaveAnswers answers) { saveAnswers_ = answers; }
  SaveAnswers saveAnswers() const { return saveAnswers_; }
  // Sends the oldest (or the newest) held save answer now, as a success, or with `refuse` as the
  // error above. False when none is held.
  bool ReleaseHeldSave(bool newest, bool refuse = false);
  size_t heldSaves() const { return heldSaves_.size(); }

  // The sample home as it stands now (made on first use).
  const std::vector<NativeRoom>& Rooms();
  const std::vector<NativeDevice>& Devices();

  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  std::filesystem::path SampleFolder() const;

 private:
  struct Home;
  Home& SampleHome();
  // Copies the device icons into the current dashboard context's icon folder, the first time a
  // context is there and again whenever the context changes.
  void CopyIconsForCurrentContext();

  std::filesystem::path dataFolder_;
  std::shared_ptr<Home> home_;  // shared with the delayed answers
  std::string iconsCopiedFor_;  // the context (as JSON) the icons were last copied for
  SaveAnswers saveAnswers_ = SaveAnswers::OnTime;
  std::vector<std::string> heldSaves_;  // identifiers of the held save answers, oldest first
};

}  // namespace quill::desktop
