// Templates of the guide and settings views, built in code (looks per STYLE.md): pages are full
// screen over the editor, lists and cards are rounded popups with the theme's surface colours.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

#include "editor/guide_views.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/media.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"
#include "ui/style.h"

namespace quill {

using namespace style;


namespace {



// A pill button in the accent colour with a white label.
std::pair<engine::Button*, Text*> MainButton(Scene& scene, SceneObject& parent, const std::string& name, Vector2 position) {
  // `position` counts up from the parent's bottom centre, so a second button is stacked by a
  // larger y, as BuildAdjustViewMenu does with 24 and 180. The width follows the parent, less a
  // margin on both sides.
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::HorStretchBottom, {-2 * kMargin, kButtonHeight}, position,
                        PivotPresets::BottomCenter);
  Pill(r.gameObject(), LightOf(Role::Accent));
  auto& button = r.gameObject().AddComponent<engine::Button>();
  // The label is 48 narrower than the button, which keeps 24 free at either end of the pill. No
  // text is set here; the caller passes the returned Text on to its controller.
  RectTransform& t = Ui(scene, "Text", &r.gameObject(), AnchorPresets::StretchAll, {-48, 0});
  Text& text = AddText(t.gameObject(), 40, engine::Color::white, engine::TextAnchor::MiddleCenter);
  return {&button, &text};
}

// Plain pointers to components in the scene, passed from the bar's builder to the page's
// controller. They do not keep anything alive.
struct NavBar {
  Text* title = nullptr;
  engine::Button* back = nullptr;
  Image* backIcon = nullptr;
};

// The popup navigation bar: a back button on the left and the centred title.
NavBar PopupNavigationBar(Scene& scene, SceneObject& parent, engine::Color ink) {
  // The bar spans the parent's top edge. Its colours are the light ones: the title's dark colour
  // is left to the caller, which has to add `title` to its own AddDarkColors call.
  RectTransform& bar = Ui(scene, "navigationBar", &parent, AnchorPresets::HorStretchTop, {0, kNavigationBarHeight}, {0, 0},
                          PivotPresets::TopCenter);
  NavBar out;
  RectTransform& back = Ui(scene, "backButton", &bar.gameObject(), AnchorPresets::MiddleLeft, {kButtonHeight, kButtonHeight}, {24, 0},
                           PivotPresets::MiddleLeft);
  // A transparent fill covers the whole square, so the button can be hit around the 72-wide icon
  // and not just on it.
  Fill(back.gameObject(), engine::Color{0, 0, 0, 0});
  out.back = &back.gameObject().AddComponent<engine::Button>();
  out.backIcon = &ThemedIcon(scene, back.gameObject(), "Icon", "navigation_back", AnchorPresets::MiddleCenter, {72, 72});
  // The same space is kept free on both sides so the title stays centred in the bar. The button
  // ends at kButtonHeight + 24 and the title starts at kButtonHeight + 48, which leaves a gap of
  // 24.
  RectTransform& title = Ui(scene, "Title", &bar.gameObject(), AnchorPresets::StretchAll, {-2 * (kButtonHeight + 48), 0});
  out.title = &AddText(title.gameObject(), 48, ink, engine::TextAnchor::MiddleCenter);
  return out;
}

// A full-screen page surface.
Image& PageSurface(SceneObject& root) {
  // With stretched anchors a size delta of 0 means exactly the parent's size. The image is
  // returned because the page has to register its dark colour.
  RectTransform& r = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
  r.SetSizeDelta({0, 0});
  return Fill(root, LightOf(Role::Surface));
}

// The guide page's body. Upright, the media sit under the navigation bar with the subtitle under
// them and the main button across the bottom. On a wide screen that column is taller than the
// screen, so the media go on the left, as tall as fits between the bar and the bottom margin,
// and the subtitle and the button form a column on their right (the button at the media's bottom
// edge); the pair is centred across the screen.
class GuidePageLayout final : public engine::Component {
 public:
  // The largest media frame, in the ratio 3:2. The builder creates the media with the same
  // numbers, so the two have to change together.
  static constexpr Vector2 kMedia{984, 656};
  static constexpr float kGap = 48;
  // The text column's least and greatest width on a wide screen. Below the least the media shrink;
  // beyond the greatest the spare width goes to the sides of the pair.
  static constexpr float kMinColumn = 480;
  static constexpr float kMaxColumn = 720;

  // The builder sets these three before it activates the page. Until all are set, Place leaves
  // everything where it is.
  engine::Ref<SceneObject> media;
  engine::Ref<SceneObject> subtitle;
  engine::Ref<SceneObject> mainButton;

