// The player's language as the desktop reads it from the system's locale.
#include <gtest/gtest.h>

#include <engine/services.h>

#include <string>

namespace {

// Encoding suffixes and "@" modifiers are ignored, "_" and "-" both separate, and letter case does
// not matter. Chinese splits by script or region: Hant, TW, HK and MO give cnt, the other listed
// forms cns. Names without a usable language, such as "C" or "1234", fall back to en.
TEST(DesktopLanguage, LocalesMapToTheGamesLanguageCodes) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"zh_CN", "cns"},        {"zh_CN.UTF-8", "cns"}, {"zh_SG", "cns"},     {"zh_TW", "cnt"},
      {"zh_HK.UTF-8", "cnt"},  {"zh_MO", "cnt"},       {"zh", "cns"},        {"zh-Hant", "cnt"},
      {"zh-Hant-HK", "cnt"},   {"zh_Hans_SG", "cns"},  {"en_US", "en"},      {"en_GB.UTF-8", "en"},
      {"en", "en"},            {"fr_FR", "fr"},        {"de_DE@euro", "de"}, {"pt-BR", "pt"},
      {"FR_fr", "fr"},         {"fil_PH", "fil"},      {"C", "en"},          {"C.UTF-8", "en"},
      {"POSIX", "en"},         {"", "en"},             {"1234", "en"},       {"x", "en"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(engine::services::LanguageOfLocale(c.locale), c.language) << '"' << c.locale << '"';
}

}  // namespace
