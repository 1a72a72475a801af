#pragma once
// The daily distance challenge: once a day a distance to run in one run is
// drawn from a band that follows the player's best; a pop-up announces it
// before a run from the play-mode screen, the run display counts the metres
// left, and a run that reaches it ends with a random reward before the
// result screen. The award is stamped with its date; the next challenge is
// drawn more than 24 hours later.
#include <string>

class Actor;

// A band of the draw: a whole distance from low to high, both included.
struct DailyChallengeBand {
  int low = 0;
  int high = 0;
  std::string label;  // the "DC_Accept" value
};
// The band the best distance falls in.
DailyChallengeBand DailyChallengeDrawBand(double best);
// The "DC_Complete" value of an armed distance.
std::string DailyChallengeCompleteLabel(double distance);

// Arms the challenge for a run (every start from a screen calls it).
void ResetDailyChallange();
// The run now under way was armed at its start; cleared in the lobby, so a
// run started without arming gets no award.
extern bool g_dailyChallengeArmed;
// The run reached the day's armed challenge and no award has been taken.
bool DailyChallengeAwardDue(const Actor& a);

// Handlers, registered by name.
void DailyChallengeNotifyUIOnRelease(const std::string& element, bool flag);
void FirstGameShieldAndCakeUIOnRelease(const std::string& element, bool flag);
void FirstGameShieldAndRabbitUIOnRelease(const std::string& element, bool flag);
void FirstGameCakeAndRabbitUIOnRelease(const std::string& element, bool flag);
void FirstGameDiamondUIOnRelease(const std::string& element, bool flag);
// End of the counter's flash: the icon flashes away after it.
void CBDailyChallegeCompleteFun();

// Puts this module's state back to its start (tests).
void ResetDailyChallengeGlobals();
