// The desktop lifecycle service: at start-up it plays the host's part, sending the string table
// and then, half a second later, the sample dashboard context, through the same command runner a
// host's commands reach.
#pragma once

#include <filesystem>
#include <memory>

#include "host/multi_platform_api.h"
#include "services/global_localization.h"

namespace quill::desktop {

class LifeCycleSubscriberEditor final : public MultiPlatformApi::QuillLifecycle {
 public:
  static constexpr double kContextDelay = 0.5;  // seconds between the table and the context

  // The sample context's building file lies in `dataFolder`.
  explicit LifeCycleSubscriberEditor(std::filesystem::path dataFolder);

  // Hands a new English table to the command runner at once, and the sample dashboard context
  // kContextDelay seconds later on the engine clock (queued on the main-thread queue; a host
  // sends it from a worker thread, and the runner queues it for the main thread either way).
  void onAwake() override;
  void onStart() override {}
  void onResume() override {}
  void onPause() override {}
  void onDestory() override {}

  // Whether onAwake sends the Chinese table (quill-desktop --lang zh) in place of the English one.
  void SetUseChinese(bool chinese) { useChinese_ = chinese; }

  // The Chinese table when asked, else a new English table.
  static std::shared_ptr<const GlobalLocalization> generateLocalStrings(bool useChinese);

 private:
  std::filesystem::path dataFolder_;
  bool useChinese_ = false;
};

}  // namespace quill::desktop
