// The UI layer: the layout format and loader, the element model, handles,
// search order, hit-testing and dispatch of touches, and one-frame texts.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::UIEvent;
using engine::UIRef;
using engine::UIState;
using engine::Vec2;
namespace ui = engine::ui;

// Lets a test run code inside the engine's tick. Frame sets onTick to copy the touch list while
// the frame is still in progress.
struct FrameApp : engine::Application {
  std::function<void()> onTick;
  void Create() override {}
  void Tick() override {
    if (onTick) onTick();
  }
  void Destroy() override {}
};

// Two buttons that overlap, a display-only button, a list with a row template.
const char* kPanel = R"({
  "name": "panel", "rect": [0, 0, 960, 640],
  "children": [
    {"name": "s_back", "rect": [100, 100, 400, 300], "color": [0.2, 0.3, 0.4, 0.5],
     "children": [
       {"name": "b_ok", "rect": [10, 10, 100, 50], "look": {"shape": "round", "fill": "#ff8000"},
        "looks": {"pressed": {"fill": "#804000"}}},
       {"name": "b_top", "rect": [80, 10, 100, 50]},
       {"name": "s_deep", "rect": [0, 0, 10, 10], "children": [{"name": "s_twin", "rect": [0, 0, 5, 5]}]}
     ]},
    {"name": "b_jump", "rect": [0, 500, 200, 140]},
    {"name": "s_twin", "rect": [800, 0, 10, 10]},
    {"name": "l_items", "rect": [600, 100, 300, 400], "rowStep": [0, 100],
     "template": {"name": "li_row", "rect": [0, 0, 300, 90], "children": [{"name": "n_price", "rect": [200, 10, 80, 40]}]}}
  ]})";

// Fixture that gives each test a freshly reset engine. The three probe handlers append one line
// per call to calls, so a test compares plain strings to check which events fired, on which
// element, with which flag and in what order.
class UILayer : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    calls.clear();
    // A recorded line is the event, the element name and the flag, so a release that ends on b_ok
    // reads "release b_ok 1" and one that ends off it "release b_ok 0".
    ui::RegisterHandler("OnPressProbe", [this](const std::string& e, bool f) { calls.push_back("press " + e + (f ? " 1" : " 0")); });
    ui::RegisterHandler("OnReleaseProbe", [this](const std::string& e, bool f) { calls.push_back("release " + e + (f ? " 1" : " 0")); });
    ui::RegisterHandler("ListSelectProbe", [this](const std::string& e, bool f) { calls.push_back("select " + e + (f ? " 1" : " 0")); });
  }
  void TearDown() override {
    // The probe lambdas capture this, and gtest destroys the fixture after each test, so they have
    // to be unregistered before that or the registry would keep callbacks into a dead object.
    ui::UnregisterHandler("OnPressProbe");
    ui::UnregisterHandler("OnReleaseProbe");
    ui::UnregisterHandler("ListSelectProbe");
    engine::ResetAll();
  }

  // Parses the text directly and registers the tree under the given path, so no file is needed.
  // The path is just the key that LayoutPath, LoadedLayout and Walk report back.
  UIRef Load(const char* path, const char* json) {
    std::string err;
    auto root = ui::ParseLayout(json, &err);
    // EXPECT is used because gtest's ASSERT macros return without a value and so can't be used in
    // a function that returns one.
    EXPECT_TRUE(root) << err;
    return ui::AddLayout(path, std::move(root));
  }

  // One engine frame with these touches (design points through the viewport).
  void Frame(std::vector<engine::Touch> touches) {
    // The vector was passed by value, so converting the points in place leaves the caller's
    // touches alone. All of them are queued before the frame runs, which lets one call hold a
    // whole tap or two fingers at once.
    for (auto& t : touches) {
      Vec2 px = ui::DesignToView(Vec2(t.x, t.y));
      t.x = px.x;
      t.y = px.y;
      engine::input::PushTouch(t);
    }
    // Copies the touches as the game sees them in its tick, with takenByUI already set by the UI.
    // The copy is overwritten by each Frame call, so check it before the next one.
    app.onTick = [this] { seenTouches = engine::input::Touches(); };
    // 1/64 of a second is a power of two, so the step is exact in binary floating point.
    engine::RunOneFrame(app, 1.0 / 64);
  }
  // The id ties a press to its later move and release. Tests pass different ids when fingers
  // overlap or when an earlier press was left without a release.
  static engine::Touch T(engine::TouchPhase ph, double x, double y, int id = 1) {
    engine::Touch t;
    t.id = id;
    t.phase = ph;
    t.x = x;
    t.y = y;
    return t;
  }

  FrameApp app;
  std::vector<std::string> calls;
  std::vector<engine::Touch> seenTouches;
};

