#pragma once
// The UI layer: layouts (".vui" JSON files) loaded into element trees, the
// element model the game animates (colour with alpha, scale, offset, state,
// number, progress, text, lists), handlers bound by name, hit-testing of the
// frame's touches at one fixed dispatch point, and the texts printed for one
// frame. Positions and sizes are design units of the 960 x 640 UI screen.
//
// Game code holds elements through UIRef, a weak handle: a handle to an
// element that was unloaded is "no element", and every operation on "no
// element" does nothing while every query returns a neutral value.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace engine {

// The kind an element's name prefix gives it.
enum class UIKind { Plain, Button, Sprite, Number, List, ListItem, Progress };
UIKind UIKindFromName(std::string_view name);  // "b_" button, "s_" sprite, "n_", "l_", "li_", "p_"

// The four states every element has; the game uses them as data.
enum class UIState { Default = 0, Pressed = 1, Highlighted = 2, Disabled = 3 };
std::string_view UIStateName(UIState s);  // "default", "pressed", "highlighted", "disabled"

enum class UIEvent { Press = 0, Release = 1, ListSelect = 2 };

class UIElement;

// What a renderer draws for an element in one state: a shape ("rect",
// "round", "circle") with a fill and an outline, with the glyph or the
// picture (if any) centred on it; or the glyph alone ("glyph"); or the
// picture alone ("image"), fitted into the element's box; or nothing
// ("none"). Glyphs are drawn in glyphColor, pictures tinted by imageColor.
// The element's colour multiplies all of it, and its text (the look's own
// text when it has one), number or progress is drawn above.
struct UILook {
  std::string shape = "none";  // "none", "rect", "round", "circle", "glyph", "image"
  Color fill{1, 1, 1, 1};
  Color line{0, 0, 0, 0};
  double radius = 0;           // corner radius of "round"
  std::string glyph;           // the icon of "glyph" (a short UTF-8 text)
  Color glyphColor{1, 1, 1, 1};
  std::string image;           // a picture file by game path ("pictures/icons/coin.png")
  Color imageColor{1, 1, 1, 1};
  std::string text;            // drawn instead of the element's text in this state
  bool operator==(const UILook&) const = default;
};

// Every picture file the looks of a tree name, each once, in tree order
// (the row templates of lists included).
std::vector<std::string> LookImages(const UIElement& root);

enum class UIAlign { Left, Centre, Right };

// One node of a layout tree. The tree owns its nodes; game code reaches them
// through UIRef. Appearance is stored per element and is not multiplied down
// the tree; only visibility is inherited.
class UIElement {
 public:
  explicit UIElement(std::string name = {});
  ~UIElement();
  UIElement(const UIElement&) = delete;
  UIElement& operator=(const UIElement&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name);  // the kind follows the new prefix
  std::uint64_t Id() const { return id_; }
  UIKind Kind() const { return kind_; }
  UIElement* Parent() const { return parent_; }
  UIElement* Root();
  std::vector<UIElement*> Children() const;
  UIElement* AddChild(std::unique_ptr<UIElement> child);
  UIElement* AddChild(std::string name) { return AddChild(std::make_unique<UIElement>(std::move(name))); }
  std::unique_ptr<UIElement> RemoveChild(UIElement* child);
  // Depth-first search of the subtree, this element included.
  UIElement* Find(std::string_view name);
  void SetVisible(bool v) { visible_ = v; }
  bool IsVisible() const { return visible_; }
  bool IsVisibleInHierarchy() const;

  // Authored place: top-left corner and size in design units of the screen.
  Vec2 place{0, 0};
  Vec2 size{0, 0};
  Color color{1, 1, 1, 1};
  double scale = 1;
  Vec2 offset{0, 0};
  UIState state = UIState::Default;
  double number = 0;
  double progress = 1;
  std::string text;
  double fontSize = 24;
  UIAlign align = UIAlign::Centre;
  Color textColor{1, 1, 1, 1};
  std::array<std::optional<UILook>, 4> looks;  // by state; a missing one falls back to default
  // A list's row template (not part of the tree) and the step between rows.
  std::unique_ptr<UIElement> rowTemplate;
  Vec2 rowStep{0, 0};
  // Handler names bound for press, release and list select ("" for none).
  std::array<std::string, 3> handlers;

  // The look drawn for the current state.
  const UILook* CurrentLook() const;
  // A deep copy of the subtree (names, places, appearance, bindings), unattached.
  std::unique_ptr<UIElement> CloneTree() const;

 private:
  std::string name_;
  std::uint64_t id_;
  UIKind kind_;
  UIElement* parent_ = nullptr;
  std::vector<std::unique_ptr<UIElement>> children_;
  bool visible_ = true;
};

