#include "store/floor_state_texts.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "engine/base/json_digest.h"
#include "model/building_json.h"
#include "model/floor_model.h"

namespace quill {

namespace {

// The digest of the floor each after-state text was written from, by text buffer. An entry
// counts only while its buffer lives (a freed buffer's address may be taken again); steps run
// on the main thread only.
struct Written {
  std::weak_ptr<const std::string> text;
  engine::json::Digest digest;
};
std::unordered_map<const std::string*, Written>& WrittenTexts() {
  static std::unordered_map<const std::string*, Written> texts;
  return texts;
}

const engine::json::Digest* DigestOfText(const FloorStateText& text) {
  auto& texts = WrittenTexts();
  const auto it = texts.find(text.get());
  if (it == texts.end() || it->second.text.lock() != text) return nullptr;
  return &it->second.digest;
}

void Remember(const FloorStateText& text, const engine::json::Digest& digest) {
  auto& texts = WrittenTexts();
  // Steps hold at most a few dozen texts per floor: the freed ones are let go now and then.
  if (texts.size() >= 256) std::erase_if(texts, [](const auto& entry) { return entry.second.text.expired(); });
  texts[text.get()] = Written{text, digest};
}

}  // namespace

FloorStateText FloorTextForNewStep(const FloorModel& floor, const StashCommandManager* manager) {
  if (manager) {
    if (const auto* last = dynamic_cast<const FloorEditCommand*>(manager->undoLastCommand().get())) {
      const FloorStateText& after = last->floorJsonAfterCommandExecute;
      if (const engine::json::Digest* digest = after ? DigestOfText(after) : nullptr;
          digest && engine::json::DigestOf(floor) == *digest)
        return after;
    }
  }
  return std::make_shared<const std::string>(FloorToJson(floor));
}

void SetAfterState(FloorEditCommand& command, const FloorModel& floor) {
  const FloorStateText& before = command.floorJsonBeforeCommandExecute;
  const engine::json::Digest* beforeDigest = before ? DigestOfText(before) : nullptr;
  engine::json::Digest digest;
  auto after = std::make_shared<const std::string>(engine::json::ToJsonWithDigest(floor, digest));
  // A before-state of another digest is another text; one of no known digest is compared.
  const bool same = beforeDigest ? *beforeDigest == digest : before && *before == *after;
  command.floorJsonAfterCommandExecute = same ? before : FloorStateText(std::move(after));
  Remember(command.floorJsonAfterCommandExecute, digest);
}

}  // namespace quill
