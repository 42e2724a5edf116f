// What the data context calls on the editor, forwarded to the editor of the current screen
// orientation at the moment of each call: the context never holds one instance, so a swap of
// orientation cannot leave it calling the hidden one.
#pragma once

#include "store/store_interfaces.h"

namespace quill {

class StoreEditorForwarder final : public IStoreEditor {
 public:
  // The process's one forwarder.
  static StoreEditorForwarder& Instance();

  void SwitchSelectedFloorToIndex(int index, bool onlySwitchFloor) override;
  void RefreshPickRoomMenu(bool backToTop) override;
  void RefreshUndoRedoButtons() override;
  void HidenMenu(ToolMenuCategory category) override;
  void RefreshFloorCheckUIs(bool forceShow) override;
  void DestroyFloorCheckResultUIs() override;
  void LeaveEditor(bool dontClearCache, bool useLastFloorIndex) override;

 private:
  static IStoreEditor* Current();
};

}  // namespace quill