// A weak handle to an element. The display operations take `children`, the
// display flag: true applies them to the element and every descendant,
// false to the element alone.
class UIRef {
 public:
  UIRef() = default;
  explicit UIRef(const UIElement* e);
  UIElement* Get() const;  // nullptr for no element or an unloaded one
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const UIRef& o) const { return Get() == o.Get(); }
  std::uint64_t Id() const { return Get() ? id_ : 0; }

  std::string Name() const;
  UIKind Kind() const;
  UIRef Parent() const;
  UIRef Root() const;
  std::vector<UIRef> Children() const;
  UIRef Find(std::string_view name) const;  // anywhere below, this element included

  void Show(bool shown) const;
  bool IsShown() const;    // the element's own flag
  bool IsVisible() const;  // its own flag and every ancestor's

  void SetColor(Color c, bool children = true) const;
  Color GetColor() const;  // white and opaque for no element
  void SetAlpha(double a, bool children = true) const;  // keeps red, green and blue
  double Alpha() const;
  void SetScale(double s, bool children = true) const;
  double Scale() const;  // 1 for no element
  void MoveTo(Vec2 offset, bool children = true) const;
  void MoveBy(Vec2 delta, bool children = true) const;
  Vec2 Offset() const;
  Vec2 Size() const;     // authored size
  Vec2 TopLeft() const;  // authored corner plus offset
  Vec2 Centre() const;   // authored centre plus offset

  void SetState(UIState s, bool children = false) const;
  UIState State() const;
  void SetNumber(double v) const;
  double Number() const;
  void SetProgress(double v) const;
  double Progress() const;
  void SetText(std::string_view t) const;
  std::string Text() const;

  // Lists: rows are made from the list's row template and laid out by its step.
  UIRef AddRow(std::string_view rowName) const;
  void ClearRows() const;
  std::vector<UIRef> Rows() const;

  // Re-parents the element under `parent`, appended last (drawn on top); it
  // keeps its own shown flag and appearance.
  void Attach(UIRef parent) const;
  // A deep copy under the same parent, appended last; named `name` when given.
  UIRef Clone(std::string_view name = {}) const;

  // Binds a handler by name for an event, on the element alone or on it and
  // every current descendant; an empty name removes the binding.
  void Bind(UIEvent ev, std::string_view handler, bool children = true) const;
  void Unbind(UIEvent ev, bool children = true) const;
  std::string Handler(UIEvent ev) const;

 private:
  std::uint64_t id_ = 0;
};

// The UI layer tells where an element stands on the design screen (its
// centre, in design units), so scripted input can tap an element by name.
using ElementLocator = std::function<std::optional<std::pair<double, double>>(std::string_view name)>;
void SetElementLocator(ElementLocator locate);
std::optional<std::pair<double, double>> LocateElement(std::string_view name);

namespace ui {

// ---- Layout files
// Parses a ".vui" document into a tree; nullptr with a reason when malformed.
std::unique_ptr<UIElement> ParseLayout(std::string_view json, std::string* error = nullptr);

// Loads a layout by game path ("Resources/ui_cn/ui_loding.vui"). Loading a
// path already loaded yields the same root; a missing or malformed file
// yields no element (logged once per path).
UIRef LoadLayout(std::string_view path);
// Adds an already built tree as a loaded layout under `path` (tests, tools).
UIRef AddLayout(std::string_view path, std::unique_ptr<UIElement> root);
UIRef LoadedLayout(std::string_view path);  // no element when not loaded
std::string LayoutPath(UIRef root);         // "" when the element is no loaded root
// Unloads a layout root, or removes any other element with its subtree.
// Asked for inside a handler, it takes effect after the dispatch.
void Unload(UIRef e);
std::vector<UIRef> Layouts();  // roots in load order
// Finds a name among all loaded layouts, in load order, depth first.
UIRef FindAnywhere(std::string_view name);

// Shows or hides a layout modally: while a modal layout shows, UI events go
// to the top one alone and every touch counts as taken.
void ShowModal(UIRef root, bool shown);
bool IsModal(UIRef root);

// ---- Handlers
using Handler = std::function<void(const std::string& element, bool flag)>;
void RegisterHandler(std::string_view name, Handler h);
void UnregisterHandler(std::string_view name);
bool HasHandler(std::string_view name);
// Calls a handler by name; false when none is registered under it.
bool CallHandler(std::string_view name, const std::string& element, bool flag);
struct HandlerCall {
  std::string handler, element;
  bool flag = false;
};
const std::vector<HandlerCall>& HandlerLog();  // every dispatched or direct call, in order

// ---- Events
// The touch pre-pass, before the application's Tick: hit-tests the frame's
// touches against the layouts as they stand, marks the touches a target
// took (Touch::takenByUI) and notes the events they raise.
void TakeTouches();
// The fixed dispatch point, after the application's Tick: raises the noted
// events on their targets (still there, shown and enabled) through the
// handlers bound now, then applies deferred unloads and closes the frame's
// text prints. Both are installed as the engine's UI hooks by Reset and by
// every layout load.
void DispatchFrame();
bool InDispatch();
// Converts a point in pixels of the default render view to design units
// through its letterbox viewport, and back.
Vec2 ViewToDesign(Vec2 px);
Vec2 DesignToView(Vec2 design);
// The target a press at this design point would reach (no element for none).
UIRef HitTest(Vec2 design);

// ---- Text printed for one frame
struct TextPrint {
  std::string text;
  Vec2 pos;      // pixels of the default render view, top-left of the text
  double size;   // pixels
  Color color;
};
void PrintText(Vec2 px, std::string_view text, double sizePx, Color color);
const std::vector<TextPrint>& PendingPrints();  // printed since the last dispatch
const std::vector<TextPrint>& FramePrints();    // the frame the renderer draws

// The display rule of number elements: the whole part of the value (a
// rolling number passes through fractions; they are not shown).
std::string NumberText(double value);

// ---- Walk for renderers and reports
struct DrawItem {
  const UIElement* element;
  int depth;
  bool visible;       // effectively visible (own flag and ancestors)
  Vec2 topLeft;       // world rect in design units, with offset and scale
  Vec2 size;
  bool modalLayout;   // the layout is shown modally
};
// Calls `fn` for every element of every loaded layout in drawing order
// (back to front), hidden ones included.
void Walk(const std::function<void(const std::string& layoutPath, const DrawItem&)>& fn);

// Tests: unloads everything, clears bindings, prints, logs and touch state
// (registered handlers stay: they are code, like script classes).
void Reset();

}  // namespace ui
}  // namespace engine