  // Computes the whole arrangement from the page's current size and writes anchors, pivots, sizes
  // and positions for all three parts. Nothing carries over from the previous arrangement, so the
  // page can turn between upright and wide in either direction.
  void Place() {
    RectTransform* root = engine::AsRect(gameObject());
    SceneObject* m = media.get();
    SceneObject* s = subtitle.get();
    SceneObject* b = mainButton.get();
    // A page that has no height yet cannot be arranged; the size change that gives it one calls
    // Place again.
    if (!root || !m || !s || !b || root->rect().height <= 0) return;
    const auto area = root->rect();
    RectTransform& mr = engine::UseRect(*m);
    RectTransform& sr = engine::UseRect(*s);
    RectTransform& br = engine::UseRect(*b);
    const float top = kNavigationBarHeight + kGap;
    Text* text = s->GetComponent<Text>();
    // A square page counts as upright.
    if (area.width <= area.height) {
      Align(text, engine::TextAnchor::UpperCenter);
      SetRect(mr, AnchorPresets::TopCenter, PivotPresets::TopCenter, kMedia, {0, -top});
      SetRect(sr, AnchorPresets::HorStretchTop, PivotPresets::TopCenter, {-2 * kMargin, 400}, {0, -(top + kMedia.y + kGap)});
      SetRect(br, AnchorPresets::HorStretchBottom, PivotPresets::BottomCenter, {-2 * kMargin, kButtonHeight}, {0, 96});
      return;
    }
    // Wide: the media keep their 3:2 frame, shrunk to the height left under the bar and to the
    // width that leaves the column its least width.
    float height = std::min(kMedia.y, area.height - top - kGap);
    // Width follows from height to hold the ratio: a height of 500 gives 500 * 984 / 656 = 750.
    float width = height * kMedia.x / kMedia.y;
    const float room = area.width - 2 * kMargin - kGap;
    // With 1200 of room, media 750 wide would leave 450 for the column, under its minimum of 480.
    // The width drops to 720 and the height, derived again from it, to 480. With less than 480 of
    // room the media shrink to nothing instead of getting a negative size.
    if (room - width < kMinColumn) {
      width = std::max(0.0f, room - kMinColumn);
      height = width * kMedia.y / kMedia.x;
    }
    // In the example above the column gets 1200 - 720 = 480. With 1900 of room and full media of
    // 984, the 916 left over is cut to 720.
    const float column = std::clamp(room - width, 0.0f, kMaxColumn);
    Align(text, engine::TextAnchor::UpperLeft);  // read beside the media
    // Uses the final width and column, so it has to follow both adjustments. Whatever the column
    // did not take is split evenly between left and right.
    const float left = (area.width - (width + kGap + column)) / 2;
    // The pair sits in the middle of the space under the bar.
    const float mediaTop = top - kGap + (area.height - (top - kGap) - height) / 2;
    // Positions are measured from the top left corner with y pointing up, so the distances down
    // the page are negated.
    SetRect(mr, AnchorPresets::TopLeft, PivotPresets::TopLeft, {width, height}, {left, -mediaTop});
    const float columnLeft = left + width + kGap;
    // The bottom left pivot makes the y position that of the button's lower edge, which lines up
    // with the lower edge of the media.
    SetRect(br, AnchorPresets::TopLeft, PivotPresets::BottomLeft, {column, kButtonHeight}, {columnLeft, -(mediaTop + height)});
    // The subtitle gets the media's height less the button and one gap: at full height that is 656
    // - kButtonHeight - 48. Very short media would make this negative, hence the floor at 0.
    SetRect(sr, AnchorPresets::TopLeft, PivotPresets::TopLeft, {column, std::max(0.0f, height - kButtonHeight - kGap)},
            {columnLeft, -mediaTop});
  }

 protected:
  // Subscribes to size changes so that a rotated or resized page is arranged again. The returned
  // id is kept because OnDestroy needs it to remove this handler.
  void Awake() override {
    handler_ = engine::UseRect(gameObject()).dimensionsChanged.Add([this] { Place(); });
  }
  // Arranges the page as soon as it becomes active, without waiting for a size change.
  void OnEnable() override { Place(); }
  // The handler captures `this`, so it must not stay registered on the rectangle after this
  // component is destroyed.
  void OnDestroy() override {
    if (RectTransform* r = engine::AsRect(gameObject())) r->dimensionsChanged.Remove(handler_);
  }

 private:
  // Marks the text for a new layout only when the alignment really changes, since Place runs on
  // every size change.
  static void Align(Text* text, engine::TextAnchor anchor) {
    if (!text || text->alignment == anchor) return;
    text->alignment = anchor;
    text->SetLayoutDirty();
  }
  // The anchor and pivot presets go first because size delta and position are relative to them.
  // Values that already hold are not written again, so a repeated Place with the same result sets
  // neither.
  static void SetRect(RectTransform& r, AnchorPresets anchors, PivotPresets pivot, Vector2 size, Vector2 at) {
    UiRectExtensions::SetAnchorPresets(r, anchors);
    UiRectExtensions::SetPivotPresets(r, pivot);
    if (r.sizeDelta() != size) r.SetSizeDelta(size);
    if (r.anchoredPosition() != at) r.SetAnchoredPosition(at);
  }

  uint64_t handler_ = 0;
};

// Builds the page in its upright arrangement, then adds a GuidePageLayout that places the media,
// subtitle and button again for the actual screen. The controller receives both a video and a
// still image, which share one media frame.
SceneObject* BuildNewUserGuideMenu(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "NewUserGuideMenu", parent);
  Image& surface = PageSurface(root);
  NavBar bar = PopupNavigationBar(scene, root, LightOf(Role::Text));
  // The media keep the clips' 3:2 frame.
  RectTransform& media = Ui(scene, "Media", &root, AnchorPresets::TopCenter, {984, 656}, {0, -(kNavigationBarHeight + 48)},
                            PivotPresets::TopCenter);
  // The rounded backing stays visible around the still image, which is inset, while the video
  // covers it fully.
  Image& mediaBack = Fill(media.gameObject(), LightOf(Role::Grouped), kCardRadius);
  mediaBack.raycastTarget = false;
  RectTransform& video = Ui(scene, "guideVideo", &media.gameObject(), AnchorPresets::StretchAll, {0, 0});
  Image& videoImage = video.gameObject().AddComponent<Image>();
  videoImage.raycastTarget = false;
  // The video fills its frame to the edges, so it needs the same corner radius as the backing or
  // its corners would stick out.
  videoImage.SetCornerRadius(kCardRadius);
  auto& player = video.gameObject().AddComponent<engine::VideoPlayer>();
  // The player draws into this image; the menu is given both, the player for playback and the
  // image for what is seen.
  player.target = &videoImage;
  player.isLooping = true;
  // The still is 48 smaller than the frame in both directions, so 24 of backing shows on each side
  // at least. Keeping its aspect stops pictures of another shape from being stretched.
  RectTransform& still = Ui(scene, "guideImage", &media.gameObject(), AnchorPresets::StretchAll, {-48, -48});
  Image& stillImage = still.gameObject().AddComponent<Image>();
  stillImage.raycastTarget = false;
  stillImage.preserveAspect = true;
  // The subtitle starts below the bar, a gap of 48, the media's 656 and another 48. This is the
  // same sum that the upright branch of GuidePageLayout::Place uses.
  RectTransform& sub = Ui(scene, "guideSubTitle", &root, AnchorPresets::HorStretchTop, {-2 * kMargin, 400},
                          {0, -(kNavigationBarHeight + 48 + 656 + 48)}, PivotPresets::TopCenter);
  Text& subText = AddText(sub.gameObject(), 40, LightOf(Role::SecondaryText), engine::TextAnchor::UpperCenter);
  auto [next, nextText] = MainButton(scene, root, "nextButton", {0, 96});
  // The views are created in light colours and this pairs them with their dark ones. The main
  // button is not listed, so its accent fill and white label are not given a dark pair here.
  AddDarkColors(root, {{&surface, DarkOf(Role::Surface)},
              {bar.title, DarkOf(Role::Text)},
              {&mediaBack, DarkOf(Role::Grouped)},
              {&subText, DarkOf(Role::SecondaryText)}});
  auto& menu = root.AddComponent<NewUserGuideMenu>();
  menu.navigationTitle = bar.title;
  menu.backButton = bar.back;
  menu.backIcon = bar.backIcon;
  menu.guideVideoPlayer = &player;
  menu.guideVideo = &videoImage;
  menu.guideImage = &stillImage;
  menu.guideSubTitle = &subText;
  menu.nextButton = next;
  menu.nextButtonTitle = nextText;
  // Later pages go back a page; the first page's back closes the guide: the same arrow here.
  auto back = ResourceGetter::LoadSprite("navigation_back");
  menu.leftIcons = {back, back};
  // Added while the page is still being put together, with its refs filled in before SetActive
  // below; its first Place then finds all the parts.
  auto& layout = root.AddComponent<GuidePageLayout>();
  layout.media = &media.gameObject();
  layout.subtitle = &sub.gameObject();
  layout.mainButton = &next->gameObject();
  root.SetActive(true);
  return &root;
}

