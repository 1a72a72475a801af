// Every text the screens show fits its box: each layout of both language
// folders, measured with the game's own font at the element's size, wrapped
// as the renderer wraps it, and the texts the game prints into a layout's
// placeholders at the size it prints them.
#include <gtest/gtest.h>

#include <SDL_ttf.h>
#include <engine/engine.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../engine/sdl/text_wrap.h"
#include "../../engine/sdl/ui_draw.h"
#include "hv/BuildSettings.h"
#include "progress/ObjectiveConfig.h"
#include "runner/Actor.h"
#include "screens/ObjectivePanel.h"
#include "screens/StartItemUI.h"
#include "ui/TextForLanguage.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using engine::sdl::WrapText;

// The game font at every pixel size asked for.
class GameFont {
 public:
  bool Open() {
    file_ = engine::LoadFont("MiniHei.TTF").file;
    return !file_.empty() && (TTF_WasInit() || TTF_Init() == 0) && At(20);
  }
  ~GameFont() {
    for (auto& [px, f] : fonts_)
      if (f) TTF_CloseFont(f);
  }
  // Width in design units of a text drawn at `size` units, on a window of
  // `zoom` times the design size: rendered at the renderer's pixel size and
  // scaled to the size drawn, as the renderer does.
  double Width(std::string_view text, double size, double zoom = 1) {
    if (text.empty()) return 0;
    const int px = engine::sdl::TextRenderPx(size * zoom);
    int w = 0, h = 0;
    TTF_Font* f = At(px);
    if (!f || TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 1e9;
    return w * (size * zoom / px) / zoom;
  }
  // The wider of the design size and a window twice as large, where the
  // glyphs' rounding differs.
  double DrawnWidth(std::string_view text, double size) { return std::max(Width(text, size), Width(text, size, 2)); }
  double LineHeight(double size) {
    const int px = engine::sdl::TextRenderPx(size);
    TTF_Font* f = At(px);
    return f ? TTF_FontLineSkip(f) * size / px : size;
  }

 private:
  TTF_Font* At(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    return fonts_[px] = TTF_OpenFontIndex(file_.c_str(), px, 0);
  }
  std::string file_;
  std::map<int, TTF_Font*> fonts_;
};

struct Box {
  double w = 0, h = 0;
};

// A text in an element's box, laid out as the renderer lays it; empty when
// it fits, else what overflows.
std::string Overflow(GameFont& font, const std::string& text, double size, Box box, bool onShape) {
  double inset = onShape ? std::min(engine::sdl::kTextInset, box.w * 0.25) : 0;
  const double width = box.w - 2 * inset;
  auto measure = [&](std::string_view s) { return font.DrawnWidth(s, size); };
  const std::vector<std::string> lines = WrapText(text, width, measure);
  std::ostringstream why;
  for (const std::string& l : lines)
    if (measure(l) > width + 0.01) why << "line \"" << l << "\" is " << measure(l) << " wide in " << width << "; ";
  // The glyphs of the lines stand one line height apart, each about the
  // font size tall.
  const double height = size + (lines.size() - 1) * font.LineHeight(size);
  if (height > box.h + 0.01) why << lines.size() << " line(s) are " << height << " tall in " << box.h << "; ";
  return why.str();
}

// Texts the game prints at a placeholder's top-left (one line, not wrapped),
// by the placeholder's name, its parent's and the layout holding it.
struct Printed {
  std::vector<std::string> texts;
  double size = 0;
  bool inBox = true;  // false: a line printed below the placeholder, checked for width only
};

// The texts as printed with a folder's layouts: English in "ui", the
// tables' Chinese in "ui_cn".
std::vector<std::string> InLanguage(std::vector<std::string> texts, bool english) {
  if (english)
    for (std::string& t : texts) t = EnglishText(t).value_or(t);
  return texts;
}

std::vector<std::string> ObjectiveTexts() {
  std::vector<std::string> out = {kObjectiveNoneText};
  for (const ObjectiveSeries* s : {&ObjectiveConfig.OneGame, &ObjectiveConfig.Accum, &ObjectiveConfig.Other})
    for (const ObjectiveRow& row : s->series) out.push_back(s->Text(row));
  return out;
}

std::vector<std::string> StartItemTexts() {
  const auto a = std::make_unique<Actor>();
  return {a->DoubleItem.desc, a->SpeedUpItem.desc, a->PolarItem.desc, a->DreamTimeChargeSpeedUpItem.desc,
          a->DreamTimeLastLongItem.desc, a->LittleVelraItem.desc};
}

std::vector<Printed> PrintedInto(const std::string& file, const std::string& parent, const std::string& name,
                                 bool english) {
  auto in = [english](std::vector<std::string> texts) { return InLanguage(std::move(texts), english); };
  if (name == "s_text_dummy" && file == "ui_objective_bonus_pop.vui")
    return {{in({kObjectiveStartItemBonusText, kObjectiveOutfitBonusText}), ObjectivePopTextSize()}};
  if (name == "s_text_dummy" && parent.rfind("s_objective", 0) == 0) return {{in(ObjectiveTexts()), ObjectiveRowTextSize()}};
  if (name == "s_text_dummy" && file == "ui_item_select.vui")
    return {{in(StartItemTexts()), StartItemTextSize(0.7)},
            {in({"免费试用 1 次", "免费试用 99 次"}), StartItemTextSize(0.8), false}};
  if (name == "s_autouse_text_dummy") return {{in({kStartItemAutoUseText}), StartItemTextSize(0.8)}};
  return {};
}

bool OnShape(const json& look) {
  if (!look.is_object()) return false;
  const std::string shape = look.value("shape", "none");
  return shape != "none" && shape != "glyph";
}

void CheckElement(GameFont& font, const std::string& file, const std::string& parent, const json& e, bool english,
                  std::vector<std::string>& problems) {
  const std::string name = e.value("name", "");
  Box box{960, 640};
  if (e.contains("rect") && e["rect"].is_array() && e["rect"].size() == 4) box = {e["rect"][2], e["rect"][3]};
  const json look = e.value("look", json::object());
  const double size = e.value("fontSize", 24.0);
  auto check = [&](const std::string& text, double sz, Box b, bool shape) {
    const std::string why = Overflow(font, text, sz, b, shape);
    if (!why.empty()) problems.push_back(file + " " + name + " \"" + text + "\" at " + std::to_string(int(sz)) + ": " + why);
  };

  std::vector<std::string> texts;
  if (e.contains("text") && e["text"].is_string() && !e["text"].get<std::string>().empty()) texts.push_back(e["text"]);
  // Number elements show counts; a count of two digits must fit beside
  // whatever the number is loaded with.
  if (name.rfind("n_", 0) == 0) {
    texts.push_back(engine::sdl::FormatUINumber(e.value("number", 0.0)));
    texts.push_back("99");
  }
  // The run's distances print with two decimals, up to four digits before them.
  if (file == "ui_ingame.vui" && (name == "n_run_dis" || name == "n_run_hsitorydis" || name == "n_dailychallege"))
    texts.push_back("9999.99");
  for (const std::string& t : texts) check(t, size, box, OnShape(look));

  // Icon glyphs: centred at 0.7 of the shorter side, in every state's look.
  std::vector<json> looks = {look};
  if (e.contains("looks") && e["looks"].is_object())
    for (auto& [state, l] : e["looks"].items()) looks.push_back(l);
  for (const json& l : looks)
    if (l.is_object() && l.contains("glyph") && l["glyph"].is_string() && !l["glyph"].get<std::string>().empty())
      check(l["glyph"], std::min(box.w, box.h) * 0.7, box, false);

  for (const Printed& printed : PrintedInto(file, parent, name, english))
    for (const std::string& t : printed.texts) {
      const double w = font.DrawnWidth(t, printed.size);
      if (w > box.w + 0.01 || (printed.inBox && printed.size > box.h + 0.01))
        problems.push_back(file + " " + name + " printed \"" + t + "\" is " + std::to_string(w) + " x " +
                           std::to_string(printed.size) + " in " + std::to_string(box.w) + " x " + std::to_string(box.h));
    }

  if (e.contains("children") && e["children"].is_array()) {
    for (const json& c : e["children"]) CheckElement(font, file, name, c, english, problems);
    // A number's box keeps clear of the icons and buttons beside it, so that
    // a longer count never runs under them.
    auto rectOf = [](const json& c) {
      std::array<double, 4> r{0, 0, 960, 640};
      if (c.contains("rect") && c["rect"].is_array() && c["rect"].size() == 4)
        for (int i = 0; i < 4; ++i) r[i] = c["rect"][i];
      return r;
    };
    for (const json& n : e["children"]) {
      if (n.value("name", "").rfind("n_", 0) != 0) continue;
      const auto a = rectOf(n);
      for (const json& o : e["children"]) {
        if (&o == &n || !o.contains("look") || o["look"].value("shape", "none") == "none") continue;
        const auto b = rectOf(o);
        const bool holds = b[0] <= a[0] && b[1] <= a[1] && b[0] + b[2] >= a[0] + a[2] && b[1] + b[3] >= a[1] + a[3];
        const bool meets = a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
        if (meets && !holds) problems.push_back(file + " " + n.value("name", "") + " runs under " + o.value("name", ""));
      }
    }
  }
}

class TextFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ready_ = font_.Open(); }
  static GameFont font_;
  static bool ready_;
};
GameFont TextFit::font_;
bool TextFit::ready_ = false;

