#pragma once
// Device facts and platform services. Every request is recorded, so that the
// headless backend and tests can see it and answer it; results come back
// through the named callbacks of callbacks.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::services {

struct DeviceFacts {
  std::string identity = "Linux";  // model string, never a unique device id
  std::string language = "cns";
  std::string bundleId = "HoppingVelraCN";
  int channel = 32;
  std::string alias;  // the game service's player alias ("" without a game service)
};
const DeviceFacts& Device();
void SetDevice(const DeviceFacts& facts);
// The game's language code of a system locale ("zh_CN.UTF-8", "en-GB", "C"):
// "cns" for Chinese of the mainland and Singapore, "cnt" of Taiwan, Hong Kong
// and Macau, "en" for C, POSIX and an empty locale, otherwise the two-letter
// language code in lower case.
std::string LanguageOfLocale(std::string_view locale);

// The player's alias on the device's game service: empty where there is
// none (the desktop), never the system's user name.
const std::string& PlayerAlias();

// Statistics.
struct StatEvent {
  std::string name;
  std::optional<std::string> value;
};
void StatsEnable(std::string_view deviceLabel);
const std::string& StatsLabel();
void StatsEvent(std::string_view name, std::optional<std::string_view> value = std::nullopt);
const std::vector<StatEvent>& StatsLog();

// Device.
void Vibrate();
int VibrateCount();
void CancelAllLocalNotifications();
int NotificationCancelCount();
void OpenWebPage(std::string_view url);
const std::vector<std::string>& OpenedPages();
void Quit();
bool QuitRequested();

// Sharing. The application key is kept but never logged or reported.
void ShareSetAppKey(std::string_view key);
bool ShareAppKeySet();
bool ShareAppKeyEquals(std::string_view key);
struct ShareRequest {
  std::string text, target;
};
void ShareScreenImage(std::string_view text, std::string_view target);
const std::vector<ShareRequest>& ShareRequests();
bool SaveScreenImageToAlbum();
void SetAlbumSaveResult(bool ok);
int AlbumSaveCount();

// In-app store: a request answers at once whether it started; the result
// arrives later through "CBPurchaseProductState".
bool StorePurchase(std::string_view productId);
void SetStoreAvailable(bool available);
const std::vector<std::string>& StoreRequests();

// Redeem-code dialog: the result arrives through "OnRedeemSuccess".
void ShowRedeemDialog();
int RedeemDialogCount();

// Store rating window: the result arrives through "OnAppScoreResult".
void RequestRating(std::string_view storeId);
const std::vector<std::string>& RatingRequests();

// Advert banner.
void ShowAdBanner(bool shown);
bool AdBannerShown();
// The banner request with its placement: shown, animated, the anchor
// ("Bottom, Right") and an offset; the last request is kept.
struct AdBannerRequest {
  bool shown = false;
  bool animated = false;
  std::string anchor;
  int offset = 0;
};
void ShowAdBanner(bool shown, bool animated, std::string_view anchor, int offset);
const std::vector<AdBannerRequest>& AdBannerRequests();

// The platform's feedback page.
void OpenFeedbackPage();
int FeedbackPageCount();

// Tip text shown by the platform.
void SetTipText(std::string_view text);
const std::vector<std::string>& TipTexts();

void Reset();  // tests: clears every log and restores the default facts

}  // namespace engine::services