// One choice row of the unit page: label left, tick right.
std::pair<engine::Button*, std::pair<Text*, SceneObject*>> UnitRow(Scene& scene, SceneObject& parent, const std::string& name,
                                                                  float y, Image*& background) {
  // `y` is measured down from the parent's top as a negative number, and the row is 156 high. The
  // caller has to work out where the next row starts.
  RectTransform& r = Ui(scene, name, &parent, AnchorPresets::HorStretchTop, {-2 * kMargin, 156}, {0, y},
                        PivotPresets::TopCenter);
  // Handed back through the reference parameter because the page, not the row, registers the dark
  // colours.
  background = &Fill(r.gameObject(), LightOf(Role::Grouped), kCardRadius);
  auto& button = r.gameObject().AddComponent<engine::Button>();
  RectTransform& t = Ui(scene, "Title", &r.gameObject(), AnchorPresets::StretchAll, {-96, 0});
  Text& text = AddText(t.gameObject(), 40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  Image& tick = Icon(scene, r.gameObject(), "Tick", "select", AnchorPresets::MiddleRight, {72, 72}, {-84, 0});
  // The inner pair holds the label and the tick's object. The tick is returned as an object so
  // that the page can switch it on and off with the selection.
  return {&button, {&text, &tick.gameObject()}};
}

// Two choice rows under the navigation bar and one button at the bottom. The page component
// decides which tick shows; both exist from the start.
SceneObject* BuildSelectUnitMenu(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "SelectUnitMenu", parent);
  Image& surface = PageSurface(root);
  NavBar bar = PopupNavigationBar(scene, root, LightOf(Role::Text));
  Image* bg1 = nullptr;
  Image* bg2 = nullptr;
  auto feet = UnitRow(scene, root, "button1", -(kNavigationBarHeight + 48), bg1);
  // The second row starts 228 below the bar: 48 above the first row, its height of 156 and 24
  // between the two. A change to UnitRow's height has to be repeated here.
  auto meters = UnitRow(scene, root, "button2", -(kNavigationBarHeight + 48 + 156 + 24), bg2);
  auto [next, nextText] = MainButton(scene, root, "nextButton", {0, 96});
  AddDarkColors(root, {{&surface, DarkOf(Role::Surface)},
              {bar.title, DarkOf(Role::Text)},
              {bg1, DarkOf(Role::Grouped)},
              {bg2, DarkOf(Role::Grouped)},
              {feet.second.first, DarkOf(Role::Text)},
              {meters.second.first, DarkOf(Role::Text)}});
  auto& page = root.AddComponent<SelectUnitMenu>();
  // The controller finds its parts through these fields alone, so button, title and tick of a row
  // must carry the same number: 1 for feet, 2 for meters.
  page.navigationTitle = bar.title;
  page.backButton = bar.back;
  page.button1 = feet.first;
  page.button1Title = feet.second.first;
  page.clickImageObject1 = feet.second.second;
  page.button2 = meters.first;
  page.button2Title = meters.second.first;
  page.clickImageObject2 = meters.second.second;
  page.nextButton = next;
  page.nextButtonTitle = nextText;
  root.SetActive(true);
  return &root;
}

// A rounded popup card with a recycling list filling it (inside `inset`).
struct ListCard {
  // What the caller still needs after ListPopup: the root for its controller, the scroll object,
  // the list for its row templates and the surface for its dark colour.
  SceneObject* root = nullptr;
  SceneObject* scroll = nullptr;
  engine::RecyclingListView* list = nullptr;
  Image* surface = nullptr;
};