TEST_F(TextFit, EveryTextOfEveryLayoutFitsItsBoxInBothLanguages) {
  ASSERT_TRUE(ready_) << "the game font does not open";
  const fs::path gen = hv::build::kGeneratedResources;
  std::vector<std::string> problems;
  for (const char* folder : {"ui", "ui_cn", "StoryBoard", "StoryBoard_cn"}) {
    const fs::path dir = gen / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    int files = 0;
    for (const auto& f : fs::directory_iterator(dir)) {
      if (f.path().extension() != ".vui") continue;
      std::ifstream in(f.path());
      const json doc = json::parse(in, nullptr, false);
      ASSERT_FALSE(doc.is_discarded()) << f.path();
      std::vector<std::string> found;
      CheckElement(font_, f.path().filename().string(), "", doc, !std::string(folder).ends_with("_cn"), found);
      for (const auto& p : found)
        if (std::find(problems.begin(), problems.end(), std::string(folder) + "/" + p) == problems.end())
          problems.push_back(std::string(folder) + "/" + p);
      ++files;
    }
    EXPECT_GT(files, 0) << dir;
  }
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " texts overflow:\n" << all;
}

// The line breaking the renderer and the check above share.
TEST_F(TextFit, WrappingBreaksAtSpacesAndBesideChineseKeepingPunctuation) {
  ASSERT_TRUE(ready_);
  auto lines = [&](const std::string& t, double w) {
    return WrapText(t, w, [&](std::string_view s) { return font_.Width(s, 20); });
  };
  const double one = font_.Width("Leave this run?", 20);
  EXPECT_EQ(lines("Leave this run?", one), std::vector<std::string>{"Leave this run?"}) << "a text that fits";
  EXPECT_EQ(lines("Leave this run? Its coins", one), (std::vector<std::string>{"Leave this run?", "Its coins"}));
  EXPECT_EQ(lines("Unbreakable", 10), std::vector<std::string>{"Unbreakable"}) << "a word wider than the box";
  EXPECT_EQ(lines("one\ntwo", 1000), (std::vector<std::string>{"one", "two"})) << "an explicit break";
  // Four Chinese characters to a line; the comma stays with the character
  // it follows instead of starting the next line.
  const double four = font_.Width("离开本局", 20);
  EXPECT_EQ(lines("离开本局金币", four), (std::vector<std::string>{"离开本局", "金币"}));
  EXPECT_EQ(lines("离开本局，金币", four), (std::vector<std::string>{"离开本", "局，金币"}));
}

}  // namespace

