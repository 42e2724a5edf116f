/*
 * Shows render quality and frame rate as one line of text. AddQualityCorner builds the canvas, the
 * text box and the component, then hands the component its text. From there Update counts frames,
 * renews the measured rate when a window ends, and has Line format the result.
 */
#include "module/quality_corner.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "ui/style.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

std::string QualityCornerText::Line(RenderQualityLevel level, int targetFrameRate, float measured) {
  static const char* const kNames[] = {"very low", "low", "medium", "high", "very high", "very low (iOS)", "very high (iOS)"};
  const int i = static_cast<int>(level);
  char line[128];
  // The range check keeps the index inside the table: a level of 7 is named "level 7" instead.
  const std::string name = i >= 0 && i < 7 ? kNames[i] : "level " + std::to_string(i);
  if (measured < 0)
    std::snprintf(line, sizeof line, "quality %d %s · target %d fps · … fps", i, name.c_str(), targetFrameRate);
  else
    std::snprintf(line, sizeof line, "quality %d %s · target %d fps · %.0f fps", i, name.c_str(), targetFrameRate,
                  std::round(measured));
  return line;
}

void QualityCornerText::Update() {
  elapsed_ += scene().time().deltaTime;
  ++frames_;
  if (elapsed_ >= kWindowSeconds) {
    // Divides by the time really summed, which may overshoot the window: 31 frames in 0.52 s give
    // 59.6, shown as 60. Until the first window ends the rate stays negative.
    measured_ = frames_ / elapsed_;
    elapsed_ = 0;
    frames_ = 0;
  }
  AppController* controller = AppController::sharedInstance();
  engine::Text* t = text.get();
  if (!t) return;
  const std::string line = controller ? Line(controller->QualityLevel(), scene().quality.targetFrameRate, measured_) : "";
  // The line is rebuilt on each update, but the text is set only when it differs.
  if (t->text() != line) t->SetText(line);
}

QualityCornerText& AddQualityCorner(engine::Scene& scene, int sortingOrder) {
  engine::SceneObject& canvas = scene.CreateObject("QualityCorner");
  auto& c = canvas.AddComponent<engine::Canvas>();
  c.sortingOrder = sortingOrder;
  c.FitToScreen();
  canvas.AddComponent<engine::CanvasScaler>();
  engine::SceneObject& box = scene.CreateObject("QualityText", &canvas);
  engine::RectTransform& r = engine::UseRect(box);
  // Across the screen's top, 40 in from either side, the text at its right end: the line is
  // longer than a fixed box would hold at every level, and it wraps rather than leaves the screen.
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::HorStretchTop);
  UiRectExtensions::SetPivotPresets(r, PivotPresets::TopRight);
  // With stretched anchors the width is relative to the canvas: -80 takes 40 from each side once
  // the right-hand pivot is moved by -40.
  r.SetSizeDelta({-80, 88});
  r.SetAnchoredPosition({-40, -120});
  auto& text = box.AddComponent<engine::Text>();
  text.SetFontSize(26);
  text.richText = false;
  text.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  text.alignment = engine::TextAnchor::UpperRight;
  style::ThemeGraphic(box, text, style::Role::SecondaryText);
  auto& corner = canvas.AddComponent<QualityCornerText>();
  corner.text = engine::Ref<engine::Text>(&text);
  return corner;
}

}  // namespace quill