// `listHeight` above 0: the list hangs from `top` with that height (the controller sets it again);
// otherwise it fills the card between `top` and `bottom`.
ListCard ListPopup(Scene& scene, const std::string& name, SceneObject* parent, Vector2 size, float top, float bottom,
                   float listHeight = 0, bool fitsScreen = false) {
  // Stacks shadow, surface and scroll view under a centred root and returns them with the root not
  // yet activated. The caller registers row templates, adds a controller and activates the root
  // last.
  ListCard out;
  SceneObject& root = InactiveRoot(scene, name, parent);
  RectTransform& r = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::MiddleCenter);
  r.SetSizeDelta(size);
  // A centred card on a short landscape screen keeps the screen's margins; a list of a fixed
  // height gives up what the card did.
  if (fitsScreen) UiRectExtensions::FitInsideParent(r, {48, 96});
  // If fitting cut a card of 1090 to 900, a list of 914 loses the same 190 and becomes 724. When
  // nothing was cut the height stays. A result of 0 falls through to the filling mode below.
  if (listHeight > 0) listHeight = std::max(0.0f, listHeight - (size.y - r.sizeDelta().y));
  // The shadow first, the surface over it: the popup's own shadow would tint a surface on the root.
  RectTransform& shadow = Ui(scene, "Shadow", &root, AnchorPresets::StretchAll, {72, 72}, {0, -8});
  // The shadow is 72 larger than the card, so it reaches 36 past every edge before the shift of 8
  // downwards. It takes no hits, so touches beside the card are not caught by it.
  Image& shadowImage = shadow.gameObject().AddComponent<Image>();
  shadowImage.raycastTarget = false;
  shadowImage.type = engine::ImageType::Sliced;
  shadowImage.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  shadowImage.SetColor(LightOf(Role::Shadow));
  // The shadow carries its own dark colour on its own object, so callers only have to register the
  // surface and whatever they add.
  AddDarkColor(shadow.gameObject(), shadowImage, DarkOf(Role::Shadow));
  RectTransform& surface = Ui(scene, "Surface", &root, AnchorPresets::StretchAll, {0, 0});
  out.surface = &Fill(surface.gameObject(), LightOf(Role::Surface), kCardRadius);
  // Centred pivots throughout: the list places its rows from its viewport's rectangle.
  RectTransform& view = listHeight > 0 ? Ui(scene, "ScrollView", &root, AnchorPresets::HorStretchTop, {0, listHeight},
                                            {0, -top - listHeight / 2})
                                       : Ui(scene, "ScrollView", &root, AnchorPresets::StretchAll, {0, 0});
  // A list of fixed height is placed by its centre: with a top of 152 and a height of 914 that is
  // 152 + 457 = 609 below the card's upper edge. Otherwise the view is stretched and only its
  // upper and lower insets are set.
  if (listHeight <= 0) {
    view.SetOffsetMin({0, bottom});
    view.SetOffsetMax({0, -top});
  }
  SceneObject& viewport = scene.CreateObject("Viewport", &view.gameObject());
  RectTransform& vp = engine::UseRect(viewport);
  UiRectExtensions::SetAnchorPresets(vp, AnchorPresets::StretchAll);
  vp.SetSizeDelta({0, 0});
  // Clips the rows to the viewport, so rows scrolled past its edge do not draw over the title or
  // outside the card.
  viewport.AddComponent<engine::RectMask2D>();
  SceneObject& content = scene.CreateObject("Content", &viewport);
  // Called for its effect: the content object needs a rectangle before the scroll view and the
  // list work with it.
  engine::UseRect(content);
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.viewport = &viewport;
  scroll.content = &content;
  // The list sits on the same object as the ScrollRect, whose viewport and content are already
  // assigned at this point.
  out.list = &view.gameObject().AddComponent<engine::RecyclingListView>();
  out.scroll = &view.gameObject();
  out.root = &root;
  return out;
}

// ---- Option list rows

SceneObject* BuildOptionRow(Scene& scene, SceneObject* parent, const char* name, float height, int kind) {
  // One builder for three kinds of row: 0 is a title, 1 a subtitle in the secondary colour and 2
  // an option that can be chosen. The kind sets font size and colour, and only kind 2 gets a
  // button, tick and lines.
  SceneObject& root = InactiveRoot(scene, name, parent);
  engine::UseRect(root).SetSizeDelta({0, height});
  auto& cell = root.AddComponent<SwitchOptionCell>();
  RectTransform& t = Ui(scene, "renderName", &root, AnchorPresets::StretchAll, {-2 * kMargin, 0});
  Text& text = AddText(t.gameObject(), kind == 0 ? 42 : (kind == 1 ? 32 : 40), LightOf(kind == 1 ? Role::SecondaryText : Role::Text),
                     engine::TextAnchor::MiddleLeft);
  cell.renderName = &text;
  // Collected first and registered at the end because kind 2 adds its separator to the list.
  std::vector<std::pair<engine::Graphic*, engine::Color>> dark{{&text, DarkOf(kind == 1 ? Role::SecondaryText : Role::Text)}};
  // For kinds 0 and 1 the cell's button, tick, line and area fields keep their defaults, so code
  // that uses them has to allow for rows without them.
  if (kind == 2) {
    auto& button = root.AddComponent<MultiGraphicsButton>();
    // The invisible fill makes the entire row the touch area, and the button needs it as its
    // target graphic.
    Image& hit = Fill(root, engine::Color{0, 0, 0, 0});
    button.targetGraphic = &hit;
    cell.actionButton = &button;
    Image& tick = Icon(scene, root, "selectedImage", "select", AnchorPresets::MiddleRight, {72, 72}, {-84, 0});
    cell.selectedImage = &tick.gameObject();
    RectTransform& line = Ui(scene, "botLineView", &root, AnchorPresets::HorStretchBottom, {-2 * kMargin, 2}, {0, 0},
                             PivotPresets::BottomCenter);
    Image& lineImage = Fill(line.gameObject(), LightOf(Role::Separator));
    // The separator lies over the touch area, so it must let touches through to the row.
    lineImage.raycastTarget = false;
    dark.push_back({&lineImage, DarkOf(Role::Separator)});
    cell.botLineView = &line.gameObject();
    // Two strips, 2 high, at the row's edges. They carry no graphic of their own and are passed to
    // the cell as plain objects.
    RectTransform& top = Ui(scene, "topArea", &root, AnchorPresets::HorStretchTop, {0, 2}, {0, 0}, PivotPresets::TopCenter);
    RectTransform& bot = Ui(scene, "botArea", &root, AnchorPresets::HorStretchBottom, {0, 2}, {0, 0},
                            PivotPresets::BottomCenter);
    cell.topArea = &top.gameObject();
    cell.botArea = &bot.gameObject();
  }
  auto& mgr = root.AddComponent<GraphicColorMgr>();
  // Starts from an empty list so the manager holds just the pairs gathered above.
  mgr.darkColors.clear();
  for (const auto& [g, c] : dark) mgr.darkColors.push_back({g, c});
  root.SetActive(true);
  return &root;
}

