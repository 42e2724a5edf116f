// The alarm flash belongs to the main 3D view: the editor's page and mode switches show or hide
// it through whoever built it.
#include "editor/floor2d_editor.h"

namespace quill {

void Floor2DEditor::ShowAlarmFlash(bool show) {
  if (showAlarm) showAlarm(show);
  else Pending(show ? "AlarmManager.ShowAlarm" : "AlarmManager.HidenAlarm");
}

}  // namespace quill
