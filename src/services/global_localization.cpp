/*
 * Looks up texts by key and carries the string table to and from JSON, all driven by the one list
 * that Fields() returns. Each list entry pairs a key with a pointer to a member, so the same loop
 * serves lookup, writing and reading, and a text missing from the list is invisible to all three.
 * FromJson lays the host's texts over a freshly constructed table through the Adapter's Read, and
 * ToJson goes out through its Write.
 */
#include "services/global_localization.h"

#include "services/live_string_table.h"

namespace quill {

std::string GlobalLocalization::GetTextForKey(std::optional<std::string_view> key) const {
  // The test for a missing key must come first, since the loop below dereferences it.
  if (!key || key->empty()) return "Err Key";
  // This is a linear scan that stops at the first entry with an equal name, so a key that names no
  // field costs a comparison with the whole list.
  for (const Field& field : Fields()) {
    if (field.name != *key) continue;
    // The member pointer picks the string out of this very table. For the key "delete" the entry
    // points at delete_, so the lookup works although the member's name differs from the key.
    const std::string& text = this->*field.text;
    // The text is empty when the host sent null or "" for the key. The result is a copy, so it
    // stays valid after the table is swapped out and released.
    return text.empty() ? "Err Key" : text;
  }
  return "Text Not Found";
}

std::optional<GlobalLocalization> GlobalLocalization::FromJson(std::string_view json, std::string* error) {
  // The constructor fills in the English texts, which is what gives keys absent from the JSON
  // their fallback.
  GlobalLocalization table;
  // Read may already have overwritten some texts when it meets a bad value. The half-filled table
  // is local and is dropped here, so the caller gets a complete table or none.
  if (!engine::json::FromJson(json, table, error)) return std::nullopt;
  return table;
}

std::string GlobalLocalization::ToJson() const { return engine::json::ToJson(*this); }

}  // namespace quill

void engine::json::Adapter<quill::GlobalLocalization>::Write(Writer& w, const quill::GlobalLocalization& table) {
  w.BeginObject();
  // Walking the list fixes the order of the keys in the output. A field without text is written as
  // "" rather than null; reading either one back leaves the text empty, so the round trip keeps
  // the meaning.
  for (const auto& field : quill::GlobalLocalization::Fields()) {
    w.Key(field.name);
    w.String(table.*field.text);
  }
  w.EndObject();
}

bool engine::json::Adapter<quill::GlobalLocalization>::Read(const nlohmann::json& j, quill::GlobalLocalization& out,
                                                            ReadContext& ctx) {
  // Anything but an object is refused before a single text in `out` is touched.
  if (!j.is_object()) return ctx.Fail("expected an object");
  // The loop runs over the known fields and not over the JSON's keys, so keys the table does not
  // know are never looked at and cannot fail the read.
  for (const auto& field : quill::GlobalLocalization::Fields()) {
    const auto it = j.find(field.name);
    // A missing key leaves whatever `out` already holds. Read clears nothing itself, so the caller
    // decides the fallback texts by the table it passes in.
    if (it == j.end()) continue;
    std::string& text = out.*field.text;
    if (it->is_string()) {
      // get_ref throws when the stored type does not match, so the is_string test above has to
      // stay ahead of it. An empty string is accepted and has the same effect as null.
      text = it->get_ref<const std::string&>();
    } else if (it->is_null()) {
      text.clear();  // a field without text: GetTextForKey gives "Err Key"
    } else {
      // The key is pushed before Fail so that it is part of the context when the error is
      // recorded, and popped afterwards so that the context is balanced on return.
      ctx.Push(field.name);
      ctx.Fail("expected a text");
      ctx.Pop();
      // Fields earlier in the list may already carry the new texts at this point, so a caller must
      // discard `out` after a failure, as FromJson does.
      return false;
    }
  }
  return true;
}