// Shared by the lists that differ only in controller and height. `Controller` must offer listView,
// scrollView and shouldShowArrow.
template <class Controller>
SceneObject* BuildOptionList(Scene& scene, SceneObject* parent, const char* name, float height) {
  // The height is given twice: as the card's and as the list's, so the list fills the card at
  // first. Passing it as a list height also anchors the view to the top, so a later change of
  // height keeps its upper edge in reach of a simple calculation.
  ListCard card = ListPopup(scene, name, parent, {720, height}, 0, 0, height);
  // Rows are looked up by these names, so each must equal the template name that its list items
  // report. The heights and kinds are repeated in AddGuideTemplates and have to be changed in both
  // places.
  card.list->RegisterTemplate("SelectRenderCellTemplate_title",
                              [](Scene& s, SceneObject* p) { return BuildOptionRow(s, p, "SelectRenderCellTemplate_title", 120, 0); });
  card.list->RegisterTemplate("SelectRenderCellTemplate_subTitle", [](Scene& s, SceneObject* p) {
    return BuildOptionRow(s, p, "SelectRenderCellTemplate_subTitle", 144, 1);
  });
  card.list->RegisterTemplate("SelectRenderCellTemplate_normal", [](Scene& s, SceneObject* p) {
    return BuildOptionRow(s, p, "SelectRenderCellTemplate_normal", 112, 2);
  });
  // The list points at its opener with the popup arrow: its dark surface is the arrow's grey.
  AddDarkColors(*card.root, {{card.surface, DarkOf(Role::ArrowSurface)}});
  auto& controller = card.root->AddComponent<Controller>();
  // Filled in before SetActive below, so the controller has its list and scroll object by the time
  // the popup becomes active.
  controller.listView = card.list;
  controller.scrollView = card.scroll;
  controller.shouldShowArrow = true;
  card.root->SetActive(true);
  return card.root;
}

// ---- Check list

