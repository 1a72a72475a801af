#pragma once
// The run result screen: after a death it pays the run's coins (and a timed
// mode's bonus), sends the run's statistics and reveals distance, coins, an
// affordable-goods badge, a timed mode's stars and the run's achievements
// one by one every half second. Its buttons restart the run in place or end
// it toward a menu; its share button posts the score, and the first share
// to each service pays diamonds.
#include <optional>
#include <string>

// The staged reveal runs (true while the screen is shown).
extern bool bTickSettlementUI;
// The next stage of the reveal and the real seconds since the last one.
extern int SettlementUIEffectStage;
extern double SettlementUIEffectTickTime;
// The next rating star of a timed mode to reveal.
extern int RateStage;
// The share in progress came from this screen.
extern bool g_bShareScore;

// What the latest opening paid: the run's coins with a timed mode's bonus,
// and the purse before and after (none before the first result screen).
struct SettlementPayment {
  int purseBefore = 0;
  int coinsPaid = 0;
  int purseAfter = 0;
};
extern std::optional<SettlementPayment> g_lastSettlementPayment;

// End of the screen's drop-in: the daily challenge's award, when it is on.
void CBFirstGameAward();
// The platform's word that a share to `target` went through.
void OnShareSucceed(const std::string& target);
// Registers "OnShareSucceed" as a platform callback.
void RegisterSettlementCallbacks();

// The dispatcher's branches of the screen's buttons; false for any other
// element.
bool SettlementUIOnRelease(const std::string& element);

// The score share's text for the current bundle, mode and run.
std::string ScoreShareText();

// Puts this module's globals back to their start (tests).
void ResetSettlementGlobals();