using engine::TouchPhase;

// ---------------------------------------------------------------- format

TEST_F(UILayer, ParsesPlacesAndLooks) {
  UIRef p = Load("panel.vui", kPanel);
  UIRef ok = p.Find("b_ok");
  ASSERT_TRUE(ok);
  // The JSON entry for b_ok states no kind, so the loader has to work out Button by itself.
  EXPECT_EQ(ok.Kind(), engine::UIKind::Button);
  // Rects are relative to the parent's corner in the file, absolute in use.
  EXPECT_EQ(ok.TopLeft(), Vec2(110, 110));
  EXPECT_EQ(ok.Size(), Vec2(100, 50));
  // s_back starts at (100, 100) and b_ok at (10, 10) inside it, which gives (110, 110). Half the
  // size, (50, 25), added to that gives the centre (160, 135).
  EXPECT_EQ(ok.Centre(), Vec2(160, 135));
  EXPECT_EQ(p.Find("s_back").GetColor(), Color(0.2, 0.3, 0.4, 0.5));
  // A state's look starts from the default one.
  const engine::UILook* look = ok.Get()->CurrentLook();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->shape, "round");
  ok.SetState(UIState::Pressed);
  // The look is fetched again because CurrentLook picks by state, and the pointer from before
  // SetState was the answer for Default.
  look = ok.Get()->CurrentLook();
  EXPECT_EQ(look->shape, "round");
  // The pressed look sets just the fill, #804000, whose red byte 0x80 is 128. The round shape
  // above was carried over from the default look.
  EXPECT_DOUBLE_EQ(look->fill.r, 128 / 255.0);
  // A state without a look of its own draws the default one.
  ok.SetState(UIState::Disabled);
  EXPECT_EQ(ok.Get()->CurrentLook()->fill.r, 1.0);
}

// A picture per state, tinted, with a caption that follows the state; the
// pictures a tree names are listed once each, row templates included.
TEST_F(UILayer, ImageLooksFollowTheStateAndListTheirPictures) {
  // a.png is named by two elements, one of them a circle, and c.png appears only inside the list's
  // row template. That makes the list of pictures at the end three entries long, not four.
  UIRef root = Load("pictures.vui", R"({"name": "pictures", "children": [
    {"name": "s_page", "rect": [0, 0, 100, 100],
     "look": {"shape": "image", "image": "pictures/a.png", "imageColor": "#ff000080", "text": "one"},
     "looks": {"pressed": {"image": "pictures/b.png", "text": "two"}, "highlighted": {"text": "three"}}},
    {"name": "s_badge", "look": {"shape": "circle", "image": "pictures/a.png"}},
    {"name": "l_rows", "template": {"name": "li_row", "children": [
      {"name": "s_icon", "look": {"shape": "image", "image": "pictures/c.png"}}]}}]})");
  UIRef page = root.Find("s_page");
  const engine::UILook* look = page.Get()->CurrentLook();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->shape, "image");
  EXPECT_EQ(look->image, "pictures/a.png");
  // The eight-digit colour form ends with alpha, so in #ff000080 the last pair 0x80 becomes
  // 128/255.
  EXPECT_EQ(look->imageColor, Color(1, 0, 0, 128 / 255.0));
  EXPECT_EQ(look->text, "one");
  struct Want {
    UIState state;
    const char* image;
    const char* text;
  };
  // Each row holds the merged result. Pressed replaces picture and text, Highlighted replaces the
  // text and keeps a.png, and Disabled has no look so both values stay at the default. The tint is
  // set once in the default look and must show through in all three.
  for (const Want& w : {Want{UIState::Pressed, "pictures/b.png", "two"}, Want{UIState::Highlighted, "pictures/a.png", "three"},
                        Want{UIState::Disabled, "pictures/a.png", "one"}}) {
    page.SetState(w.state);
    look = page.Get()->CurrentLook();
    EXPECT_EQ(look->shape, "image") << UIStateName(w.state);
    EXPECT_EQ(look->image, w.image) << UIStateName(w.state);
    EXPECT_EQ(look->text, w.text) << UIStateName(w.state);
    EXPECT_EQ(look->imageColor, Color(1, 0, 0, 128 / 255.0)) << UIStateName(w.state);
  }
  // A copy draws the same pictures.
  EXPECT_EQ(page.Clone("s_copy").Get()->looks, page.Get()->looks);
  EXPECT_EQ(engine::LookImages(*root.Get()), (std::vector<std::string>{"pictures/a.png", "pictures/b.png", "pictures/c.png"}));
}