SceneObject* BuildErrorTitleRow(Scene& scene, SceneObject* parent) {
  // A title row with room for a long message: the text is inset by a margin at the sides and by 12
  // above and below.
  SceneObject& root = InactiveRoot(scene, "CellTemplate_ErrorTitle", parent);
  engine::UseRect(root).SetSizeDelta({0, 216});  // three lines of the title
  RectTransform& t = Ui(scene, "titleText", &root, AnchorPresets::StretchAll, {-2 * kMargin, -24});
  Text& text = AddText(t.gameObject(), 40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  AddDarkColors(root, {{&text, DarkOf(Role::Text)}});
  auto& cell = root.AddComponent<FloorCheckResultErrorTitleCell>();
  cell.titleText = &text;
  root.SetActive(true);
  return &root;
}

// The number badge and the resolved mark occupy the same spot. The cell gets them as separate
// objects, so it can show one in place of the other; with both visible the mark, created later,
// covers the number.
SceneObject* BuildResultRow(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "CellTemplate_ResultCellRow", parent);
  engine::UseRect(root).SetSizeDelta({0, 132});
  RectTransform& badge = Ui(scene, "orderIndexBgImage", &root, AnchorPresets::MiddleLeft, {56, 56}, {kMargin, 0},
                            PivotPresets::MiddleLeft);
  // A radius of 28 on a square of 56 gives a full circle; the resolved mark uses the same pair of
  // numbers.
  Image& badgeImage = Fill(badge.gameObject(), LightOf(Role::Danger), 28);
  badgeImage.raycastTarget = false;
  RectTransform& number = Ui(scene, "orderIndexText", &badge.gameObject(), AnchorPresets::StretchAll, {0, 0});
  Text& numberText = AddText(number.gameObject(), 32, engine::Color::white, engine::TextAnchor::MiddleCenter);
  RectTransform& resolved = Ui(scene, "resolvedFlagImage", &root, AnchorPresets::MiddleLeft, {56, 56}, {kMargin, 0},
                               PivotPresets::MiddleLeft);
  Image& resolvedImage = Fill(resolved.gameObject(), LightOf(Role::Success), 28);
  resolvedImage.raycastTarget = false;
  Icon(scene, resolved.gameObject(), "Tick", "Succeed", AnchorPresets::StretchAll, {0, 0});
  // Being 80 narrower than the row's inner width and moved 40 to the right, the text starts at
  // kMargin + 80 and still ends at kMargin from the right. The 80 is the badge's 56 plus a gap of
  // 24.
  RectTransform& content = Ui(scene, "contentText", &root, AnchorPresets::StretchAll, {-(2 * kMargin + 80), -16},
                              {40, 0});
  Text& contentText = AddText(content.gameObject(), 36, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  AddDarkColors(root, {{&contentText, DarkOf(Role::Text)}});
  auto& cell = root.AddComponent<FloorCheckResultCell>();
  cell.orderIndexBgImage = &badge.gameObject();
  cell.resolvedFlagImage = &resolved.gameObject();
  cell.orderIndexText = &numberText;
  cell.contentText = &contentText;
  root.SetActive(true);
  return &root;
}

// The smallest of the check list's rows: a single line of secondary text that heads the results
// below it.
SceneObject* BuildSectionTitleRow(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "CellTemplate_SectionTitleRow", parent);
  engine::UseRect(root).SetSizeDelta({0, 96});
  RectTransform& t = Ui(scene, "sectionTitleText", &root, AnchorPresets::StretchAll, {-2 * kMargin, 0});
  Text& text = AddText(t.gameObject(), 32, LightOf(Role::SecondaryText), engine::TextAnchor::MiddleLeft);
  auto& cell = root.AddComponent<FloorCheckResultSectionTitleCell>();
  cell.sectionTitleText = &text;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildFloorCheckResultList(Scene& scene, SceneObject* parent) {
  // No list height is passed, so the list fills the card between the two insets of 24: 600 - 48 =
  // 552.
  ListCard card = ListPopup(scene, "FloorCheckResultList", parent, {880, 600}, 24, 24);
  // Moves the card 400 up from the centre where ListPopup anchored it.
  engine::UseRect(*card.root).SetAnchoredPosition({0, 400});
  // These names tie the list's items to their row builders; an item that reports another name
  // would not match any of the three.
  card.list->RegisterTemplate("CellTemplate_ErrorTitle", BuildErrorTitleRow);
  card.list->RegisterTemplate("CellTemplate_ResultCellRow", BuildResultRow);
  card.list->RegisterTemplate("CellTemplate_SectionTitleRow", BuildSectionTitleRow);
  AddDarkColors(*card.root, {{card.surface, DarkOf(Role::ArrowSurface)}});  // it carries the arrow
  auto& controller = card.root->AddComponent<FloorCheckResultListController>();
  controller.listView = card.list;
  controller.shouldShowArrow = true;
  card.root->SetActive(true);
  return card.root;
}

// ---- Guide list

SceneObject* BuildGuideCategoryRow(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "UserGuideCategory_Cell", parent);
  engine::UseRect(root).SetSizeDelta({0, 132});
  // Takes 240 off the right for the button: the text is that much narrower and moved 120 to the
  // left, so it still starts at the margin and ends at kMargin + 240 from the right edge.
  RectTransform& t = Ui(scene, "title", &root, AnchorPresets::StretchAll, {-2 * kMargin - 240, 0}, {-120, 0});
  Text& text = AddText(t.gameObject(), 32, LightOf(Role::Text).WithAlpha(0.4f), engine::TextAnchor::MiddleLeft);
  // The button lies on the right of the row only, so a touch on the category's title does not
  // reach it.
  RectTransform& b = Ui(scene, "cellButton", &root, AnchorPresets::MiddleRight, {240, kButtonHeight}, {-24, 0},
                        PivotPresets::MiddleRight);
  Fill(b.gameObject(), engine::Color{0, 0, 0, 0});
  auto& button = b.gameObject().AddComponent<engine::Button>();
  // Right-aligned inside the wide touch area, so the label keeps to the edge however short it is.
  RectTransform& bt = Ui(scene, "ButtonTitle", &b.gameObject(), AnchorPresets::StretchAll, {-24, 0});
  Text& buttonText = AddText(bt.gameObject(), 32, LightOf(Role::Accent), engine::TextAnchor::MiddleRight);
  auto& cell = root.AddComponent<UserGuideCategotyCell>();
  cell.title = &text;
  cell.cellButton = &button;
  cell.ButtonTitle = &buttonText;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildGuideTopicRow(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "UserGuideList_Cell", parent);
  engine::UseRect(root).SetSizeDelta({0, 132});
  // The card is 24 in from the row at both sides but as high as the row, so neighbouring topics
  // touch and can read as one block.
  RectTransform& card = Ui(scene, "Card", &root, AnchorPresets::StretchAll, {-2 * 24, 0});
  Image& cardImage = Fill(card.gameObject(), LightOf(Role::Grouped), kCardRadius);
  auto& button = card.gameObject().AddComponent<engine::Button>();
  // Square fillers hide the card's rounding where the topic joins its neighbours.
  RectTransform& top = Ui(scene, "topSide", &card.gameObject(), AnchorPresets::HorStretchTop, {0, kCardRadius}, {0, 0},
                          PivotPresets::TopCenter);
  // The filler must have the card's colour in both themes, so it appears in the dark colours below
  // as well; otherwise the corners would show as squares.
  Image& topImage = Fill(top.gameObject(), LightOf(Role::Grouped));
  // The fillers and the line lie on top of the card's button, so they must not take its touches.
  topImage.raycastTarget = false;
  RectTransform& bottom = Ui(scene, "bottomSide", &card.gameObject(), AnchorPresets::HorStretchBottom, {0, kCardRadius},
                             {0, 0}, PivotPresets::BottomCenter);
  Image& bottomImage = Fill(bottom.gameObject(), LightOf(Role::Grouped));
  bottomImage.raycastTarget = false;
  RectTransform& line = Ui(scene, "bottomLineView", &card.gameObject(), AnchorPresets::HorStretchBottom, {-2 * kMargin, 2},
                           {0, 0}, PivotPresets::BottomCenter);
  Image& lineImage = Fill(line.gameObject(), LightOf(Role::Separator));
  lineImage.raycastTarget = false;
  RectTransform& t = Ui(scene, "title", &card.gameObject(), AnchorPresets::StretchAll, {-2 * kMargin, 0});
  Text& text = AddText(t.gameObject(), 40, LightOf(Role::Text), engine::TextAnchor::MiddleLeft);
  AddDarkColors(root, {{&cardImage, DarkOf(Role::Grouped)},
              {&topImage, DarkOf(Role::Grouped)},
              {&bottomImage, DarkOf(Role::Grouped)},
              {&lineImage, DarkOf(Role::Separator)}});
  // The fillers and the line go to the cell as objects, so it can switch them by the topic's place
  // in its group: a topic in the middle needs both fillers, the last one no filler at the bottom.
  auto& cell = root.AddComponent<UserGuideCell>();
  cell.title = &text;
  cell.cellButton = &button;
  cell.topSide = &top.gameObject();
  cell.bottomSide = &bottom.gameObject();
  cell.bottomLineView = &line.gameObject();
  root.SetActive(true);
  return &root;
}

