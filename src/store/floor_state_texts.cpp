#include "store/floor_state_texts.h"

#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/base/json_digest.h"
#include "model/building_json.h"
#include "model/floor_model.h"

namespace quill {

namespace {

using engine::json::Digest;
using engine::json::Digester;

// The floor's lists of rooms, openings and furniture: written and digested element by element.
template <class T>
struct IsElementList : std::false_type {};
template <class X>
struct IsElementList<std::vector<std::shared_ptr<X>>> : std::true_type {};

void MixDigest(Digester& d, const Digest& digest) {
  d.Mix(digest.a);
  d.Mix(digest.b);
}

// Where each element's text sits in the last floor text written, with the digest of the element
// it was written from. Steps run on the main thread only; an entry counts only while its element
// and the text live (a freed element's address may be taken again).
struct Span {
  std::weak_ptr<const void> element;
  Digest digest;
  size_t offset = 0;
  size_t size = 0;
};
struct LastWrite {
  std::weak_ptr<const std::string> text;
  std::unordered_map<const void*, Span> spans;
};
LastWrite& Last() {
  static LastWrite last;
  return last;
}

// The floor's digest: its plain fields' digests and, for the lists, each element's digest in
// order. A floor only digested and one written element by element give the same.
FloorEditCommand::StateDigest FloorDigest(const FloorModel& floor) {
  Digester d;
  uint64_t field = 0;
  FloorModel::ForEachField(floor, [&](const char*, const auto& item) {
    using U = std::remove_cvref_t<decltype(item)>;
    d.Mix(field++);
    if constexpr (IsElementList<U>::value) {
      d.Mix(item.size());
      for (const auto& element : item) {
        d.Mix(element ? 1 : 0);
        if (element) MixDigest(d, engine::json::DigestOf(*element));
      }
    } else {
      MixDigest(d, engine::json::DigestOf(item));
    }
  });
  const Digest digest = d.digest();
  return {digest.a, digest.b};
}

// The floor's text, as FloorToJson writes it, with its FloorDigest. An element whose digest is
// the one it had in the last text written is copied from that text, not written again: after a
// drag only what moved is formatted.
FloorStateText Written(const FloorModel& floor, FloorEditCommand::StateDigest& digest) {
  LastWrite& last = Last();
  const FloorStateText old = last.text.lock();
  if (!old) last.spans.clear();
  std::unordered_map<const void*, Span> spans;
  spans.reserve(last.spans.size());
  std::string out;
  out.reserve(old ? old->size() + old->size() / 32 + 64 : 0);
  const std::vector<std::string>& keys = engine::json::detail::QuotedFieldKeys(floor);
  Digester d;
  uint64_t field = 0;
  out += '{';
  FloorModel::ForEachField(floor, [&](const char*, const auto& item) {
    using U = std::remove_cvref_t<decltype(item)>;
    if (field > 0) out += ',';
    out += keys[field];
    d.Mix(field++);
    if constexpr (IsElementList<U>::value) {
      d.Mix(item.size());
      out += '[';
      for (size_t i = 0; i < item.size(); ++i) {
        if (i > 0) out += ',';
        const auto& element = item[i];
        d.Mix(element ? 1 : 0);
        if (!element) {
          out += "null";
          continue;
        }
        const size_t at = out.size();
        Digest elementDigest;
        const auto known = last.spans.find(element.get());
        if (known != last.spans.end() && known->second.element.lock().get() == element.get()) {
          elementDigest = engine::json::DigestOf(*element);
          if (elementDigest == known->second.digest) out.append(*old, known->second.offset, known->second.size);
          else out += engine::json::ToJson(*element);
        } else {
          out += engine::json::ToJsonWithDigest(*element, elementDigest);
        }
        spans[element.get()] = Span{element, elementDigest, at, out.size() - at};
        MixDigest(d, elementDigest);
      }
      out += ']';
    } else {
      out += engine::json::ToJson(item);
      MixDigest(d, engine::json::DigestOf(item));
    }
  });
  out += '}';
  const Digest taken = d.digest();
  digest = {taken.a, taken.b};
  auto text = std::make_shared<const std::string>(std::move(out));
  last.text = text;
  last.spans = std::move(spans);
  return text;
}

}  // namespace

void SetBeforeState(FloorEditCommand& command, const FloorModel& floor, const StashCommandManager* manager) {
  if (manager) {
    if (const auto* last = dynamic_cast<const FloorEditCommand*>(manager->undoLastCommand().get())) {
      // The newest undo step holds the state the floor stands in whole.
      const FloorStateText& after = last->floorJsonAfterCommandExecute;
      if (after && last->afterDigest && FloorDigest(floor) == *last->afterDigest) {
        command.floorJsonBeforeCommandExecute = after;
        command.beforeDigest = last->afterDigest;
        return;
      }
    }
  }
  FloorEditCommand::StateDigest digest;
  command.floorJsonBeforeCommandExecute = Written(floor, digest);
  command.beforeDigest = digest;
}

void SetAfterState(FloorEditCommand& command, const FloorModel& floor) {
  const FloorStateText& before = command.floorJsonBeforeCommandExecute;
  FloorEditCommand::StateDigest digest;
  FloorStateText after = Written(floor, digest);
  // A before-state of another digest is another text; one of no known digest is compared.
  const bool same = command.beforeDigest ? *command.beforeDigest == digest : before && *before == *after;
  if (same && before) {
    // The same text: the element spans just taken hold in the buffer kept.
    Last().text = before;
    command.floorJsonAfterCommandExecute = before;
  } else {
    command.floorJsonAfterCommandExecute = std::move(after);
  }
  command.afterDigest = digest;
}

}  // namespace quill
