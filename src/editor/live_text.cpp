/*
 * Keeps a text in step with the live string table: RefreshIfChanged compares the table's pointer
 * with the one last used, and Refresh does the lookup only when they differ.
 */
#include "editor/live_text.h"

#include "services/global_localization.h"
#include "services/live_string_table.h"
#include "ui/text_views.h"

namespace quill {

void LiveText::Refresh() {
  const auto table = UiStrings().Get();
  // Recorded before the early returns, so a missing text or unknown key is not looked up again
  // every frame.
  shown_ = table.get();
  if (!text) text = gameObject().GetComponent<engine::Text>();
  engine::Text* t = text.get();
  if (!t || key.empty()) return;
  const std::string value = table->GetTextForKey(key);
  // A key the table does not know keeps the template's text.
  if (value.empty() || value == "Err Key" || value == "Text Not Found") return;
  if (value != t->text()) t->SetText(value);
}

void LiveText::RefreshIfChanged() {
  if (UiStrings().Get().get() != shown_) Refresh();
}

LiveText& BindLiveText(engine::Text& text, std::string key) {
  LiveText* live = text.gameObject().GetComponent<LiveText>();
  if (!live) live = &text.gameObject().AddComponent<LiveText>();
  live->key = std::move(key);
  live->text = &text;
  // Called directly, since RefreshIfChanged would skip a new key under an unchanged table.
  live->Refresh();
  return *live;
}

}  // namespace quill