// Each case pairs a broken document with a fragment of the message it must produce. Comparing a
// fragment lets the full wording change, yet still proves that the document was refused for the
// intended reason.
TEST_F(UILayer, MalformedDocumentsAreValuesNotCrashes) {
  struct Case {
    const char* json;
    const char* why;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {R"({"children": [{"rect": [0,0,1,1]}]})", "no name"},
      {R"({"children": [{"name": "s_a", "rect": [0,0,1]}]})", "four numbers"},
      {R"({"children": [{"name": "s_a", "rect": [0,0,-1,1]}]})", "negative"},
      {R"({"children": [{"name": "s_a", "color": "#12"}]})", "colour"},
      {R"({"children": [{"name": "s_a", "state": "squashed"}]})", "state"},
      {R"({"children": [{"name": "s_a", "look": {"shape": "star"}}]})", "shape"},
      {R"({"children": [{"name": "s_a", "looks": {"hovered": {}}}]})", "unknown state"},
      {R"({"children": "no"})", "not a list"},
      {R"({"children": [{"name": "s_a", "look": {"shape": "image"}}]})", "names no picture"},
      {R"({"children": [{"name": "s_a", "look": {"image": 3}}]})", "image is not a string"},
      {R"({"children": [{"name": "s_a", "look": {"image": "a.png", "imageColor": "#1"}}]})", "image colour"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(ui::ParseLayout(c.json, &err), nullptr) << c.json;
    EXPECT_NE(err.find(c.why), std::string::npos) << c.json << " -> " << err;
  }
  // Builds a root with 100 nested children, each opening matched by one "]}". The text is valid
  // JSON, so the refusal must come from the nesting limit and not from a syntax error.
  std::string deep = R"({"name":"r","children":[)";
  for (int i = 0; i < 100; ++i) deep += R"({"name":"s_x","children":[)";
  for (int i = 0; i < 100; ++i) deep += "]}";
  deep += "]}";
  std::string err;
  EXPECT_EQ(ui::ParseLayout(deep, &err), nullptr);
  EXPECT_NE(err.find("deep"), std::string::npos);
}

TEST_F(UILayer, LoadsFromResourceRootsOnceAndReportsMissingOnce) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  auto dir = std::filesystem::temp_directory_path() / ("hv_ui_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ui_cn");
  std::ofstream(dir / "ui_cn" / "a.vui") << kPanel;
  std::ofstream(dir / "ui_cn" / "bad.vui") << "{ nope";
  // The files sit in dir/ui_cn while the loads below ask for Resources/ui_cn, so the leading
  // Resources/ stands for the root directory.
  engine::resources::SetRoots({dir.string()});

  UIRef a = ui::LoadLayout("Resources/ui_cn/a.vui");
  ASSERT_TRUE(a);
  EXPECT_EQ(ui::LoadLayout("Resources/ui_cn/a.vui"), a);  // same path, same root
  EXPECT_EQ(ui::Layouts().size(), 1u);
  EXPECT_EQ(ui::LayoutPath(a), "Resources/ui_cn/a.vui");

  EXPECT_FALSE(ui::LoadLayout("Resources/ui_cn/missing.vui"));
  // The repeated request is deliberate: both must fail, but the count below allows a single log
  // line that mentions the file.
  EXPECT_FALSE(ui::LoadLayout("Resources/ui_cn/missing.vui"));
  EXPECT_FALSE(ui::LoadLayout("Resources/ui_cn/bad.vui"));
  int missing = 0;
  // The comparison yields a bool, which adds 0 or 1, so missing counts the matching lines.
  for (const auto& l : engine::LogLines()) missing += l.find("missing.vui") != std::string::npos;
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(engine::LogContains("bad.vui"));
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- model

TEST_F(UILayer, DisplayFlagReachesDescendantsOrTheElementAlone) {
  UIRef back = Load("panel.vui", kPanel).Find("s_back");
  UIRef ok = back.Find("b_ok");
  // Searching from s_back can reach only the twin inside s_deep, three levels below the root. It
  // shows that a change flagged for descendants goes past the direct children.
  UIRef twin = back.Find("s_twin");

  // The last argument chooses the reach: false changes this element alone, true the whole subtree
  // below it as well.
  back.SetAlpha(0.25, false);
  EXPECT_EQ(back.Alpha(), 0.25);
  EXPECT_EQ(ok.Alpha(), 1);

  back.SetScale(2, true);
  back.MoveBy(Vec2(5, -5), true);
  // MoveBy adds to the offset, so two steps of (5, -5) leave (10, -10). MoveTo further down
  // replaces the offset instead.
  back.MoveBy(Vec2(5, -5), true);
  for (UIRef e : {back, ok, twin}) {
    EXPECT_EQ(e.Scale(), 2);
    EXPECT_EQ(e.Offset(), Vec2(10, -10));
  }
  // Stored per element, not multiplied down the tree.
  ok.SetScale(3, false);
  EXPECT_EQ(ok.Scale(), 3);
  EXPECT_EQ(twin.Scale(), 2);
  back.MoveTo(Vec2(0, 0), false);
  EXPECT_EQ(back.Offset(), Vec2(0, 0));
  EXPECT_EQ(ok.Offset(), Vec2(10, -10));
  // The file position (110, 110) plus b_ok's own offset (10, -10) gives (120, 100). The scale of 3
  // set above does not shift TopLeft.
  EXPECT_EQ(ok.TopLeft(), Vec2(120, 100));
  // Any real scale is kept, a huge negative one included.
  ok.SetScale(-6000, false);
  EXPECT_EQ(ok.Scale(), -6000);
}

// Alpha and colour share one stored value: setting a colour replaces the alpha, while setting the
// alpha keeps red, green and blue.
TEST_F(UILayer, AlphaIsTheColoursAlpha) {
  UIRef back = Load("panel.vui", kPanel).Find("s_back");
  back.SetColor(Color(0.1, 0.2, 0.3, 0), false);
  EXPECT_EQ(back.Alpha(), 0);
  back.SetAlpha(0.75, false);
  EXPECT_EQ(back.GetColor(), Color(0.1, 0.2, 0.3, 0.75));
}

TEST_F(UILayer, VisibilityIsInheritedAndSurvivesReparenting) {
  UIRef p = Load("panel.vui", kPanel);
  UIRef back = p.Find("s_back");
  UIRef ok = p.Find("b_ok");
  UIRef park = p.Find("s_twin");  // a root-level sprite used as a parking place
  park.Show(false);

  // IsShown reports the element's own flag, while IsVisible also needs its ancestors to be shown.
  // Under the hidden parent the first stays true and the second turns false.
  ok.Attach(park);
  EXPECT_EQ(ok.Parent(), park);
  EXPECT_TRUE(ok.IsShown());
  EXPECT_FALSE(ok.IsVisible());
  ok.Attach(p);
  EXPECT_TRUE(ok.IsVisible());
  EXPECT_EQ(p.Children().back(), ok);  // appended last: drawn on top

  // Its own hidden flag travels with it.
  ok.Show(false);
  ok.Attach(back);
  EXPECT_FALSE(ok.IsShown());
  ok.Show(true);
  back.Show(false);
  EXPECT_TRUE(ok.IsShown());
  EXPECT_FALSE(ok.IsVisible());
  // No loops and no moving roots.
  back.Attach(ok);
  // b_ok was attached to s_back a few lines up, so this move would have put s_back inside its own
  // subtree. It is refused and the parent stays as it was. The root p is refused in the same way.
  EXPECT_EQ(back.Parent(), p);
  p.Attach(back);
  EXPECT_FALSE(p.Parent());
}

TEST_F(UILayer, HandlesToUnloadedElementsAreNoElement) {
  UIRef p = Load("panel.vui", kPanel);
  UIRef ok = p.Find("b_ok");
  // A number other than zero is stored first, so that reading 0 after the unload proves the old
  // value is no longer reached.
  ok.SetNumber(5);
  ui::Unload(p);
  EXPECT_FALSE(p);
  EXPECT_FALSE(ok);
  // Operations do nothing; queries are neutral.
  ok.Show(true);
  ok.SetAlpha(0.5);
  ok.MoveBy(Vec2(1, 1));
  ok.Bind(UIEvent::Release, "OnReleaseProbe");
  ok.Attach(p);
  EXPECT_EQ(ok.Name(), "");
  EXPECT_FALSE(ok.IsShown());
  // Neutral means the value that changes nothing, so alpha and scale read 1 while number and size
  // read 0.
  EXPECT_EQ(ok.Alpha(), 1);
  EXPECT_EQ(ok.Scale(), 1);
  EXPECT_EQ(ok.Number(), 0);
  EXPECT_EQ(ok.State(), UIState::Default);
  EXPECT_EQ(ok.Size(), Vec2(0, 0));
  EXPECT_FALSE(ok.Find("b_ok"));
  EXPECT_FALSE(ok.Clone());
  // Loading the path again makes a new root; the old handles stay dead.
  UIRef again = Load("panel.vui", kPanel);
  EXPECT_TRUE(again);
  EXPECT_FALSE(ok);
  // Path and element name are the same as before, yet a stale handle must not compare equal to the
  // new element.
  EXPECT_NE(again.Find("b_ok"), ok);
  // Removing a sub-element kills the handles of its subtree only.
  UIRef back = again.Find("s_back");
  UIRef deep = again.Find("s_deep");
  // Given an element below the root, Unload removes just that branch, so s_deep goes with s_back
  // while its sibling b_jump stays.
  ui::Unload(back);
  EXPECT_FALSE(deep);
  EXPECT_TRUE(again.Find("b_jump"));
}

TEST_F(UILayer, FindAnywhereSearchesLoadOrderDepthFirst) {
  UIRef first = Load("first.vui", kPanel);
  UIRef second = Load("second.vui", R"({"name": "second", "children": [{"name": "b_jump"}, {"name": "s_only"}]})");
  // Depth first: the twin deep inside s_back comes before the root-level twin.
  EXPECT_EQ(ui::FindAnywhere("s_twin"), first.Find("s_deep").Find("s_twin"));
  EXPECT_EQ(ui::FindAnywhere("b_jump"), first.Find("b_jump"));
  EXPECT_EQ(ui::FindAnywhere("s_only"), second.Find("s_only"));
  EXPECT_FALSE(ui::FindAnywhere("s_none"));
  // Showing a layout changes the drawing order, not the search order.
  second.Show(false);
  second.Show(true);
  EXPECT_EQ(ui::FindAnywhere("b_jump"), first.Find("b_jump"));
  ui::Unload(first);
  EXPECT_EQ(ui::FindAnywhere("b_jump"), second.Find("b_jump"));
}

TEST_F(UILayer, ListRowsComeFromTheTemplateAndClonesCopyBindings) {
  UIRef list = Load("panel.vui", kPanel).Find("l_items");
  // Each row is made from the list's template and placed one rowStep after the previous one: the
  // first at the list's corner (600, 100), the second at (600, 200). Its n_price then lies at (600
  // + 200, 200 + 10).
  UIRef a = list.AddRow("li_apple");
  UIRef b = list.AddRow("li_pear");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a.Kind(), engine::UIKind::ListItem);
  EXPECT_EQ(a.TopLeft(), Vec2(600, 100));
  EXPECT_EQ(b.TopLeft(), Vec2(600, 200));
  EXPECT_EQ(b.Find("n_price").TopLeft(), Vec2(800, 210));
  EXPECT_EQ(list.Rows().size(), 2u);
  UIRef price = a.Find("n_price");
  list.ClearRows();
  EXPECT_TRUE(list.Rows().empty());
  EXPECT_FALSE(price);
  // Clearing also restarts the row positions, so the next row is back at the list's corner and not
  // at a third step.
  EXPECT_EQ(list.AddRow("li_again").TopLeft(), Vec2(600, 100));

  UIRef ok = ui::FindAnywhere("b_ok");
  ok.Bind(UIEvent::Release, "OnReleaseProbe", false);
  ok.SetNumber(3);
  // The copy takes over handler, number and kind under its new name and is placed beside the
  // original, with the same parent.
  UIRef copy = ok.Clone("b_copy");
  EXPECT_EQ(copy.Parent(), ok.Parent());
  EXPECT_EQ(copy.Handler(UIEvent::Release), "OnReleaseProbe");
  EXPECT_EQ(copy.Number(), 3);
  EXPECT_EQ(copy.Kind(), engine::UIKind::Button);
}

TEST_F(UILayer, BindingReachesChildrenOnlyWhenAsked) {
  UIRef p = Load("panel.vui", kPanel);
  UIRef back = p.Find("s_back");
  back.Bind(UIEvent::Press, "OnPressProbe", false);
  EXPECT_EQ(back.Handler(UIEvent::Press), "OnPressProbe");
  // An empty string means that no handler is bound.
  EXPECT_EQ(back.Find("b_ok").Handler(UIEvent::Press), "");
  p.Bind(UIEvent::Release, "OnReleaseProbe", true);
  EXPECT_EQ(back.Find("s_twin").Handler(UIEvent::Release), "OnReleaseProbe");
  p.Unbind(UIEvent::Release, true);
  EXPECT_EQ(back.Find("b_ok").Handler(UIEvent::Release), "");
}

// ---------------------------------------------------------------- events

TEST_F(UILayer, TapReachesTheTopmostTargetWithTheReleaseFlag) {
  UIRef p = Load("panel.vui", kPanel);
  // Binding from the root with true gives the handlers to the whole tree, s_back included, so the
  // checks below also show that just one element answers a touch.
  p.Bind(UIEvent::Press, "OnPressProbe", true);
  p.Bind(UIEvent::Release, "OnReleaseProbe", true);
  // (200, 120) lies in both b_ok and b_top; b_top is drawn later.
  Frame({T(TouchPhase::Pressed, 200, 120)});
  ASSERT_EQ(seenTouches.size(), 1u);
  EXPECT_TRUE(seenTouches[0].takenByUI);  // marked before the game's Tick
  EXPECT_EQ(calls, (std::vector<std::string>{"press b_top 1"}));
  // The finger leaves b_top and returns within one frame. The flag depends on where the release
  // happens, (201, 121), so the detour to (400, 400) does not turn it to 0.
  Frame({T(TouchPhase::Moved, 400, 400), T(TouchPhase::Released, 201, 121)});
  EXPECT_TRUE(seenTouches[0].takenByUI);
  EXPECT_EQ(calls.back(), "release b_top 1");
  // A release that ends off the target carries false.
  Frame({T(TouchPhase::Pressed, 120, 120, 2)});
  // The release goes to the element that took the press, b_ok, even though the finger is now far
  // outside it.
  Frame({T(TouchPhase::Released, 900, 600, 2)});
  EXPECT_EQ(calls.back(), "release b_ok 0");
  // The engine leaves the element's stored state alone.
  EXPECT_EQ(p.Find("b_ok").State(), UIState::Default);
  // Two presses and two releases have run by now. The move raised no handler.
  EXPECT_EQ(ui::HandlerLog().size(), 4u);
}

TEST_F(UILayer, ButtonsWithoutHandlersAndHiddenLayoutsTakeNothing) {
  UIRef p = Load("panel.vui", kPanel);
  p.Find("b_ok").Bind(UIEvent::Release, "OnReleaseProbe", false);
  // The display-only jump button: the touch goes on to the game unmarked.
  Frame({T(TouchPhase::Pressed, 50, 550)});
  EXPECT_FALSE(seenTouches[0].takenByUI);
  EXPECT_TRUE(calls.empty());
  // A hidden layout, or one shown at alpha 0 without targets, blocks nothing.
  UIRef cover = Load("cover.vui", R"({"name": "cover", "children": [{"name": "s_full", "rect": [0, 0, 960, 640]}]})");
  cover.SetAlpha(0);
  // A press and release queued in the same frame still make a full tap. The id is new because
  // finger 1 was pressed above and not released. s_full covers the point but has no handler, so
  // the tap goes through to b_ok.
  Frame({T(TouchPhase::Pressed, 120, 120, 3), T(TouchPhase::Released, 120, 120, 3)});
  EXPECT_EQ(calls, (std::vector<std::string>{"release b_ok 1"}));
  p.Show(false);
  Frame({T(TouchPhase::Pressed, 120, 120, 4)});
  EXPECT_FALSE(seenTouches[0].takenByUI);
}

TEST_F(UILayer, DisabledTargetsTakeTheTouchButRaiseNothing) {
  UIRef p = Load("panel.vui", kPanel);
  p.Bind(UIEvent::Press, "OnPressProbe", true);
  p.Bind(UIEvent::Release, "OnReleaseProbe", true);
  UIRef ok = p.Find("b_ok");
  ok.SetState(UIState::Disabled);
  Frame({T(TouchPhase::Pressed, 120, 120)});
  EXPECT_TRUE(seenTouches[0].takenByUI);
  Frame({T(TouchPhase::Released, 120, 120)});
  // s_back lies under this point and carries the same handlers, so an empty list shows that the
  // touch stops at the disabled button instead of falling through.
  EXPECT_TRUE(calls.empty());
  // Disabled between press and release: the release is dropped too.
  ok.SetState(UIState::Default);
  Frame({T(TouchPhase::Pressed, 120, 120)});
  // The state is checked again at the release, so a button disabled while held gets its press but
  // no matching release.
  ok.SetState(UIState::Disabled);
  Frame({T(TouchPhase::Released, 120, 120)});
  EXPECT_EQ(calls, (std::vector<std::string>{"press b_ok 1"}));
}

TEST_F(UILayer, ModalLayoutTakesEveryTouchAndAloneGetsEvents) {
  UIRef p = Load("panel.vui", kPanel);
  p.Bind(UIEvent::Release, "OnReleaseProbe", true);
  UIRef pop = Load("pop.vui", R"({"name": "pop", "children": [{"name": "b_yes", "rect": [400, 400, 100, 60]}]})");
  pop.Bind(UIEvent::Release, "OnReleaseProbe", true);
  ui::ShowModal(pop, true);
  EXPECT_TRUE(ui::IsModal(pop));
  // The first finger is over b_ok in the layout below, the second over nothing in pop. Both count
  // as taken, so the game ignores them too.
  Frame({T(TouchPhase::Pressed, 120, 120), T(TouchPhase::Pressed, 50, 550, 2)});
  EXPECT_TRUE(seenTouches[0].takenByUI);
  EXPECT_TRUE(seenTouches[1].takenByUI);  // even off every target
  Frame({T(TouchPhase::Released, 120, 120), T(TouchPhase::Released, 50, 550, 2)});
  EXPECT_TRUE(calls.empty());
  Frame({T(TouchPhase::Pressed, 450, 420), T(TouchPhase::Released, 450, 420)});
  EXPECT_EQ(calls, (std::vector<std::string>{"release b_yes 1"}));
  // Ending the modal state also hides the layout, after which the panel below receives taps again.
  ui::ShowModal(pop, false);
  EXPECT_FALSE(pop.IsShown());
  Frame({T(TouchPhase::Pressed, 120, 120), T(TouchPhase::Released, 120, 120)});
  EXPECT_EQ(calls.back(), "release b_ok 1");
}

TEST_F(UILayer, ListRowsRaiseTheListsSelectWithTheRowName) {
  UIRef list = Load("panel.vui", kPanel).Find("l_items");
  list.AddRow("li_apple");
  list.AddRow("li_pear");
  // Rows are no targets until their list has a select handler.
  Frame({T(TouchPhase::Pressed, 700, 250)});
  EXPECT_FALSE(seenTouches[0].takenByUI);
  list.Bind(UIEvent::ListSelect, "ListSelectProbe", false);
  // The second row covers y from 200 to 290, so y 250 hits li_pear. The handler is bound on the
  // list but receives the row's name.
  Frame({T(TouchPhase::Pressed, 700, 250, 2), T(TouchPhase::Released, 700, 250, 2)});
  EXPECT_EQ(calls, (std::vector<std::string>{"select li_pear 1"}));
  Frame({T(TouchPhase::Pressed, 700, 150, 3)});
  // The press at y 150 was on li_apple and the release is on li_pear. A select needs both on the
  // same row, so the count stays at 1.
  Frame({T(TouchPhase::Released, 700, 250, 3)});  // slid onto another row: no select
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(UILayer, UnloadInsideAHandlerWaitsForTheEndOfTheDispatch) {
  UIRef p = Load("panel.vui", kPanel);
  bool aliveInside = false;
  // The lambda captures locals by reference, so it is unregistered at the end of the test before
  // they go out of scope.
  ui::RegisterHandler("UnloadOnRelease", [&](const std::string&, bool) {
    ui::Unload(p);
    // Each call overwrites aliveInside, so it ends up with the answer from the second tap, given
    // after the first had already asked for the unload.
    aliveInside = static_cast<bool>(p.Find("b_top"));
  });
  p.Bind(UIEvent::Release, "UnloadOnRelease", true);
  // Two complete taps go into one frame: x 120 hits b_ok and x 250 hits b_top, so both handlers
  // run within the same dispatch.
  Frame({T(TouchPhase::Pressed, 120, 120), T(TouchPhase::Released, 120, 120),
         T(TouchPhase::Pressed, 250, 120, 2), T(TouchPhase::Released, 250, 120, 2)});
  EXPECT_TRUE(aliveInside);
  EXPECT_FALSE(p);
  // The second tap's handler ran too: the layout went only after the dispatch.
  int n = 0;
  for (const auto& c : ui::HandlerLog()) n += c.handler == "UnloadOnRelease";
  EXPECT_EQ(n, 2);
  ui::UnregisterHandler("UnloadOnRelease");
}

TEST_F(UILayer, LetterboxedViewMapsTouchesAndTapsByName) {
  // A 1024 x 768 view letterboxed to a 1024 x 682.67 band 42.67 pixels down.
  engine::DefaultRenderView().SetSize(1024, 768);
  // Fitting 960 x 640 to a width of 1024 gives a height of 1024 * 640 / 960 = 2048/3. The
  // remaining 768 - 2048/3 = 256/3 is split evenly, which puts the top at 128/3.
  engine::DefaultRenderView().SetViewport({0, 128.0 / 3, 1024, 2048.0 / 3});
  // This is the middle of the band, half of 2048/3 below its top, so it must map to the middle of
  // the design area, (480, 320).
  Vec2 d = ui::ViewToDesign(Vec2(512, 128.0 / 3 + 2048.0 / 6));
  EXPECT_NEAR(d.x, 480, 1e-9);
  EXPECT_NEAR(d.y, 320, 1e-9);
  UIRef p = Load("panel.vui", kPanel);
  p.Bind(UIEvent::Release, "OnReleaseProbe", true);
  auto at = engine::LocateElement("b_ok");
  ASSERT_TRUE(at);
  // LocateElement answers with the element's centre in design points, not pixels, so it can be
  // passed to Frame, which converts it to the view.
  EXPECT_EQ(*at, std::make_pair(160.0, 135.0));
  Frame({T(TouchPhase::Pressed, at->first, at->second), T(TouchPhase::Released, at->first, at->second)});
  EXPECT_EQ(calls, (std::vector<std::string>{"release b_ok 1"}));
  // A hidden element of the name gives way to a shown one.
  Load("other.vui", R"({"name": "o", "children": [{"name": "b_ok", "rect": [0, 0, 20, 20]}]})");
  // With both layouts shown, the one loaded later wins, with its centre at (10, 10). FindAnywhere
  // does the opposite and prefers the layout loaded first.
  EXPECT_EQ(*engine::LocateElement("b_ok"), std::make_pair(10.0, 10.0));
  ui::LoadedLayout("other.vui").Show(false);
  EXPECT_EQ(*engine::LocateElement("b_ok"), std::make_pair(160.0, 135.0));
  // The default view is shared beyond this test, so its size goes back to the design size.
  engine::DefaultRenderView().SetSize(960, 640);
}

TEST_F(UILayer, TextPrintsLastOneFrame) {
  ui::PrintText(Vec2(1, 2), "hello", 20, Color(1, 0, 0, 1));
  EXPECT_EQ(ui::PendingPrints().size(), 1u);
  EXPECT_TRUE(ui::FramePrints().empty());
  // A frame without touches moves the pending print into the frame's list. The next frame has
  // nothing pending, so that list becomes empty again.
  Frame({});
  ASSERT_EQ(ui::FramePrints().size(), 1u);
  EXPECT_EQ(ui::FramePrints()[0].text, "hello");
  EXPECT_TRUE(ui::PendingPrints().empty());
  Frame({});
  EXPECT_TRUE(ui::FramePrints().empty());
}

TEST_F(UILayer, WalkVisitsLayoutsInDrawingOrderWithWorldRects) {
  UIRef a = Load("a.vui", kPanel);
  UIRef b = Load("b.vui", R"({"name": "b", "children": [{"name": "s_x", "rect": [10, 10, 100, 100]}]})");
  b.Find("s_x").SetScale(2, false);
  b.Find("s_x").MoveTo(Vec2(5, 0), false);
  // b stays hidden but is still visited, with visible false on its items, so a caller of Walk has
  // to check that flag itself.
  b.Show(false);
  a.Show(false);
  a.Show(true);  // comes up on top
  std::vector<std::string> order;
  ui::Walk([&](const std::string& path, const ui::DrawItem& item) {
    // Depth 0 is a layout's root, so each layout adds its path to the list once.
    if (item.depth == 0) order.push_back(path);
    if (item.element->Name() == "s_x") {
      EXPECT_FALSE(item.visible);
      // Scaling works around the centre. The rect (10, 10, 100, 100) has its centre at (60, 60),
      // the offset moves it to (65, 60), and half of the doubled size, 100, taken off each way
      // gives (-35, -40).
      EXPECT_EQ(item.topLeft, Vec2(-35, -40));
      EXPECT_EQ(item.size, Vec2(200, 200));
    }
  });
  EXPECT_EQ(order, (std::vector<std::string>{"b.vui", "a.vui"}));
}

TEST_F(UILayer, NumbersShowTheirWholePart) {
  // The fraction is cut towards zero, not rounded: 99.99 gives 99 and -3.5 gives -3. -0.25 must
  // lose its minus sign, large values print without an exponent, and infinity, which has no whole
  // part, prints 0.
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {99.99, "99"}, {1234567, "1234567"}, {-3.5, "-3"}, {-0.25, "0"}, {std::numeric_limits<double>::infinity(), "0"}};
  for (auto [v, want] : cases) EXPECT_EQ(ui::NumberText(v), want) << v;
}

// A tree built by hand on the stack, without a loader or a path, must still support search,
// parents and inherited visibility, and a UIRef made from a plain element pointer must work on it.
TEST_F(UILayer, StandaloneTreesKeepTheirOldUse) {
  engine::UIElement root("root");
  engine::UIElement* a = root.AddChild("a");
  a->AddChild("b")->SetVisible(false);
  EXPECT_EQ(root.Find("b")->Parent(), a);
  EXPECT_FALSE(root.Find("b")->IsVisibleInHierarchy());
  UIRef ref(root.Find("b"));
  EXPECT_EQ(ref.Name(), "b");
}

}  // namespace