SceneObject* BuildUserGuideListController(Scene& scene, SceneObject* parent) {
  // The card's 1090 is the title's 152, the list's 914 and 24 at the bottom. It is the popup here
  // that asks to be fitted to the screen, which takes any lost height from the list and leaves the
  // title whole.
  ListCard card = ListPopup(scene, "UserGuideListController", parent, {880, 1090}, 152, 24, 914, true);
  // As high as the list's top inset, so the title fills exactly the band above the rows.
  RectTransform& title = Ui(scene, "guideTitle", card.root, AnchorPresets::HorStretchTop, {-2 * kMargin, 152}, {0, 0},
                            PivotPresets::TopCenter);
  // Centred as on the guide pages it opens, whose navigation bars centre theirs.
  Text& titleText = AddText(title.gameObject(), 48, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  card.list->RegisterTemplate("UserGuideCategory_Cell", BuildGuideCategoryRow);
  card.list->RegisterTemplate("UserGuideList_Cell", BuildGuideTopicRow);
  AddDarkColors(*card.root, {{card.surface, DarkOf(Role::Surface)}, {&titleText, DarkOf(Role::Text)}});
  auto& controller = card.root->AddComponent<UserGuideListController>();
  // ShowUserGuideList looks for this controller on the root, so it has to be added there and not
  // on a child.
  controller.listView = card.list;
  controller.guideTitle = &titleText;
  controller.scrollRect = card.scroll;
  controller.showAlphaBackground = true;
  card.root->SetActive(true);
  return card.root;
}

// ---- Cards and toasts

SceneObject* BuildLeftUserGuideCard(Scene& scene, SceneObject* parent) {
  // The root covers its parent and only the box inside it is visible. The code that shows a card
  // moves this box through contentViewRect and never the root.
  SceneObject& root = InactiveRoot(scene, "LeftUserGuideCard", parent);
  RectTransform& r = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
  r.SetSizeDelta({0, 0});
  // A starting place and size. The hint cards move x beside the pick menu, and FitToText is called
  // after that to suit the text.
  RectTransform& box = Ui(scene, "contentViewRect", &root, AnchorPresets::TopLeft, {600, 220}, {kMargin, -460},
                          PivotPresets::TopLeft);
  Image& boxImage = Fill(box.gameObject(), LightOf(Role::Accent), kCardRadius);
  auto& button = box.gameObject().AddComponent<engine::Button>();
  RectTransform& title = Ui(scene, "title", &box.gameObject(), AnchorPresets::StretchAll, {-96, -48});
  Text& text = AddText(title.gameObject(), 36, engine::Color::white, engine::TextAnchor::MiddleLeft);
  // Covers the same area as the title, with the text at the bottom instead of the middle. MakeCard
  // sets the title alone.
  RectTransform& content = Ui(scene, "content", &box.gameObject(), AnchorPresets::StretchAll, {-96, -48});
  Text& contentText = AddText(content.gameObject(), 32, engine::Color::white, engine::TextAnchor::LowerLeft);
  (void)boxImage;
  auto& card = root.AddComponent<LeftUserGuideCard>();
  card.title = &text;
  card.content = &contentText;
  card.contentViewRect = &box.gameObject();
  // The handler holds a ref, so a click after the card's destruction finds null and does nothing.
  engine::Ref<LeftUserGuideCard> self(&card);
  button.onClick.Add([self] {
    if (LeftUserGuideCard* c = self.get()) c->backgroundClick();
  });
  root.SetActive(true);
  return &root;
}

// Builds both toasts. `top` chooses the edge and the sheen, while the type chooses the close
// button, so a TopToastView must be built with `top` true or its layer would be null.
template <class Toast>
SceneObject* BuildToast(Scene& scene, SceneObject* parent, const char* name, bool top) {
  SceneObject& root = InactiveRoot(scene, name, parent);
  RectTransform& r = engine::UseRect(root);
  UiRectExtensions::SetAnchorPresets(r, top ? AnchorPresets::HorStretchTop : AnchorPresets::HorStretchBottom);
  // The pivot lies on the same edge as the anchors, so the position below is the distance from
  // that edge whatever the toast's height.
  UiRectExtensions::SetPivotPresets(r, top ? PivotPresets::TopCenter : PivotPresets::BottomCenter);
  r.SetSizeDelta({-2 * kMargin, 156});
  // The top toast hangs 24 below the navigation bar; the bottom one stands 240 above the lower
  // edge.
  r.SetAnchoredPosition({0, top ? -(kNavigationBarHeight + 24) : 240});
  Image& card = Fill(root, LightOf(Role::ToastSurface), kCardRadius);
  // The card lets touches through to what lies under it; the top toast's button has its own fill
  // to be hit.
  card.raycastTarget = false;
  // The top card's sheen over its background, under its text: the effect the toast switches off
  // (the card itself stays drawn behind the text).
  Image* sheen = nullptr;
  if (top) {
    RectTransform& l = Ui(scene, "layer", &root, AnchorPresets::StretchAll, {});
    sheen = &Fill(l.gameObject(), engine::Color{1, 1, 1, 0.06f}, kCardRadius);
    sheen->raycastTarget = false;
  }
  // The top toast keeps 132 free for its button: the text is that much narrower and moved 66 to
  // the left, so it starts at the margin and ends at kMargin + 132 from the right. The bottom
  // toast has equal margins.
  RectTransform& t = Ui(scene, "title", &root, AnchorPresets::StretchAll, {-(2 * kMargin + (top ? 132 : 0)), -24},
                        {top ? -66.0f : 0.0f, 0});
  Text& text = AddText(t.gameObject(), 36, engine::Color::white, engine::TextAnchor::MiddleLeft);
  auto& toast = root.AddComponent<Toast>();
  toast.title = &text;
  // Decided at compile time, because the branch names `button` and `layer`; for another toast type
  // it is dropped, so that type need not have these members.
  if constexpr (std::is_same_v<Toast, TopToastView>) {
    RectTransform& b = Ui(scene, "button", &root, AnchorPresets::MiddleRight, {kButtonHeight, kButtonHeight}, {-12, 0},
                          PivotPresets::MiddleRight);
    Fill(b.gameObject(), engine::Color{0, 0, 0, 0});
    toast.button = &b.gameObject().AddComponent<engine::Button>();
    // The close sign is drawn from two bars of 40 by 4, turned 45 degrees in opposite directions.
    // They take no touches, which leaves the whole square to the button.
    RectTransform& x = Ui(scene, "Cross", &b.gameObject(), AnchorPresets::MiddleCenter, {40, 4});
    Fill(x.gameObject(), engine::Color::white, 2).raycastTarget = false;
    x.SetLocalEulerAngles({0, 0, 45});
    RectTransform& x2 = Ui(scene, "Cross2", &b.gameObject(), AnchorPresets::MiddleCenter, {40, 4});
    Fill(x2.gameObject(), engine::Color::white, 2).raycastTarget = false;
    x2.SetLocalEulerAngles({0, 0, -45});
    // Exposes the sheen and not the card, so switching the layer off leaves the background in
    // place.
    toast.layer = sheen;
  }
  root.SetActive(true);
  return &root;
}

// ---- Tip, mask, adjust-view

SceneObject* BuildFloorScaleTipView(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "FloorScaleTipView", parent);
  // In the height of 320 the title takes 48 to 144 and the subtitle 168 to 220, counted from the
  // top, with a gap of 24 between them.
  engine::UseRect(root).SetSizeDelta({840, 320});
  Image& surface = Fill(root, LightOf(Role::Surface), kCardRadius);
  RectTransform& title = Ui(scene, "mainTitle", &root, AnchorPresets::HorStretchTop, {-2 * kMargin, 96}, {0, -48},
                            PivotPresets::TopCenter);
  Text& titleText = AddText(title.gameObject(), 42, LightOf(Role::Text), engine::TextAnchor::MiddleCenter);
  // The subtitle's box is one line high and its text starts at the top.
  RectTransform& sub = Ui(scene, "subTitle", &root, AnchorPresets::HorStretchTop, {-2 * kMargin, 52}, {0, -168},
                          PivotPresets::TopCenter);
  Text& subText = AddText(sub.gameObject(), 32, LightOf(Role::SecondaryText), engine::TextAnchor::UpperCenter);
  AddDarkColors(root, {{&surface, DarkOf(Role::Surface)}, {&titleText, DarkOf(Role::Text)}, {&subText, DarkOf(Role::SecondaryText)}});
  auto& tip = root.AddComponent<FloorScaleTipView>();
  tip.mainTitle = &titleText;
  tip.subTitle = &subText;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildMyGuideMask(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "MyGuideMask", parent);
  RectTransform& r = engine::UseRect(root);
  // Stretched over the parent with no inset, so no strip at the edge stays open to touches.
  UiRectExtensions::SetAnchorPresets(r, AnchorPresets::StretchAll);
  r.SetSizeDelta({0, 0});
  Image& image = Fill(root, engine::Color{0, 0, 0, 0.4f});
  image.raycastTarget = true;  // takes every hit over it
  auto& mask = root.AddComponent<MyGuideMask>();
  // The mask component gets the image itself, so it works on the same graphic that dims the page
  // and blocks the touches.
  mask._Mask = &image;
  root.SetActive(true);
  return &root;
}

