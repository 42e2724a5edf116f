/*
 * A debug panel for trying out the robot map parser's tuning values. BuildPanel creates the card,
 * wires its fields into a TestRobotMapParser and fills them from RobotBitMapParser::tuning(). A
 * click on the button writes the accepted entries back to that same shared tuning, fires
 * OnCreateBtnClickAction and hides the panel. Refused entries leave the tuning alone and are
 * replaced in their field by the value in force. The changes therefore apply to whatever parsing
 * reads the tuning afterwards, not just to this panel.
 */
#include "robot_import/test_robot_map_parser.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/assets/template_registry.h"
#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "robot_import/robot_bit_map_parser.h"
#include "services/zent_logger.h"

namespace quill {
namespace {

using engine::Vector2;

// The whole text as a whole number; none for anything else.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" fails the end test. A leading
  // space or plus sign and a number too large for int are refused as well.
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Reads a point as the decimal sign whatever the locale, so "0,5" is refused. from_chars accepts
// "inf" and "nan", hence the isfinite test.
std::optional<float> ParseDecimal(const std::string& text) {
  float value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads one whole-number field into `value`: values below 1 would stall the passes (truing
// steps by its window), so they are refused like text that is not a number.
void ApplyInt(engine::InputField* field, int& value, const char* name) {
  // A field that was never wired leaves its value unchanged.
  if (!field) return;
  const auto parsed = ParseInt(field->text());
  if (parsed && *parsed >= 1) {
    value = *parsed;
    return;
  }
  // Only a number that is too small is logged; text that is no number is replaced silently.
  if (parsed) ZentLogger::LogWarning(std::string("TestRobotMapParser: ") + name + " must be 1 or more");
  // Shows the value still in force: with 5 set, typing 0 brings the 5 back. No change event is
  // raised for it.
  field->SetTextWithoutNotify(std::to_string(value));
}

}  // namespace

// Create must be wired before Start runs, or the click is never hooked up.
void TestRobotMapParser::Start() {
  if (Create) clickId_ = Create->onClick.Add([this] { OnCreateBtnClick(); });
}

// Copies the tuning into the fields without raising change events; fields that are not wired are
// skipped. It does not run by itself when the tuning changes elsewhere.
void TestRobotMapParser::ShowTuning() {
  const RobotBitMapParser::Tuning& t = RobotBitMapParser::tuning();
  auto show = [](engine::InputField* f, const std::string& text) {
    if (f) f->SetTextWithoutNotify(text);
  };
  show(MIN_BUMP_WIDTH.get(), std::to_string(t.MIN_BUMP_WIDTH));
  show(MIN_WALL_LEN.get(), std::to_string(t.MIN_WALL_LEN));
  show(MAX_ALIGN_OFFSET_OUT_WALL.get(), std::to_string(t.MAX_ALIGN_OFFSET_OUT_WALL));
  show(DECORATION_MAX_DISTANCE.get(), std::to_string(t.DECORATION_MAX_DISTANCE));
  show(DECORATION_VALID_OVERLAP_PERCENT.get(), engine::ToText(t.DECORATION_VALID_OVERLAP_PERCENT));
  if (CheckBox) CheckBox->SetIsOnWithoutNotify(t.enableDecoration);
}

// Each field is judged on its own: a refused one neither holds back the others nor stops the
// action.
void TestRobotMapParser::OnCreateBtnClick() {
  RobotBitMapParser::Tuning& t = RobotBitMapParser::tuning();
  ApplyInt(MIN_BUMP_WIDTH.get(), t.MIN_BUMP_WIDTH, "MIN_BUMP_WIDTH");
  ApplyInt(MIN_WALL_LEN.get(), t.MIN_WALL_LEN, "MIN_WALL_LEN");
  ApplyInt(MAX_ALIGN_OFFSET_OUT_WALL.get(), t.MAX_ALIGN_OFFSET_OUT_WALL, "MAX_ALIGN_OFFSET_OUT_WALL");
  ApplyInt(DECORATION_MAX_DISTANCE.get(), t.DECORATION_MAX_DISTANCE, "DECORATION_MAX_DISTANCE");
  if (engine::InputField* f = DECORATION_VALID_OVERLAP_PERCENT.get()) {
    const auto parsed = ParseDecimal(f->text());
    // Both ends are allowed: 0, 0.35 and 1 are taken, while 1.2 is refused with a warning.
    if (parsed && *parsed >= 0 && *parsed <= 1) {
      t.DECORATION_VALID_OVERLAP_PERCENT = *parsed;
    } else {
      if (parsed) ZentLogger::LogWarning("TestRobotMapParser: DECORATION_VALID_OVERLAP_PERCENT must lie in 0..1");
      f->SetTextWithoutNotify(engine::ToText(t.DECORATION_VALID_OVERLAP_PERCENT));
    }
  }
  if (CheckBox) t.enableDecoration = CheckBox->isOn();
  // Comes after all the fields, so listeners that start a parse see the new tuning, and before the
  // panel is hidden, so they run while it is still active.
  OnCreateBtnClickAction.Invoke();
  gameObject().SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// The template: a card of labelled fields, the toggle and a pill button.

namespace {

const engine::Color kText = engine::Color::FromRgb(0x1D2529);
const engine::Color kSecondary = engine::Color::FromRgb(0x1D2529, 0.6f);
const engine::Color kAccent = engine::Color::FromRgb(0x0088E3);
const engine::Color kField = engine::Color::FromRgb(0xF4F5F7);

// A child filling a strip of `parent` from `top` down, `height` high, with side margins.
engine::RectTransform& Strip(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, float top,
                             float height, float left = 48, float right = 48) {
  engine::SceneObject& o = scene.CreateObject(name, &parent);
  engine::RectTransform& r = engine::UseRect(o);
  // Both anchors sit on the parent's top edge and span its width, so the size delta's x is a
  // difference from that width: on the 960-wide card, margins of 48 leave 864. Unequal margins
  // shift the strip by half their difference. y points up, hence -top.
  r.SetAnchors({0, 1}, {1, 1});
  r.SetPivot({0.5f, 1});
  r.SetSizeDelta({-(left + right), height});
  r.SetAnchoredPosition({(left - right) / 2, -top});
  return r;
}

engine::Text& Label(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const std::string& text,
                    int size, engine::Color colour, engine::TextAnchor anchor) {
  engine::SceneObject& o = scene.CreateObject(name, &parent);
  engine::RectTransform& r = engine::UseRect(o);
  r.SetAnchors({0, 0}, {1, 1});
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
  engine::Text& t = o.AddComponent<engine::Text>();
  // Rich text is off so that names and labels appear exactly as written, with no markup read into
  // them.
  t.richText = false;
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(colour);
  t.alignment = anchor;
  return t;
}

// Builds one labelled row and returns its input field. The box is named after the tuning value and
// the row has "Row" added, so the two objects can be told apart.
engine::InputField& NumberRow(engine::Scene& scene, engine::SceneObject& card, const std::string& name, float top) {
  engine::RectTransform& row = Strip(scene, card, name + "Row", top, 132);
  Label(scene, row.gameObject(), "Label", name, 28, kSecondary, engine::TextAnchor::MiddleLeft);
  engine::SceneObject& box = scene.CreateObject(name, &row.gameObject());
  engine::RectTransform& r = engine::UseRect(box);
  r.SetAnchors({1, 0}, {1, 1});
  r.SetPivot({1, 0.5f});
  // 240 wide against the row's right edge, and 16 less than the row's height: 116 of 132, 8 free
  // above and below.
  r.SetSizeDelta({240, -16});
  r.SetAnchoredPosition({0, 0});
  engine::Image& bg = box.AddComponent<engine::Image>();
  bg.SetColor(kField);
  bg.SetCornerRadius(36);
  engine::InputField& field = box.AddComponent<engine::InputField>();
  field.targetGraphic = &bg;
  engine::SceneObject& textObject = scene.CreateObject("Text", &box);
  engine::RectTransform& tr = engine::UseRect(textObject);
  tr.SetAnchors({0, 0}, {1, 1});
  // Leaves 24 units free on each side of the text, within the box's rounded ends.
  tr.SetSizeDelta({-48, 0});
  tr.SetAnchoredPosition({0, 0});
  engine::Text& text = textObject.AddComponent<engine::Text>();
  text.SetFontSize(40);
  text.SetColor(kText);
  text.alignment = engine::TextAnchor::MiddleRight;
  text.richText = false;
  // The field needs this text object to show what is typed.
  field.textComponent = &text;
  return field;
}

// Matches the builder signature the registry takes. It returns the root, which carries the panel
// component and is named by the same constant it is registered under.
engine::SceneObject* BuildPanel(engine::Scene& scene, engine::SceneObject* parent) {
  engine::SceneObject& root = scene.CreateObject(std::string(kDebugPanelRobotTemplate), parent);
  engine::RectTransform& rr = engine::UseRect(root);
  rr.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rr.SetSizeDelta({960, 1300});
  rr.SetAnchoredPosition({0, 0});
  engine::Image& card = root.AddComponent<engine::Image>();
  card.SetColor(engine::Color::white);
  card.SetCornerRadius(36);
  TestRobotMapParser& panel = root.AddComponent<TestRobotMapParser>();

  Label(scene, Strip(scene, root, "Title", 48, 80).gameObject(), "Text", "Robot map parser", 42, kText,
        engine::TextAnchor::MiddleLeft);
  // Distance from the card's top, raised before each later strip is made. The number rows start at
  // 160, 308, 456, 604 and 752, each 132 high with gaps of 16; the toggle follows at 916 and the
  // button at 1112. The button ends at 1244, leaving 56 of the card's 1300, so another row needs a
  // taller card.
  float top = 160;
  panel.MIN_BUMP_WIDTH = &NumberRow(scene, root, "MIN_BUMP_WIDTH", top);
  panel.MIN_WALL_LEN = &NumberRow(scene, root, "MIN_WALL_LEN", top += 148);
  panel.MAX_ALIGN_OFFSET_OUT_WALL = &NumberRow(scene, root, "MAX_ALIGN_OFFSET_OUT_WALL", top += 148);
  panel.DECORATION_MAX_DISTANCE = &NumberRow(scene, root, "DECORATION_MAX_DISTANCE", top += 148);
  panel.DECORATION_VALID_OVERLAP_PERCENT = &NumberRow(scene, root, "DECORATION_VALID_OVERLAP_PERCENT", top += 148);

  // The furniture toggle: a box that fills with the accent colour when on.
  engine::RectTransform& toggleRow = Strip(scene, root, "CheckBoxRow", top += 164, 132);
  Label(scene, toggleRow.gameObject(), "Label", "Use furniture", 40, kText, engine::TextAnchor::MiddleLeft);
  engine::SceneObject& box = scene.CreateObject("CheckBox", &toggleRow.gameObject());
  engine::RectTransform& br = engine::UseRect(box);
  br.SetAnchors({1, 0.5f}, {1, 0.5f});
  br.SetPivot({1, 0.5f});
  br.SetSizeDelta({72, 72});
  br.SetAnchoredPosition({0, 0});
  engine::Image& boxBg = box.AddComponent<engine::Image>();
  boxBg.SetColor(kField);
  boxBg.SetCornerRadius(16);
  engine::Toggle& toggle = box.AddComponent<engine::Toggle>();
  toggle.targetGraphic = &boxBg;
  engine::SceneObject& mark = scene.CreateObject("Checkmark", &box);
  engine::RectTransform& mr = engine::UseRect(mark);
  mr.SetAnchors({0, 0}, {1, 1});
  // The mark is 48 wide in the 72 box, so a border of 12 stays visible round it when it is on.
  mr.SetSizeDelta({-24, -24});
  mr.SetAnchoredPosition({0, 0});
  engine::Image& markImage = mark.AddComponent<engine::Image>();
  markImage.SetColor(kAccent);
  markImage.SetCornerRadius(8);
  toggle.graphic = &markImage;
  panel.CheckBox = &toggle;

  engine::RectTransform& buttonRow = Strip(scene, root, "Create", top += 196, 132);
  engine::Image& pill = buttonRow.gameObject().AddComponent<engine::Image>();
  pill.SetColor(kAccent);
  pill.SetCornerRadius(66);
  engine::Button& button = buttonRow.gameObject().AddComponent<engine::Button>();
  button.targetGraphic = &pill;
  Label(scene, buttonRow.gameObject(), "Text", "Create", 40, engine::Color::white, engine::TextAnchor::MiddleCenter);
  panel.Create = &button;

  // Must come after the wiring above, because ShowTuning skips null fields and they would stay
  // blank.
  panel.ShowTuning();
  return &root;
}

}  // namespace

// Hands over the builder, not a panel: nothing is created until BuildPanel is called. Register
// before anything asks for the template by this name.
void RegisterRobotImportTemplates(engine::TemplateRegistry& registry) {
  registry.Register(std::string(kDebugPanelRobotTemplate), BuildPanel);
}

}  // namespace quill
