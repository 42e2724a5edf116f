/*
 * Plays the host's start-up part, handing over the string table at once and queuing the dashboard
 * context, so SetUseChinese affects the table only if it is called before onAwake.
 */
#include "host/desktop/life_cycle_subscriber_editor.h"

#include "engine/base/main_thread_queue.h"
#include "host/desktop/sample_data.h"
#include "host/quill_support_func.h"

namespace quill::desktop {

LifeCycleSubscriberEditor::LifeCycleSubscriberEditor(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

void LifeCycleSubscriberEditor::onAwake() {
  QuillSupportFunc::Instance().SetStringLocalization(generateLocalStrings(useChinese_));
  // The context is built now and captured by value, so the queued call needs nothing from this
  // object.
  engine::MainThreadQueue::Instance().Enqueue(
      [context = SampleDashboardContext(dataFolder_)] { QuillSupportFunc::Instance().UpdateDashboardContext(context); },
      kContextDelay);
}

std::shared_ptr<const GlobalLocalization> LifeCycleSubscriberEditor::generateLocalStrings(bool useChinese) {
  if (useChinese) return std::make_shared<const GlobalLocalization>(GlobalLocalization::chineseLocalization());
  return std::make_shared<const GlobalLocalization>();
}

}  // namespace quill::desktop
