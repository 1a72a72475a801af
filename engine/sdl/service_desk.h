#pragma once
// The desktop platform's services: store, share, redeem and rating requests
// are answered from the command line or from the local panel, never from the
// network; statistics go to a log file in the private folder.
// Pure engine code (no SDL), so tests can run it.
#include <cstdio>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/callbacks.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/storage.h"
#include "engine/time.h"

namespace engine::sdl {

struct ServiceAnswers {
  std::string store;   // "ok", "fail" or empty (ask)
  std::string share;   // "ok", "fail" or empty (ask)
  int redeemCode = -1; // -1: ask
  int rating = -1;     // -1: ask
};

// A request the panel asks the player about.
struct PendingRequest {
  enum class Kind { Store, Share, Redeem, Rating } kind = Kind::Store;
  std::string subject;  // product id, share target
};

class ServiceDesk {
 public:
  explicit ServiceDesk(ServiceAnswers answers = {}) : answers_(std::move(answers)) {}

  // Between frames: picks up the requests the game made since the last call.
  // Requests with an answer given on the command line are answered now; the
  // others wait for the panel. Returns the number of album saves asked for
  // (the window writes the picture).
  int Poll() {
    const auto& store = services::StoreRequests();
    for (; store_ < store.size(); ++store_) {
      const std::string& id = store[store_];
      if (answers_.store == "ok" || answers_.store == "fail") AnswerStore(id, answers_.store == "ok");
      else pending_.push_back({PendingRequest::Kind::Store, id});
    }
    const auto& shares = services::ShareRequests();
    for (; share_ < shares.size(); ++share_) {
      const std::string& target = shares[share_].target;
      if (answers_.share == "ok" || answers_.share == "fail") AnswerShare(target, answers_.share == "ok");
      else pending_.push_back({PendingRequest::Kind::Share, target});
    }
    for (int n = services::RedeemDialogCount(); redeem_ < n; ++redeem_) {
      if (answers_.redeemCode >= 0) AnswerRedeem(answers_.redeemCode);
      else pending_.push_back({PendingRequest::Kind::Redeem, {}});
    }
    const auto& ratings = services::RatingRequests();
    for (; rating_ < ratings.size(); ++rating_) {
      if (answers_.rating >= 0) AnswerRating(answers_.rating);
      else pending_.push_back({PendingRequest::Kind::Rating, ratings[rating_]});
    }
    int albums = services::AlbumSaveCount() - album_;
    album_ = services::AlbumSaveCount();
    return albums > 0 ? albums : 0;
  }

  bool HasPending() const { return !pending_.empty(); }
  const PendingRequest& Front() const { return pending_.front(); }

  // The panel's answer to the oldest request: yes/no, and for the redeem
  // dialog the code typed (ignored by the others).
  void AnswerFront(bool yes, int code = -1) {
    if (pending_.empty()) return;
    PendingRequest r = pending_.front();
    pending_.pop_front();
    switch (r.kind) {
      case PendingRequest::Kind::Store: AnswerStore(r.subject, yes); break;
      case PendingRequest::Kind::Share: AnswerShare(r.subject, yes); break;
      case PendingRequest::Kind::Redeem:
        if (yes && code >= 0) AnswerRedeem(code);
        else Log("redeem dialog closed without a code");
        break;
      // The rating window's result codes: 0 rated, 1 declined.
      case PendingRequest::Kind::Rating: AnswerRating(yes ? 0 : 1); break;
    }
  }

 private:
  static void Call(std::string_view name, const nlohmann::json& args) {
    if (!InvokeCallback(name, args)) Log("no game function " + std::string(name) + " to answer the request");
  }
  static void AnswerStore(const std::string& id, bool ok) { Call("CBPurchaseProductState", nlohmann::json::array({id, ok})); }
  static void AnswerShare(const std::string& target, bool ok) {
    // A failed or cancelled share reports nothing back.
    if (ok) Call("OnShareSucceed", nlohmann::json::array({target}));
  }
  static void AnswerRedeem(int code) { Call("OnRedeemSuccess", nlohmann::json::array({code})); }
  static void AnswerRating(int result) { Call("OnAppScoreResult", nlohmann::json::array({result})); }

  ServiceAnswers answers_;
  std::size_t store_ = 0, share_ = 0, rating_ = 0;
  int redeem_ = 0, album_ = 0;
  std::deque<PendingRequest> pending_;
};

// Appends the statistics events to "statistics.log" in the private folder,
// one line each: local time, tab, event name, tab, value (absent: empty).
class StatsFile {
 public:
  // The core keeps a bounded log: when it is full it drops its older half.
  static constexpr std::size_t kCoreLimit = 5000;

  void Poll() {
    const auto& log = services::StatsLog();
    if (log.size() < written_) written_ = written_ >= kCoreLimit / 2 ? written_ - kCoreLimit / 2 : 0;
    if (written_ >= log.size()) return;
    std::string path = storage::PrivatePath("statistics.log");
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
      LogOnce("stats-file", "cannot write the statistics log " + path);
      written_ = log.size();
      return;
    }
    std::int64_t epoch = time::EpochSeconds();
    LocalDateTime t = time::LocalFromEpoch(epoch);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.min, t.sec);
    for (; written_ < log.size(); ++written_) {
      const auto& e = log[written_];
      std::string line = std::string(stamp) + '\t' + Clean(e.name) + '\t' + (e.value ? Clean(*e.value) : std::string()) + '\n';
      std::fputs(line.c_str(), f);
    }
    std::fclose(f);
  }

 private:
  // One event, one line: control characters would split or forge lines.
  static std::string Clean(std::string s) {
    for (char& c : s)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
  }
  std::size_t written_ = 0;
};

}  // namespace engine::sdl
