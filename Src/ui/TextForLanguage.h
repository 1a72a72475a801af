#pragma once
// The game's tables and screens write the texts the code prints in Chinese;
// with the English layouts the print sites show them in English. The tables,
// the record and the statistics keep the Chinese texts.
#include <optional>
#include <string>
#include <string_view>

// The English of a text the code prints, with the number it carries (an
// objective's target, the free uses left) put in its place; nothing when the
// text has no English.
std::optional<std::string> EnglishText(std::string_view chinese);

// What to print: the English text while the English layouts are in use, the
// text itself otherwise (or when it has no English).
std::string TextForLanguage(std::string_view chinese);
