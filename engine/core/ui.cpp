/*
 * Keeps trees of UI elements built from JSON layouts, decides which element a touch belongs to and
 * runs the named handlers bound to it. Elements enter a registry under a number when built, and
 * UIRef keeps that number, so a stale handle degrades to a no-op or a neutral value. Loaded
 * layouts, the modal stack, held touches and queued events share one state object, S(). A frame
 * has two steps: TakeTouches claims touches and queues events, then DispatchFrame runs the
 * handlers, carries out unloads put off meanwhile and publishes the printed text.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"

namespace engine {

namespace {

// Every live element by id. Ids are never reused, so a handle to a destroyed
// element finds nothing.
// Kept alive to the end of the process, so that trees destroyed during the
// exit never look into a registry that went first.
std::unordered_map<std::uint64_t, UIElement*>& Registry() {
  static auto* r = new std::unordered_map<std::uint64_t, UIElement*>();
  return *r;
}
// Ids start at 1, which leaves 0 free to mean no element; Lookup and an empty UIRef rely on that.
std::uint64_t NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

UIElement* Lookup(std::uint64_t id) {
  if (id == 0) return nullptr;
  auto& r = Registry();
  auto it = r.find(id);
  return it == r.end() ? nullptr : it->second;
}

// Visits a parent before its children. Null is accepted, which lets the UIRef setters pass Get()
// straight in without testing for a stale handle.
void ForEach(UIElement* e, bool children, const std::function<void(UIElement*)>& fn) {
  if (!e) return;
  fn(e);
  if (!children) return;
  for (UIElement* c : e->Children()) ForEach(c, true, fn);
}

void ShiftTree(UIElement* e, Vec2 d) {
  ForEach(e, true, [&](UIElement* x) { x->place = x->place + d; });
}

}  // namespace

// The prefix decides whether an element can be touched or counts as a row. The underscore is part
// of it: "li_row" is a list item, "l_rows" a list and "panel" plain.
UIKind UIKindFromName(std::string_view n) {
  auto starts = [&](std::string_view p) { return n.substr(0, p.size()) == p; };
  if (starts("li_")) return UIKind::ListItem;
  if (starts("b_")) return UIKind::Button;
  if (starts("s_")) return UIKind::Sprite;
  if (starts("n_")) return UIKind::Number;
  if (starts("l_")) return UIKind::List;
  if (starts("p_")) return UIKind::Progress;
  return UIKind::Plain;
}

std::string_view UIStateName(UIState s) {
  switch (s) {
    case UIState::Default: return "default";
    case UIState::Pressed: return "pressed";
    case UIState::Highlighted: return "highlighted";
    case UIState::Disabled: return "disabled";
  }
  return "default";
}

// ---------------------------------------------------------------- UIElement

UIElement::UIElement(std::string name) : name_(std::move(name)), id_(NextId()), kind_(UIKindFromName(name_)) {
  // Members are initialised in the order the class declares them, so name_ has to be declared
  // before kind_, which is worked out from it. From here on the element can be found by id, even
  // without a parent.
  Registry()[id_] = this;
}

UIElement::~UIElement() {
  // Children go first, so that no registered pointer outlives its element.
  children_.clear();
  Registry().erase(id_);
}

// The kind follows the name, so a rename can turn a plain element into a row or back. AddRow
// depends on this when it names a cloned template.
void UIElement::SetName(std::string name) {
  name_ = std::move(name);
  kind_ = UIKindFromName(name_);
}

UIElement* UIElement::Root() {
  UIElement* e = this;
  while (e->parent_) e = e->parent_;
  return e;
}

// Returns a snapshot of pointers still owned by this element. Callers can remove children while
// looping over it, but a pointer is dead once its child is destroyed.
std::vector<UIElement*> UIElement::Children() const {
  std::vector<UIElement*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

// Takes ownership and appends, which makes the new child the last drawn and the first hit-tested
// among its siblings. place is not adjusted to the new parent.
UIElement* UIElement::AddChild(std::unique_ptr<UIElement> child) {
  if (!child) return nullptr;
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

// Hands ownership to the caller: dropping the result destroys the subtree, as UnloadNow and
// ClearRows do, while Attach passes it on to a new parent. Anything but a direct child gives null.
std::unique_ptr<UIElement> UIElement::RemoveChild(UIElement* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      std::unique_ptr<UIElement> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      return out;
    }
  }
  return nullptr;
}

// Depth-first with the element itself tested first, so among equal names the earliest in the tree
// wins. Row templates are not children and are not searched.
UIElement* UIElement::Find(std::string_view name) {
  if (name_ == name) return this;
  for (auto& c : children_)
    if (UIElement* f = c->Find(name)) return f;
  return nullptr;
}

bool UIElement::IsVisibleInHierarchy() const {
  for (const UIElement* e = this; e; e = e->parent_)
    if (!e->visible_) return false;
  return true;
}

// Falls back from the look of the current state to slot 0, the default look, and then to null. The
// pointer leads into looks and is good for as long as that entry is left alone.
const UILook* UIElement::CurrentLook() const {
  const auto& own = looks[static_cast<int>(state)];
  if (own) return &*own;
  if (looks[0]) return &*looks[0];
  return nullptr;
}

namespace {
void CollectImages(const UIElement& e, std::vector<std::string>& out) {
  for (const auto& look : e.looks)
    if (look && !look->image.empty() && std::find(out.begin(), out.end(), look->image) == out.end())
      out.push_back(look->image);
  if (e.rowTemplate) CollectImages(*e.rowTemplate, out);
  for (const UIElement* c : e.Children()) CollectImages(*c, out);
}
}  // namespace

std::vector<std::string> LookImages(const UIElement& root) {
  std::vector<std::string> out;
  CollectImages(root, out);
  return out;
}

// The copies get ids of their own, so existing handles still mean the originals. Fields are copied
// one by one: a field added to UIElement has to be added here too, or rows and clones will lack
// it.
std::unique_ptr<UIElement> UIElement::CloneTree() const {
  auto c = std::make_unique<UIElement>(name_);
  c->place = place;
  c->size = size;
  c->color = color;
  c->scale = scale;
  c->offset = offset;
  c->state = state;
  c->number = number;
  c->progress = progress;
  c->text = text;
  c->fontSize = fontSize;
  c->align = align;
  c->textColor = textColor;
  c->looks = looks;
  if (rowTemplate) c->rowTemplate = rowTemplate->CloneTree();
  c->rowStep = rowStep;
  c->handlers = handlers;
  c->visible_ = visible_;
  for (auto& ch : children_) c->AddChild(ch->CloneTree());
  return c;
}

// ---------------------------------------------------------------- layouts

namespace {

// Holds the target's id rather than a pointer, because a handler run earlier in the same frame may
// destroy it. flag becomes the handler's second argument; for Release it tells whether the touch
// ended on the target.
struct PendingEvent {
  UIEvent kind;
  std::uint64_t target;
  bool flag;
};

struct LayoutEntry {
  std::string path;
  std::unique_ptr<UIElement> root;
  std::uint64_t drawSeq = 0;
  bool modal = false;
};

struct LayerState {
  std::vector<LayoutEntry> layouts;  // load order
  std::uint64_t drawCounter = 0;
  std::vector<std::uint64_t> modalStack;  // root ids, last = top
  std::unordered_set<std::string> failed;
  std::unordered_map<int, std::uint64_t> presses;  // touch id -> target id
  std::vector<PendingEvent> events;                // found by the pre-pass, raised by the dispatch
  bool prepassDone = false;
  std::vector<std::uint64_t> deferredUnloads;
  bool inDispatch = false;
  std::vector<ui::TextPrint> pending, frame;
  std::vector<ui::HandlerCall> log;
};

LayerState& S() {
  static auto* s = new LayerState();
  return *s;
}

std::map<std::string, ui::Handler, std::less<>>& Handlers() {
  static std::map<std::string, ui::Handler, std::less<>> h;
  return h;
}

// Gives null for a child element, which is how callers tell a layout root from the rest. The
// pointer leads into the layouts vector, so adding or erasing a layout can invalidate it.
LayoutEntry* EntryOfRoot(const UIElement* root) {
  if (!root) return nullptr;
  for (auto& l : S().layouts)
    if (l.root.get() == root) return &l;
  return nullptr;
}

void BringToFront(LayoutEntry* l) {
  if (l) l->drawSeq = ++S().drawCounter;
}

// Sorts pointers and leaves the layouts themselves in load order. The last entry is the topmost:
// with sequence numbers 4, 2 and 3 in load order, the result is second, third, first.
std::vector<LayoutEntry*> DrawOrder() {
  std::vector<LayoutEntry*> out;
  for (auto& l : S().layouts) out.push_back(&l);
  std::stable_sort(out.begin(), out.end(), [](LayoutEntry* a, LayoutEntry* b) { return a->drawSeq < b->drawSeq; });
  return out;
}

// Passes over modals that were hidden or destroyed, so one hidden through Show stops blocking
// input while still on the stack, and blocks again when shown.
UIElement* TopModal() {
  auto& st = S().modalStack;
  for (auto it = st.rbegin(); it != st.rend(); ++it) {
    UIElement* r = Lookup(*it);
    if (!r) continue;
    LayoutEntry* l = EntryOfRoot(r);
    if (l && l->modal && r->IsVisible()) return r;
  }
  return nullptr;
}

// Handles a layout root and an inner element alike. An id that no longer exists is ignored, so
// queued unloads may name an element twice or a child of a layout already gone.
void UnloadNow(std::uint64_t id) {
  UIElement* e = Lookup(id);
  if (!e) return;
  auto& ls = S().layouts;
  for (auto it = ls.begin(); it != ls.end(); ++it) {
    if (it->root.get() == e) {
      std::erase(S().modalStack, id);
      ls.erase(it);
      return;
    }
  }
  if (UIElement* p = e->Parent()) p->RemoveChild(e);
}

// ---------------------------------------------------------------- parsing

constexpr int kMaxDepth = 64;
// Counted over the whole document, templates included, because Build passes the same counter down.
constexpr std::size_t kMaxElements = 20000;

using json = nlohmann::json;

bool ReadNumber(const json& j, double& out) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

// Accepts three or four numbers, used as given, or "#RRGGBB" and "#RRGGBBAA" text. A missing alpha
// means opaque. out is written at the end, so a bad component leaves it as it was.
bool ReadColor(const json& j, Color& out) {
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    double c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i)
      if (!ReadNumber(j[i], c[i])) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v[4] = {255, 255, 255, 255};
    // Seven characters give i = 0 to 2, nine give 0 to 3. "#FF8000" yields 255, 128 and 0, so
    // about 1, 0.5 and 0.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      unsigned x = 0;
      for (int k = 0; k < 2; ++k) {
        char ch = s[1 + i * 2 + k];
        int d = (ch >= '0' && ch <= '9') ? ch - '0'
                : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                           : -1;
        if (d < 0) return false;
        x = x * 16 + static_cast<unsigned>(d);
      }
      v[i] = x;
    }
    out = Color(v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, v[3] / 255.0);
    return true;
  }
  return false;
}

bool ReadVec2(const json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2) return false;
  return ReadNumber(j[0], out.x) && ReadNumber(j[1], out.y);
}

// Overwrites just the keys that are present, which lets Build start a state's look from the
// default one. On failure look may be half changed and has to be discarded. contains comes first
// because operator[] on a const json must not be given a missing key.
bool ReadLook(const json& j, UILook& look, std::string& err) {
  if (!j.is_object()) {
    err = "a look is not an object";
    return false;
  }
  if (j.contains("shape")) {
    if (!j["shape"].is_string()) return err = "look shape is not a string", false;
    look.shape = j["shape"].get<std::string>();
    static const char* kShapes[] = {"none", "rect", "round", "circle", "glyph", "image"};
    if (std::find(std::begin(kShapes), std::end(kShapes), look.shape) == std::end(kShapes))
      return err = "unknown look shape \"" + look.shape + "\"", false;
  }
  if (j.contains("fill") && !ReadColor(j["fill"], look.fill)) return err = "bad look fill", false;
  if (j.contains("line") && !ReadColor(j["line"], look.line)) return err = "bad look line", false;
  if (j.contains("radius") && !ReadNumber(j["radius"], look.radius)) return err = "bad look radius", false;
  if (j.contains("glyph")) {
    if (!j["glyph"].is_string()) return err = "look glyph is not a string", false;
    look.glyph = j["glyph"].get<std::string>();
  }
  if (j.contains("glyphColor") && !ReadColor(j["glyphColor"], look.glyphColor)) return err = "bad glyph colour", false;
  if (j.contains("image")) {
    if (!j["image"].is_string()) return err = "look image is not a string", false;
    look.image = j["image"].get<std::string>();
  }
  if (j.contains("imageColor") && !ReadColor(j["imageColor"], look.imageColor)) return err = "bad image colour", false;
  if (j.contains("text")) {
    if (!j["text"].is_string()) return err = "look text is not a string", false;
    look.text = j["text"].get<std::string>();
  }
  // Tested last, because the picture may come from this object or from the look it started with.
  if (look.shape == "image" && look.image.empty()) return err = "an image look names no picture", false;
  return true;
}

bool ReadState(const json& j, UIState& s) {
  if (!j.is_string()) return false;
  std::string v = j.get<std::string>();
  for (UIState c : {UIState::Default, UIState::Pressed, UIState::Highlighted, UIState::Disabled})
    if (UIStateName(c) == v) return s = c, true;
  return false;
}

// Builds one element; `origin` is the parent's top-left in design units.
std::unique_ptr<UIElement> Build(const json& j, Vec2 origin, int depth, std::size_t& count, std::string& err,
                                 bool isRoot) {
  // The root has depth 0, so a chain of 64 descendants passes and the 65th is refused.
  if (depth > kMaxDepth) return err = "layout nested too deep", nullptr;
  if (++count > kMaxElements) return err = "layout has too many elements", nullptr;
  if (!j.is_object()) return err = "an element is not an object", nullptr;
  std::string name;
  if (j.contains("name")) {
    if (!j["name"].is_string()) return err = "an element name is not a string", nullptr;
    name = j["name"].get<std::string>();
  } else if (!isRoot) {
    return err = "an element has no name", nullptr;
  }
  auto e = std::make_unique<UIElement>(name);
  auto fail = [&](std::string what) {
    err = "element \"" + name + "\": " + what;
    return nullptr;
  };
  // A root with no rect fills the 960 by 640 design area; another element without one gets zero
  // size at its parent's corner, which Contains does not count as a hit.
  double rect[4] = {0, 0, 960, 640};
  if (!isRoot) rect[2] = rect[3] = 0;
  if (j.contains("rect")) {
    const json& r = j["rect"];
    if (!r.is_array() || r.size() != 4) return fail("rect needs four numbers");
    for (int i = 0; i < 4; ++i)
      if (!ReadNumber(r[i], rect[i])) return fail("rect needs four numbers");
    if (rect[2] < 0 || rect[3] < 0) return fail("negative size");
  }
  // Made absolute here: a child with rect x 10 under a parent at 100 gets place.x 110. Later code
  // need not add up the parents.
  e->place = Vec2(origin.x + rect[0], origin.y + rect[1]);
  e->size = Vec2(rect[2], rect[3]);
  if (j.contains("visible")) {
    if (!j["visible"].is_boolean()) return fail("visible is not a boolean");
    e->SetVisible(j["visible"].get<bool>());
  }
  if (j.contains("color") && !ReadColor(j["color"], e->color)) return fail("bad colour");
  if (j.contains("scale") && !ReadNumber(j["scale"], e->scale)) return fail("bad scale");
  if (j.contains("state") && !ReadState(j["state"], e->state)) return fail("bad state");
  if (j.contains("number") && !ReadNumber(j["number"], e->number)) return fail("bad number");
  if (j.contains("progress") && !ReadNumber(j["progress"], e->progress)) return fail("bad progress");
  if (j.contains("text")) {
    if (!j["text"].is_string()) return fail("text is not a string");
    e->text = j["text"].get<std::string>();
  }
  if (j.contains("fontSize") && !ReadNumber(j["fontSize"], e->fontSize)) return fail("bad font size");
  if (j.contains("textColor") && !ReadColor(j["textColor"], e->textColor)) return fail("bad text colour");
  if (j.contains("align")) {
    std::string a = j["align"].is_string() ? j["align"].get<std::string>() : "";
    if (a == "left") e->align = UIAlign::Left;
    else if (a == "centre" || a == "center") e->align = UIAlign::Centre;
    else if (a == "right") e->align = UIAlign::Right;
    else return fail("bad align");
  }
  if (j.contains("look")) {
    UILook look;
    std::string lerr;
    if (!ReadLook(j["look"], look, lerr)) return fail(lerr);
    e->looks[0] = look;
  }
  if (j.contains("looks")) {
    const json& ls = j["looks"];
    if (!ls.is_object()) return fail("looks is not an object");
    // nlohmann::json objects iterate in key order, so "default" comes before "disabled",
    // "highlighted" and "pressed" and can serve as their base even when given only in looks.
    for (auto it = ls.begin(); it != ls.end(); ++it) {
      UIState s;
      if (!ReadState(json(it.key()), s)) return fail("unknown state \"" + it.key() + "\"");
      // A state's look starts from the default one, so it need only say what differs.
      UILook look = e->looks[0] ? *e->looks[0] : UILook{};
      std::string lerr;
      if (!ReadLook(it.value(), look, lerr)) return fail(lerr);
      e->looks[static_cast<int>(s)] = look;
    }
  }
  if (j.contains("rowStep") && !ReadVec2(j["rowStep"], e->rowStep)) return fail("bad rowStep");
  if (j.contains("template")) {
    // The template is positioned from the list but stays outside its children, so it is neither
    // drawn nor hit until AddRow clones it.
    auto t = Build(j["template"], e->place, depth + 1, count, err, false);
    if (!t) return nullptr;
    e->rowTemplate = std::move(t);
  }
  if (j.contains("children")) {
    const json& cs = j["children"];
    if (!cs.is_array()) return fail("children is not a list");
    for (const json& c : cs) {
      auto child = Build(c, e->place, depth + 1, count, err, false);
      if (!child) return nullptr;
      e->AddChild(std::move(child));
    }
  }
  return e;
}

// Scaling keeps the centre fixed. With place (100, 100), size 40 by 20, scale 2 and no offset, the
// centre is (120, 110) and the corner moves to (80, 90). The parent's offset and scale play no
// part.
Vec2 WorldTopLeft(const UIElement* e) {
  Vec2 c = e->place + e->size * 0.5 + e->offset;
  double s = std::fabs(e->scale);
  return c - e->size * (0.5 * s);
}

// Left and top edges count as inside, right and bottom do not, so a point on the border between
// two abutting elements hits just one. !(s > 0) rejects a NaN scale along with zero.
bool Contains(const UIElement* e, Vec2 p) {
  double s = std::fabs(e->scale);
  if (!(s > 0) || e->size.x <= 0 || e->size.y <= 0) return false;
  Vec2 tl = WorldTopLeft(e);
  Vec2 sz = e->size * s;
  return p.x >= tl.x && p.x < tl.x + sz.x && p.y >= tl.y && p.y < tl.y + sz.y;
}

// The nearest list, this element's ancestors, that has a list-select handler.
UIElement* ListOf(UIElement* row) {
  for (UIElement* e = row->Parent(); e; e = e->Parent())
    if (!e->handlers[static_cast<int>(UIEvent::ListSelect)].empty()) return e;
  return nullptr;
}

// Touches pass through an element without a suitable handler to what lies below. The state is not
// considered: a disabled button still covers what is behind it, and TakeTouches raises no event
// for it.
bool IsTarget(UIElement* e) {
  if (e->Kind() == UIKind::Button)
    return !e->handlers[static_cast<int>(UIEvent::Press)].empty() ||
           !e->handlers[static_cast<int>(UIEvent::Release)].empty();
  if (e->Kind() == UIKind::ListItem) return ListOf(e) != nullptr;
  return false;
}

// Topmost visible target under p: later siblings and children draw above.
UIElement* HitIn(UIElement* e, Vec2 p) {
  // Hiding an element shuts off its whole subtree. Children are tried even when p lies outside the
  // parent, since they may extend beyond it.
  if (!e->IsVisible()) return nullptr;
  auto kids = e->Children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (UIElement* h = HitIn(*it, p)) return h;
  if (IsTarget(e) && Contains(e, p)) return e;
  return nullptr;
}

UIElement* HitTestElement(Vec2 p) {
  if (UIElement* m = TopModal()) return HitIn(m, p);
  auto order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (UIElement* h = HitIn((*it)->root.get(), p)) return h;
  return nullptr;
}

void InstallHooks() {
  SetUIPrepass([] { ui::TakeTouches(); });
  SetUIDispatcher([] { ui::DispatchFrame(); });
}

}  // namespace

// ---------------------------------------------------------------- UIRef

UIRef::UIRef(const UIElement* e) : id_(e ? e->Id() : 0) {}

UIElement* UIRef::Get() const { return Lookup(id_); }

std::string UIRef::Name() const {
  UIElement* e = Get();
  return e ? e->Name() : std::string();
}
UIKind UIRef::Kind() const {
  UIElement* e = Get();
  return e ? e->Kind() : UIKind::Plain;
}
UIRef UIRef::Parent() const {
  UIElement* e = Get();
  return UIRef(e ? e->Parent() : nullptr);
}
UIRef UIRef::Root() const {
  UIElement* e = Get();
  return UIRef(e ? e->Root() : nullptr);
}
std::vector<UIRef> UIRef::Children() const {
  std::vector<UIRef> out;
  if (UIElement* e = Get())
    for (UIElement* c : e->Children()) out.emplace_back(c);
  return out;
}
UIRef UIRef::Find(std::string_view name) const {
  UIElement* e = Get();
  return UIRef(e ? e->Find(name) : nullptr);
}

void UIRef::Show(bool shown) const {
  UIElement* e = Get();
  if (!e) return;
  // A layout that comes up is drawn above the ones already showing.
  if (shown && !e->IsVisible() && !e->Parent()) BringToFront(EntryOfRoot(e));
  e->SetVisible(shown);
}
bool UIRef::IsShown() const {
  UIElement* e = Get();
  return e && e->IsVisible();
}
bool UIRef::IsVisible() const {
  UIElement* e = Get();
  return e && e->IsVisibleInHierarchy();
}

void UIRef::SetColor(Color c, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->color = c; });
}
Color UIRef::GetColor() const {
  UIElement* e = Get();
  return e ? e->color : Color{};
}
void UIRef::SetAlpha(double a, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->color.a = a; });
}
double UIRef::Alpha() const {
  UIElement* e = Get();
  return e ? e->color.a : 1;
}
void UIRef::SetScale(double s, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->scale = s; });
}
double UIRef::Scale() const {
  UIElement* e = Get();
  return e ? e->scale : 1;
}
// An offset is not inherited: without children set, the element moves and its children stay.
// Unlike MoveBy, this replaces each offset, so differences between them are lost.
void UIRef::MoveTo(Vec2 o, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->offset = o; });
}
void UIRef::MoveBy(Vec2 d, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->offset = x->offset + d; });
}
Vec2 UIRef::Offset() const {
  UIElement* e = Get();
  return e ? e->offset : Vec2{};
}
Vec2 UIRef::Size() const {
  UIElement* e = Get();
  return e ? e->size : Vec2{};
}
Vec2 UIRef::TopLeft() const {
  UIElement* e = Get();
  return e ? e->place + e->offset : Vec2{};
}
Vec2 UIRef::Centre() const {
  UIElement* e = Get();
  return e ? e->place + e->size * 0.5 + e->offset : Vec2{};
}

void UIRef::SetState(UIState s, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->state = s; });
}
UIState UIRef::State() const {
  UIElement* e = Get();
  return e ? e->state : UIState::Default;
}
void UIRef::SetNumber(double v) const {
  if (UIElement* e = Get()) e->number = v;
}
double UIRef::Number() const {
  UIElement* e = Get();
  return e ? e->number : 0;
}
void UIRef::SetProgress(double v) const {
  if (UIElement* e = Get()) e->progress = v;
}
double UIRef::Progress() const {
  UIElement* e = Get();
  return e ? e->progress : 0;
}
void UIRef::SetText(std::string_view t) const {
  if (UIElement* e = Get()) e->text = std::string(t);
}
std::string UIRef::Text() const {
  UIElement* e = Get();
  return e ? e->text : std::string();
}

// Clones the template and shifts it by one rowStep per row already present: with rowStep (0, 40)
// and two rows, the third shifts by (0, 80). Rows are the children whose names start with "li_",
// so rowName needs that prefix for Rows, ClearRows and the next index to see it. Without a
// template the result is an empty handle.
UIRef UIRef::AddRow(std::string_view rowName) const {
  UIElement* list = Get();
  if (!list || !list->rowTemplate) return UIRef();
  int index = 0;
  for (UIElement* c : list->Children())
    if (c->Kind() == UIKind::ListItem) ++index;
  auto row = list->rowTemplate->CloneTree();
  row->SetName(std::string(rowName));
  ShiftTree(row.get(), list->rowStep * index);
  return UIRef(list->AddChild(std::move(row)));
}
void UIRef::ClearRows() const {
  UIElement* list = Get();
  if (!list) return;
  // Loops over the snapshot from Children(), so removing from the live list does not upset the
  // iteration. The returned owner is dropped at once, which destroys the row and leaves its
  // handles stale.
  for (UIElement* c : list->Children())
    if (c->Kind() == UIKind::ListItem) list->RemoveChild(c);
}
std::vector<UIRef> UIRef::Rows() const {
  std::vector<UIRef> out;
  if (UIElement* list = Get())
    for (UIElement* c : list->Children())
      if (c->Kind() == UIKind::ListItem) out.emplace_back(c);
  return out;
}

void UIRef::Attach(UIRef parent) const {
  UIElement* e = Get();
  UIElement* p = parent.Get();
  if (!e || !p || e == p) return;
  for (UIElement* a = p; a; a = a->Parent())
    if (a == e) return;  // would make a loop
  UIElement* old = e->Parent();
  if (!old) return;  // layout roots stay roots
  // The element keeps its id, so handles stay good, and its absolute place, so it does not jump on
  // the screen. It becomes the last child of p.
  auto owned = old->RemoveChild(e);
  p->AddChild(std::move(owned));
}

// The copy lies exactly over the original and is appended as the last sibling. A layout root has
// no parent to hold a copy, so it yields an empty handle. An empty name keeps the original's.
UIRef UIRef::Clone(std::string_view name) const {
  UIElement* e = Get();
  if (!e || !e->Parent()) return UIRef();
  auto c = e->CloneTree();
  if (!name.empty()) c->SetName(std::string(name));
  return UIRef(e->Parent()->AddChild(std::move(c)));
}

// Stores the handler's name, not the function, so registration may come before or after this call.
// An empty name means unbound, which is what Unbind writes and IsTarget tests.
void UIRef::Bind(UIEvent ev, std::string_view handler, bool children) const {
  ForEach(Get(), children, [&](UIElement* x) { x->handlers[static_cast<int>(ev)] = std::string(handler); });
}
void UIRef::Unbind(UIEvent ev, bool children) const { Bind(ev, "", children); }
std::string UIRef::Handler(UIEvent ev) const {
  UIElement* e = Get();
  return e ? e->handlers[static_cast<int>(ev)] : std::string();
}

// ---------------------------------------------------------------- locator

namespace {
ElementLocator& Locator() {
  static ElementLocator l;
  return l;
}
}  // namespace

void SetElementLocator(ElementLocator locate) { Locator() = std::move(locate); }

std::optional<std::pair<double, double>> LocateElement(std::string_view name) {
  if (!Locator()) return std::nullopt;
  return Locator()(name);
}

// ---------------------------------------------------------------- ui::

namespace ui {

namespace {
// Scripted taps by name: the visible element of that name drawn on top,
// else the first one found.
std::optional<std::pair<double, double>> LocateByName(std::string_view name) {
  auto order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    UIElement* found = nullptr;
    // Later matches overwrite earlier ones and ForEach goes in drawing order, so found ends as the
    // uppermost match in this layout.
    ForEach((*it)->root.get(), true, [&](UIElement* x) {
      if (x->Name() == name && x->IsVisibleInHierarchy()) found = x;
    });
    if (found) {
      UIRef r(found);
      return std::make_pair(r.Centre().x, r.Centre().y);
    }
  }
  UIRef r = FindAnywhere(name);
  if (!r) return std::nullopt;
  return std::make_pair(r.Centre().x, r.Centre().y);
}

void InstallAll() {
  InstallHooks();
  SetElementLocator(LocateByName);
}
}  // namespace

// Returns a free tree that is not yet a loaded layout. Exceptions are turned off in the parse
// call, so bad text comes back as a discarded value. error may be null and is written only on
// failure.
std::unique_ptr<UIElement> ParseLayout(std::string_view text, std::string* error) {
  std::string err;
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    if (error) *error = "not valid JSON";
    return nullptr;
  }
  std::size_t count = 0;
  auto root = Build(doc, Vec2(0, 0), 0, count, err, true);
  if (!root && error) *error = err;
  return root;
}

// A path is loaded at most once: if it is present, the existing root is returned and the tree
// passed in is destroyed. A newcomer gets the highest sequence number and so is drawn on top.
UIRef AddLayout(std::string_view path, std::unique_ptr<UIElement> root) {
  InstallAll();
  if (UIRef existing = LoadedLayout(path)) return existing;
  if (!root) return UIRef();
  LayoutEntry l;
  l.path = std::string(path);
  l.root = std::move(root);
  l.drawSeq = ++S().drawCounter;
  UIRef r(l.root.get());
  S().layouts.push_back(std::move(l));
  return r;
}

// Looks for a loaded layout before reading, so a repeated call costs no file access. A missing or
// unreadable file gives an empty handle and a log entry keyed by path.
UIRef LoadLayout(std::string_view path) {
  InstallAll();
  if (UIRef existing = LoadedLayout(path)) return existing;
  std::string key(path);
  auto bytes = resources::ReadFile(path);
  if (!bytes) {
    LogOnce("ui-missing:" + key, "ui: layout not found: " + key);
    return UIRef();
  }
  std::string err;
  auto root = ParseLayout(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &err);
  if (!root) {
    LogOnce("ui-bad:" + key, "ui: layout " + key + " unreadable: " + err);
    return UIRef();
  }
  return AddLayout(path, std::move(root));
}

UIRef LoadedLayout(std::string_view path) {
  for (auto& l : S().layouts)
    if (l.path == path) return UIRef(l.root.get());
  return UIRef();
}

std::string LayoutPath(UIRef root) {
  LayoutEntry* l = EntryOfRoot(root.Get());
  return l ? l->path : std::string();
}

// During dispatch the request is queued, as destroying the tree at once could leave DispatchFrame
// holding pointers to elements that are gone.
void Unload(UIRef e) {
  if (!e) return;
  if (S().inDispatch) {
    S().deferredUnloads.push_back(e.Id());
    return;
  }
  UnloadNow(e.Id());
}

std::vector<UIRef> Layouts() {
  std::vector<UIRef> out;
  for (auto& l : S().layouts) out.emplace_back(l.root.get());
  return out;
}

// Searches in load order, hidden layouts included, so with equal names the earliest loaded layout
// wins whatever is drawn on top.
UIRef FindAnywhere(std::string_view name) {
  for (auto& l : S().layouts)
    if (UIElement* f = l.root->Find(name)) return UIRef(f);
  return UIRef();
}

// Removing the id first keeps it in the stack at most once, so showing a modal again moves it to
// the top. Hiding one hands input back to the next visible modal below, if any. An element that is
// not a layout root gets a plain Show.
void ShowModal(UIRef root, bool shown) {
  UIElement* e = root.Get();
  LayoutEntry* l = EntryOfRoot(e);
  if (!l) {
    root.Show(shown);
    return;
  }
  std::erase(S().modalStack, e->Id());
  if (shown) {
    BringToFront(l);
    l->modal = true;
    S().modalStack.push_back(e->Id());
  } else {
    l->modal = false;
  }
  e->SetVisible(shown);
}

bool IsModal(UIRef root) {
  LayoutEntry* l = EntryOfRoot(root.Get());
  return l && l->modal;
}

void RegisterHandler(std::string_view name, Handler h) { Handlers()[std::string(name)] = std::move(h); }
void UnregisterHandler(std::string_view name) {
  auto it = Handlers().find(name);
  if (it != Handlers().end()) Handlers().erase(it);
}
bool HasHandler(std::string_view name) { return Handlers().find(name) != Handlers().end(); }

// Returns whether the name was registered, even if the stored function is empty. The call is
// logged before it runs, so calls made from inside a handler come after it in the log.
bool CallHandler(std::string_view name, const std::string& element, bool flag) {
  auto it = Handlers().find(name);
  if (it == Handlers().end()) {
    LogOnce("ui-handler:" + std::string(name), "ui: no handler registered as " + std::string(name));
    return false;
  }
  Handler h = it->second;  // the handler may re-register itself
  S().log.push_back({std::string(name), element, flag});
  if (h) h(element, flag);
  return true;
}

const std::vector<HandlerCall>& HandlerLog() { return S().log; }

bool InDispatch() { return S().inDispatch; }

// With the viewport starting at 100 and 1440 wide, and a design width of 960, pixel 820 becomes
// (820 - 100) * 960 / 1440 = 480. An empty viewport returns the input unchanged, which avoids a
// division by zero.
Vec2 ViewToDesign(Vec2 px) {
  const Viewport& vp = DefaultRenderView().GetViewport();
  if (vp.width <= 0 || vp.height <= 0) return px;
  return Vec2((px.x - vp.left) * render::UIDesignWidth() / vp.width,
              (px.y - vp.top) * render::UIDesignHeight() / vp.height);
}

Vec2 DesignToView(Vec2 d) {
  const Viewport& vp = DefaultRenderView().GetViewport();
  return Vec2(vp.left + d.x * vp.width / render::UIDesignWidth(), vp.top + d.y * vp.height / render::UIDesignHeight());
}

UIRef HitTest(Vec2 design) { return UIRef(HitTestElement(design)); }

// Queues what the touches cause without running a handler. A press ties the touch id to its target
// until release, so later moves stay with the UI even off the target. A visible modal claims
// touches that miss its targets too.
void TakeTouches() {
  auto& st = S();
  st.events.clear();
  st.prepassDone = true;
  auto& touches = input::MutableTouches();
  for (Touch& t : touches) {
    Vec2 p = ViewToDesign(Vec2(t.x, t.y));
    UIElement* modal = TopModal();
    bool taken = modal != nullptr;
    if (t.phase == TouchPhase::Pressed) {
      if (UIElement* target = HitTestElement(p)) {
        taken = true;
        // Recorded for disabled buttons and for rows as well: the touch is claimed through to its
        // release, though the press itself raises no event.
        st.presses[t.id] = target->Id();
        if (target->state != UIState::Disabled && target->Kind() == UIKind::Button)
          st.events.push_back({UIEvent::Press, target->Id(), true});
      }
    } else if (t.phase == TouchPhase::Moved) {
      if (st.presses.count(t.id)) taken = true;
    } else {
      auto it = st.presses.find(t.id);
      if (it != st.presses.end()) {
        taken = true;
        std::uint64_t id = it->second;
        st.presses.erase(it);
        UIElement* target = Lookup(id);
        // A target that went away, was hidden, disabled or shut out by a
        // modal layout meanwhile raises nothing.
        if (target && target->IsVisibleInHierarchy() && target->state != UIState::Disabled &&
            (!modal || target->Root() == modal)) {
          // A button hears of the release either way, with the flag false when the touch slid off,
          // so its handler can tell a tap from an abandoned press. A row is selected only if the
          // touch ends on it.
          bool onTarget = HitTestElement(p) == target;
          if (target->Kind() == UIKind::ListItem) {
            if (onTarget) st.events.push_back({UIEvent::ListSelect, id, true});
          } else {
            st.events.push_back({UIEvent::Release, id, onTarget});
          }
        }
      }
    }
    if (taken) t.takenByUI = true;
  }
}

void DispatchFrame() {
  auto& st = S();
  if (!st.prepassDone) TakeTouches();
  st.prepassDone = false;
  st.inDispatch = true;
  // Moved to a local, so that a handler calling TakeTouches or Reset cannot alter the vector being
  // walked.
  auto events = std::move(st.events);
  st.events.clear();
  for (const PendingEvent& ev : events) {
    // Earlier handlers may have removed, hidden or disabled the target.
    UIElement* target = Lookup(ev.target);
    if (!target || !target->IsVisibleInHierarchy() || target->state == UIState::Disabled) continue;
    if (ev.kind == UIEvent::ListSelect) {
      UIElement* list = ListOf(target);
      if (list) CallHandler(list->handlers[static_cast<int>(UIEvent::ListSelect)], target->Name(), true);
    } else {
      const std::string h = target->handlers[static_cast<int>(ev.kind)];
      if (!h.empty()) CallHandler(h, target->Name(), ev.flag);
    }
  }
  st.inDispatch = false;
  auto unloads = std::move(st.deferredUnloads);
  st.deferredUnloads.clear();
  for (std::uint64_t id : unloads) UnloadNow(id);
  // frame is replaced even when nothing was printed, so text lasts for one dispatch unless printed
  // again.
  st.frame = std::move(st.pending);
  st.pending.clear();
}

// Cuts off the fraction rather than rounding: 12.9 gives "12", -3.7 gives "-3" and -0.4 gives "0".
std::string NumberText(double value) {
  if (!std::isfinite(value)) return "0";
  double whole = std::trunc(value);
  if (whole == 0) return "0";  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

void PrintText(Vec2 px, std::string_view text, double sizePx, Color color) {
  S().pending.push_back({std::string(text), px, sizePx, color});
}
const std::vector<TextPrint>& PendingPrints() { return S().pending; }
const std::vector<TextPrint>& FramePrints() { return S().frame; }

// Goes from back to front, parent before children, the reverse of the hit test. Hidden elements
// are passed on as well, with their visible flag false, so fn has to test it. fn must not add or
// remove layouts, since the loop holds pointers into the layouts vector.
void Walk(const std::function<void(const std::string&, const DrawItem&)>& fn) {
  for (LayoutEntry* l : DrawOrder()) {
    std::function<void(const UIElement*, int, bool)> rec = [&](const UIElement* e, int depth, bool parentVisible) {
      bool vis = parentVisible && e->IsVisible();
      double s = std::fabs(e->scale);
      DrawItem item{e, depth, vis, WorldTopLeft(e), e->size * s, l->modal};
      fn(l->path, item);
      for (UIElement* c : e->Children()) rec(c, depth + 1, vis);
    };
    rec(l->root.get(), 0, true);
  }
}

// Drops layouts, touches, queued work and the handler log, while registered handlers and the draw
// counter stay.
void Reset() {
  auto& st = S();
  st.layouts.clear();
  st.modalStack.clear();
  st.failed.clear();
  st.presses.clear();
  st.deferredUnloads.clear();
  st.events.clear();
  st.prepassDone = false;
  st.inDispatch = false;
  st.pending.clear();
  st.frame.clear();
  st.log.clear();
  InstallAll();
}

}  // namespace ui
}  // namespace engine
