// A stand-in for the scene's controller as the UI toolkit sees it: an orientation flag that tests
// turn, and a string table of its own. Registers itself as the instance while it lives.
#pragma once

#include "services/live_string_table.h"
#include "ui/ui_controller.h"

namespace quill::testing {

class FakeUiController final : public IUiController {
 public:
  explicit FakeUiController(bool landscape = false) : landscape_(landscape) { IUiController::SetInstance(this); }
  ~FakeUiController() override {
    if (IUiController::instance() == this) IUiController::SetInstance(nullptr);
  }
  FakeUiController(const FakeUiController&) = delete;
  FakeUiController& operator=(const FakeUiController&) = delete;

  bool isOrientationLandscape() const override { return landscape_; }
  const LiveStringTable& strings() const override { return strings_; }
  LiveStringTable& mutableStrings() { return strings_; }

  // Sets the flag and raises the change event, as the controller does after a turn.
  void Turn(bool landscape) {
    landscape_ = landscape;
    onScreenOrientationChangedAction.Invoke(landscape);
  }

 private:
  bool landscape_;
  LiveStringTable strings_;
};

}  // namespace quill::testing