SceneObject* BuildAdjustViewMenu(Scene& scene, SceneObject* parent) {
  SceneObject& root = InactiveRoot(scene, "AdjustViewMenu", parent);
  engine::UseRect(root).SetSizeDelta({720, 420});
  Image& surface = Fill(root, LightOf(Role::Surface), kCardRadius);
  // The two buttons stand 180 and 24 above the bottom edge, 156 apart, inside a card 420 high.
  auto [init, initText] = MainButton(scene, root, "adjustToInitButton", {0, 180});
  auto [fit, fitText] = MainButton(scene, root, "adjustToFitButton", {0, 24});
  // A plain bar 8 high, rounded by half its height. No slider component is added here; the menu
  // receives the bar as an object.
  RectTransform& slider = Ui(scene, "slider", &root, AnchorPresets::HorStretchTop, {-2 * kMargin, 8}, {0, -60},
                             PivotPresets::TopCenter);
  Fill(slider.gameObject(), LightOf(Role::Separator), 4);
  // Only the surface is paired with a dark colour; the bar and the buttons are left as built.
  AddDarkColors(root, {{&surface, DarkOf(Role::Surface)}});
  auto& menu = root.AddComponent<AdjustViewMenu>();
  menu.adjustToInitButton = init;
  menu.adjustToFitButton = fit;
  menu.slider = &slider.gameObject();
  (void)initText;
  (void)fitText;
  root.SetActive(true);
  return &root;
}

}  // namespace

// Ties template names to builders. Registering builds nothing: a builder runs when its template is
// instantiated, with the scene and the parent to build under. The names are the link to the code
// that loads templates, so renaming one here alone breaks its lookup.
void AddGuideTemplates(engine::TemplateRegistry& registry) {
  registry.Register("NewUserGuideMenu", BuildNewUserGuideMenu);
  registry.Register("SelectUnitMenu", BuildSelectUnitMenu);
  // Wrapped in a lambda because the shared builder takes more arguments than the registry passes:
  // the controller type, the name and the card's height, 824 here and 612 for the device sizes.
  registry.Register("SwitchRenderListTemplate", [](Scene& s, SceneObject* p) {
    return BuildOptionList<SwitchRenderListController>(s, p, "SwitchRenderListTemplate", 824);
  });
  registry.Register("SwitchDeviceSizeListTemplate", [](Scene& s, SceneObject* p) {
    return BuildOptionList<SwitchDeviceIconSizeListController>(s, p, "SwitchDeviceSizeListTemplate", 612);
  });
  // The row templates are registered here as well as in each list that uses them, so they can also
  // be found by name without a list.
  registry.Register("SelectRenderCellTemplate_title",
                    [](Scene& s, SceneObject* p) { return BuildOptionRow(s, p, "SelectRenderCellTemplate_title", 120, 0); });
  registry.Register("SelectRenderCellTemplate_subTitle", [](Scene& s, SceneObject* p) {
    return BuildOptionRow(s, p, "SelectRenderCellTemplate_subTitle", 144, 1);
  });
  registry.Register("SelectRenderCellTemplate_normal",
                    [](Scene& s, SceneObject* p) { return BuildOptionRow(s, p, "SelectRenderCellTemplate_normal", 112, 2); });
  registry.Register("FloorCheckResultList", BuildFloorCheckResultList);
  registry.Register("CellTemplate_ErrorTitle", BuildErrorTitleRow);
  registry.Register("CellTemplate_ResultCellRow", BuildResultRow);
  registry.Register("CellTemplate_SectionTitleRow", BuildSectionTitleRow);
  registry.Register("UserGuideListController", BuildUserGuideListController);
  registry.Register("UserGuideCategory_Cell", BuildGuideCategoryRow);
  registry.Register("UserGuideList_Cell", BuildGuideTopicRow);
  registry.Register("LeftUserGuideCard", BuildLeftUserGuideCard);
  // The type and the flag go together: TopToastView with true, BottomToastView with false.
  registry.Register("TopToastGuideCard",
                    [](Scene& s, SceneObject* p) { return BuildToast<TopToastView>(s, p, "TopToastGuideCard", true); });
  registry.Register("BottomToastGuideCard",
                    [](Scene& s, SceneObject* p) { return BuildToast<BottomToastView>(s, p, "BottomToastGuideCard", false); });
  registry.Register("FloorScaleTipView", BuildFloorScaleTipView);
  registry.Register("MyGuideMask", BuildMyGuideMask);
  registry.Register("AdjustViewMenu", BuildAdjustViewMenu);
}

}  // namespace quill