namespace {

// The renderer's drawing of element texts follows the rules the check above
// measures by: the inset on a drawn shape, the same line breaks, the block
// centred in the box.
TEST_F(TextFit, RendererInsetsTextOnAShapeAndWrapsItAsMeasured) {
  ASSERT_TRUE(ready_);
  engine::ResetAll();
  const std::string text = "Leave this run? Its coins and objective progress will be lost.";
  std::string err;
  auto root = engine::ui::ParseLayout(R"({"name": "t", "children": [
    {"name": "b_row", "rect": [100, 100, 200, 110], "align": "left", "fontSize": 20,
     "text": ")" + text + R"(", "look": {"shape": "round", "fill": "#ffffff", "radius": 10}},
    {"name": "s_bare", "rect": [100, 300, 400, 40], "align": "left", "fontSize": 20, "text": "Options"}]})",
                                      &err);
  ASSERT_TRUE(root) << err;
  engine::ui::AddLayout("t.vui", std::move(root));
  struct Call {
    std::string text;
    float x, y, h;
  };
  std::vector<Call> calls;
  engine::sdl::UIDrawContext ctx;
  ctx.viewport = {0, 0, 960, 640};
  ctx.quad = [](float, float, float, float, engine::Color) {};
  ctx.shape = [](float, float, float, float, engine::Color, float) {};
  ctx.text = [&](const std::string& s, float x, float y, float, float h, float, engine::Color, int) {
    calls.push_back({s, x, y, h});
  };
  ctx.measure = [&](std::string_view s, float px) { return float(font_.Width(s, px)); };
  ctx.lineHeight = [&](float px) { return float(font_.LineHeight(px)); };
  engine::sdl::DrawUITree(ctx);

  const auto expected = WrapText(text, 200 - 2 * engine::sdl::kTextInset,
                                 [&](std::string_view s) { return font_.Width(s, 20); });
  ASSERT_GT(expected.size(), 1u);
  ASSERT_EQ(calls.size(), expected.size() + 1);
  const float lh = float(font_.LineHeight(20));
  const float top = 100 + (110 - lh * float(expected.size())) / 2;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(calls[i].text, expected[i]);
    EXPECT_FLOAT_EQ(calls[i].x, 100 + engine::sdl::kTextInset) << "off the shape's edge";
    EXPECT_FLOAT_EQ(calls[i].y, top + lh * float(i));
  }
  EXPECT_EQ(calls.back().text, "Options");
  EXPECT_FLOAT_EQ(calls.back().x, 100) << "a text without a shape keeps its box's edge";
  engine::ResetAll();
}

}  // namespace
