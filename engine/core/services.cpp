#include "engine/services.h"

#include "engine/backend.h"
#include "engine/log.h"

namespace engine::services {

namespace {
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
  if (v.size() >= limit) v.erase(v.begin(), v.begin() + limit / 2);
}
}  // namespace

const DeviceFacts& Device() { return S().device; }
void SetDevice(const DeviceFacts& facts) { S().device = facts; }

void StatsEnable(std::string_view deviceLabel) {
  S().statsOn = true;
  S().statsLabel = std::string(deviceLabel);
}
const std::string& StatsLabel() { return S().statsLabel; }
void StatsEvent(std::string_view name, std::optional<std::string_view> value) {
  Bounded(S().stats);
  S().stats.push_back({std::string(name), value ? std::optional<std::string>(std::string(*value)) : std::nullopt});
}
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
  ++S().albumSaves;
  return S().albumResult;
}
void SetAlbumSaveResult(bool ok) { S().albumResult = ok; }
int AlbumSaveCount() { return S().albumSaves; }

bool StorePurchase(std::string_view productId) {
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

void Reset() { S() = ServiceData{}; }

}  // namespace engine::services
