/*
 * Looks a Chinese text up in a fixed table and builds its English form. EnglishText tries the
 * patterns in order: Match tests one against the whole text and cuts out its number, and Fill
 * writes that number into the English with the fitting singular or plural. TextForLanguage adds
 * the check for the English layouts and returns the text unchanged when there is no translation.
 */
#include "ui/TextForLanguage.h"

#include <cctype>

#include "ui/UIManager.h"

namespace {

struct Translation {
  // "{}" stands for a number in the text; in the English "{s}" is an "s"
  // unless that number is 1.
  std::string_view chinese;
  std::string_view english;
};

// The Chinese side has to equal the printed text byte for byte, spaces included, and holds at most
// one number.
constexpr Translation kTexts[] = {
    // Start items and their screen.
    {"前1000米获得银币翻倍", "Double coins for the first 1000 m"},
    {"加速道具增加无敌效果", "Speed-ups make you unbeatable"},
    {"磁铁道具增加吸附宝石效果", "Magnets pull in gems too"},
    {"DreamTime充能速度+20%", "Dream time charges 20% faster"},
    {"DreamTime持续时间+5秒", "Dream time lasts 5 s longer"},
    {"撞到荆棘后薇拉变小", "Thorns only make Velra small"},
    {"是否使用蛋糕和护盾", "Use cakes and shields"},
    {"免费试用 {} 次", "Free: {} use{s} left"},
    // The objective panel and its bonus pop-up.
    {"敬请期待", "Coming soon"},
    {"恭喜你解锁开局道具！开始游戏可选择使用！", "New start item! Pick it before a run!"},
    {"恭喜你解锁服装部件！快去衣橱里穿上吧！！", "New outfit part! Try it on in the wardrobe!"},
    // Objectives: the mission's two halves around the target.
    {"单局收集银币{}枚", "Collect {} coin{s} in one run"},
    {"单局奔跑{}米", "Run {} m in one run"},
    {"单局进入DreamTime{}次", "Reach dream time {} time{s} in one run"},
    {"单局收集宝石{}枚", "Collect {} gem{s} in one run"},
    {"单局摧毁障碍{}个", "Break {} obstacle{s} in one run"},
    {"累计奔跑{}米", "Run {} m in total"},
    {"累计收集宝石{}枚", "Collect {} gem{s} in total"},
    {"累计收集银币{}枚", "Collect {} coin{s} in total"},
    {"累计摧毁障碍{}个", "Break {} obstacle{s} in total"},
    {"累计进入DreamTime{}次", "Reach dream time {} time{s} in total"},
    {"单局在DreamTime中收集银币{}枚", "Collect {} coin{s} in dream time in one run"},
    {"单局收集加速道具{}个", "Collect {} speed-up{s} in one run"},
    {"在冲击模式下完成*3Combo{}次", "Make a x3 combo {} time{s} in Rush mode"},
    {"累计背小熊{}次", "Run with the bear {} time{s} in total"},
    {"累计1000米以后复活薇拉{}次", "Revive Velra past 1000 m {} time{s}"},
    {"在经典模式下累计骑鹅飞行{}次", "Ride the swan {} time{s} in Classic"},
    {"在经典模式下累计摧毁蝙蝠{}个", "Knock out {} bat{s} in Classic"},
    {"单局收集磁铁道具{}个", "Collect {} magnet{s} in one run"},
    {"在经典模式下累计摧毁荆棘{}个", "Break {} thorn{s} in Classic"},
    {"在经典模式下单局摧毁斧头兵{}个", "Beat {} axe soldier{s} in one Classic run"},
    {"在时间或冲击模式下累计摧毁枪兵{}个", "Beat {} spear soldier{s} in Time or Rush"},
    {"在时间或冲击模式下累计摧毁蒲公英{}个", "Break {} dandelion{s} in Time or Rush"},
};

constexpr std::string_view kNumber = "{}";

// Accepts digits with at most one inner dot: 500 and 1.5 pass, while .5, 5. and -3 do not.
bool IsNumber(std::string_view s) {
  if (s.empty()) return false;
  int dots = 0;
  // Bytes of a Chinese character may be negative as plain char, which isdigit must not be given,
  // hence the cast.
  for (const char c : s) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots <= 1 && s.front() != '.' && s.back() != '.';
}

// The number the text carries in the place of the pattern's "{}"; nothing
// when the text is not the pattern's.
std::optional<std::string_view> Match(std::string_view pattern, std::string_view text) {
  const std::size_t at = pattern.find(kNumber);
  // A pattern without a number yields an empty view, not nullopt, so the caller still sees a
  // match.
  if (at == std::string_view::npos) return pattern == text ? std::optional<std::string_view>("") : std::nullopt;
  const std::string_view head = pattern.substr(0, at), tail = pattern.substr(at + kNumber.size());
  // The length test comes first: it demands at least one byte between head and tail and keeps the
  // subtraction for the tail from wrapping.
  if (text.size() <= head.size() + tail.size() || text.substr(0, head.size()) != head ||
      text.substr(text.size() - tail.size()) != tail)
    return std::nullopt;
  const std::string_view number = text.substr(head.size(), text.size() - head.size() - tail.size());
  if (!IsNumber(number)) return std::nullopt;
  // The view points into the caller's text and lasts only as long as that does.
  return number;
}

std::string Fill(std::string_view english, std::string_view number) {
  std::string out;
  for (std::size_t i = 0; i < english.size();) {
    // Near the end substr returns fewer characters, so no bounds check is needed.
    if (english.substr(i, 2) == kNumber) {
      out += number;
      i += 2;
    } else if (english.substr(i, 3) == "{s}") {
      // Compared as text: 1 gives coin, while 500 and even 1.0 give coins.
      if (number != "1") out += 's';
      i += 3;
    } else {
      out += english[i++];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> EnglishText(std::string_view chinese) {
  for (const Translation& t : kTexts)
    if (const std::optional<std::string_view> number = Match(t.chinese, chinese)) return Fill(t.english, *number);
  return std::nullopt;
}

std::string TextForLanguage(std::string_view chinese) {
  if (EnglishLayoutsInUse())
    if (std::optional<std::string> english = EnglishText(chinese)) return *english;
  return std::string(chinese);
}
