/*
 * Records what the game asks of the platform, such as statistics, vibration, web pages, sharing,
 * purchases and banners, and lets the outcome of some requests be set beforehand. Each request
 * updates one shared ServiceData, and the getters read it back; vibration and web pages are also
 * passed to the active backend if there is one. LanguageOfLocale stands apart: it keeps no state
 * and reduces a locale name to a short language code.
 */
#include "engine/services.h"

#include <algorithm>
#include <cctype>

#include "engine/backend.h"
#include "engine/log.h"

namespace engine::services {

namespace {
// The initial values here are also the reset state, because Reset assigns a fresh object. A new
// field needs its default set here and nothing more.
struct ServiceData {
  DeviceFacts device;
  std::string statsLabel;
  bool statsOn = false;
  std::vector<StatEvent> stats;
  int vibrations = 0;
  int notificationCancels = 0;
  std::vector<std::string> pages;
  bool quit = false;
  std::string shareKey;
  std::vector<ShareRequest> shares;
  bool albumResult = true;
  int albumSaves = 0;
  bool storeAvailable = true;
  std::vector<std::string> storeRequests;
  int redeemDialogs = 0;
  std::vector<std::string> ratings;
  bool adBanner = false;
  std::vector<AdBannerRequest> adRequests;
  int feedbackPages = 0;
  std::vector<std::string> tips;
};
ServiceData& S() {
  static ServiceData s;
  return s;
}
template <class T>
void Bounded(std::vector<T>& v, std::size_t limit = 5000) {
  // Called before a push. At 5000 entries the oldest 2500 are dropped, so the push leaves 2501.
  // Dropping half at once keeps the costly shift of the remaining entries rare, but indexes into
  // the list do not stay valid across a push.
  if (v.size() >= limit) v.erase(v.begin(), v.begin() + limit / 2);
}
}  // namespace

const DeviceFacts& Device() { return S().device; }
void SetDevice(const DeviceFacts& facts) { S().device = facts; }
const std::string& PlayerAlias() { return S().device.alias; }

void StatsEnable(std::string_view deviceLabel) {
  S().statsOn = true;
  S().statsLabel = std::string(deviceLabel);
}
const std::string& StatsLabel() { return S().statsLabel; }
void StatsEvent(std::string_view name, std::optional<std::string_view> value) {
  Bounded(S().stats);
  // Copies the text, so the caller's views may expire. A missing value stays nullopt, while a
  // present but empty one is stored as an empty string.
  S().stats.push_back({std::string(name), value ? std::optional<std::string>(std::string(*value)) : std::nullopt});
}
// Refers to the live list, which later events and Reset change; copy it to keep a snapshot.
const std::vector<StatEvent>& StatsLog() { return S().stats; }

void Vibrate() {
  ++S().vibrations;
  if (Backend* b = ActiveBackend()) b->Vibrate();
}
int VibrateCount() { return S().vibrations; }
void CancelAllLocalNotifications() { ++S().notificationCancels; }
int NotificationCancelCount() { return S().notificationCancels; }
void OpenWebPage(std::string_view url) {
  S().pages.emplace_back(url);
  if (Backend* b = ActiveBackend()) b->OpenWebPage(std::string(url));
}
const std::vector<std::string>& OpenedPages() { return S().pages; }
void Quit() { S().quit = true; }
bool QuitRequested() { return S().quit; }

void ShareSetAppKey(std::string_view key) { S().shareKey = std::string(key); }
bool ShareAppKeySet() { return !S().shareKey.empty(); }
bool ShareAppKeyEquals(std::string_view key) { return S().shareKey == key; }
void ShareScreenImage(std::string_view text, std::string_view target) {
  S().shares.push_back({std::string(text), std::string(target)});
}
const std::vector<ShareRequest>& ShareRequests() { return S().shares; }
bool SaveScreenImageToAlbum() {
  // Counts attempts, including those that report failure.
  ++S().albumSaves;
  return S().albumResult;
}
void SetAlbumSaveResult(bool ok) { S().albumResult = ok; }
int AlbumSaveCount() { return S().albumSaves; }

bool StorePurchase(std::string_view productId) {
  // The request is recorded even when the store is unavailable and the call returns false.
  S().storeRequests.emplace_back(productId);
  return S().storeAvailable;
}
void SetStoreAvailable(bool available) { S().storeAvailable = available; }
const std::vector<std::string>& StoreRequests() { return S().storeRequests; }

void ShowRedeemDialog() { ++S().redeemDialogs; }
int RedeemDialogCount() { return S().redeemDialogs; }

void RequestRating(std::string_view storeId) { S().ratings.emplace_back(storeId); }
const std::vector<std::string>& RatingRequests() { return S().ratings; }

void ShowAdBanner(bool shown) { S().adBanner = shown; }
bool AdBannerShown() { return S().adBanner; }
// Sets the same flag as the one-argument overload, but also logs the placement; the short form
// leaves no entry in the request list.
void ShowAdBanner(bool shown, bool animated, std::string_view anchor, int offset) {
  S().adBanner = shown;
  Bounded(S().adRequests);
  S().adRequests.push_back({shown, animated, std::string(anchor), offset});
}
const std::vector<AdBannerRequest>& AdBannerRequests() { return S().adRequests; }

void OpenFeedbackPage() { ++S().feedbackPages; }
int FeedbackPageCount() { return S().feedbackPages; }

void SetTipText(std::string_view text) {
  Bounded(S().tips);
  S().tips.emplace_back(text);
}
const std::vector<std::string>& TipTexts() { return S().tips; }

// Returns "cnt" or "cns" for Chinese, another language's own two or three letters, or "en" when no
// usable code is found. "zh_Hant_TW.UTF-8@x" is cut to "zh_Hant_TW", split into zh, hant and tw,
// and gives "cnt" at hant.
std::string LanguageOfLocale(std::string_view locale) {
  // Language, then the subtags up to the encoding or modifier: "zh_Hant_TW.UTF-8@x".
  locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
  std::vector<std::string> parts;
  // The <= makes an empty locale yield one empty part, so parts.front() below is valid.
  for (std::size_t i = 0; i <= locale.size();) {
    std::size_t j = locale.find_first_of("_-", i);
    if (j == std::string_view::npos) j = locale.size();
    std::string part(locale.substr(i, j - i));
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    parts.push_back(std::move(part));
    i = j + 1;
  }
  const std::string& lang = parts.front();
  if (lang.empty() || lang == "c" || lang == "posix") return "en";
  if (lang == "zh") {
    // The first known subtag decides, so a script placed before a region outranks it: "zh_Hans_TW"
    // gives "cns". Unknown subtags are skipped.
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const std::string& p = parts[k];
      if (p == "tw" || p == "hk" || p == "mo" || p == "hant") return "cnt";
      if (p == "cn" || p == "sg" || p == "hans") return "cns";
    }
    return "cns";
  }
  // A language without a two-letter code keeps its three letters; anything
  // else is no language code at all.
  if (lang.size() < 2 || lang.size() > 3 ||
      !std::all_of(lang.begin(), lang.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return "en";
  return lang;
}

void Reset() { S() = ServiceData{}; }

}  // namespace engine::services
