#pragma once
// The lobby's front door: the main menu and its button bar, the shared
// release handler of the menus, the run display and the pause and result
// layouts, the options, about, credits and channel pages, the achievement
// list, the click sound and the platform's sound switch.
#include <engine/ui.h>

#include <string>

// The click every menu screen plays.
void PlayUIButtonPressSound();

// The platform's sound switch: stored in Config.EnableSounds and applied.
void EnableGameSounds(bool enable);
// Applies Config.EnableSounds to the record's sound and music flags and the
// music (in memory only).
void InnerEnableGameSounds();
// Registers "EnableGameSounds" as a platform callback.
void RegisterMainMenuCallbacks();

// Handlers, registered by name.
void TestUIOnRelease(const std::string& element, bool flag);
void OptionOnRelease(const std::string& element, bool flag);
void CreatorsUIOnRelease(const std::string& element, bool flag);
void ReliefOnRelease(const std::string& element, bool flag);
void AchievementOnRelease(const std::string& element, bool flag);
void AchievementListSelect(const std::string& element, bool flag);

// Rebuilds the achievement list on the list layout.
void InitAchievementList(engine::UIRef layout);

// Which way the bar's drawer slides next: true out (to the left).
extern bool bSpan;

// Puts this module's globals back to their start (tests).
void ResetMainMenuGlobals();
