// The scene's four states and the run's life cycle: the start-up sequence,
// lobby and run, restart in place, the forced return, the scene draw and
// the photo frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "course/Background.h"
#include "course/Coin.h"
#include "course/Item.h"
#include "course/Obstacle.h"
#include "course/Platform.h"
#include "course/Star.h"
#include "loop/GameScene.h"
#include "loop/TeachingMode.h"
#include "ui/UIManager.h"
#include "loop/GameSceneState.h"
#include "loop/MainCamera.h"
#include "progress/PlayerInfo.h"
#include "runner/Actor.h"
#include "screens/PlayModeUI.h"
#include "runner/ActorStates.h"
#include "support/game_fixture.h"

namespace {

// Runs the game without a window and follows the scene through logos, loading, lobby and run,
// partly by letting frames pass and partly by sending commands to the scene's state machine. Most
// tests go through StartToLobby first and then EnterRun; the order matters, because a run is
// accepted from the lobby and refused inside a run. What happened is read from the fields of the
// scene and the heroine, from the player's progress, and from the log of reported events, which
// the first two functions search by name. The chosen scene is a global that outlives a test, so
// the fixture clears it on both sides.
int StatCount(const std::string& name) {
  int n = 0;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name) ++n;
  return n;
}

// Values come in the order they were logged. An event without a value still adds an empty entry,
// so the size equals the number of events.
std::vector<std::string> StatValues(const std::string& name) {
  std::vector<std::string> out;
  for (const auto& e : engine::services::StatsLog())
    if (e.name == name) out.push_back(e.value.value_or(""));
  return out;
}

class SceneStates : public hvtest::GameTest {
 protected:
  void SetUp() override {
    hvtest::GameTest::SetUp();
    // A scene other than 0 overrides the random draw, so a choice left over from another test
    // would decide the level of this one.
    SceneSelectUI.curScene = 0;
  }
  void TearDown() override {
    hvtest::GameTest::TearDown();
    SceneSelectUI.curScene = 0;
  }
  const std::string& SceneState() { return g_gameScene->States().CurrentStateName(); }
  // Logos off: the third frame is in the lobby.
  void StartToLobby(engine::headless::Options options = {}) {
    Config.ShowLogo = false;
    Start(options);
    Frames(3);
    ASSERT_EQ(SceneState(), kScenePrepareState);
  }
  // The command does all its work before it returns: the run's objects exist and she is running
  // without a single frame in between. A failed ASSERT leaves only this helper, not the test that
  // called it.
  void EnterRun() {
    ASSERT_TRUE(g_gameScene->States().SendCommand("GameStart"));
    ASSERT_EQ(SceneState(), kSceneIngameState);
  }
  Actor& Heroine() { return *g_gameScene->actor; }
};

TEST_F(SceneStates, LogosOffReachTheLobbyOnTheThirdFrame) {
  Config.ShowLogo = false;
  Start();
  EXPECT_EQ(SceneState(), kSceneLogoState);
  // One change a frame: the first stays on the logos, the second goes to loading and marks the
  // game as started, the third reaches the lobby.
  Frames(1);
  EXPECT_EQ(SceneState(), kSceneLogoState);
  EXPECT_FALSE(g_bStartGame);
  Frames(1);
  EXPECT_EQ(SceneState(), kSceneLoadingState);
  EXPECT_TRUE(g_bStartGame);
  Frames(1);
  EXPECT_EQ(SceneState(), kScenePrepareState);
  EXPECT_TRUE(g_gameScene->teachingMode);
  EXPECT_EQ(Heroine().CurrentStateName(), kActorIdleState);
  EXPECT_EQ(engine::audio::MusicTrack(), "Resources/Sounds/lobby.mp3");
  // The lobby switches sorting on and a run switches it off again, so each entry has to set it for
  // itself.
  EXPECT_TRUE(engine::DefaultRenderView().AlphaSorting());
  EXPECT_DOUBLE_EQ(lobby::turntableAngle, 30);
}

TEST_F(SceneStates, WithLogosOnTheLobbyWaitsForTheTitle) {
  Start();
  Frames(1);
  EXPECT_EQ(SceneState(), kSceneLogoState);
  // Stops as soon as the lobby is reached; the limit keeps a start that never gets there from
  // running forever.
  for (int i = 0; i < 3600 && SceneState() != kScenePrepareState; ++i) Frames(1);
  ASSERT_EQ(SceneState(), kScenePrepareState);
  // Until the title is passed the lobby neither greets nor ticks her.
  EXPECT_FALSE(g_bStartGame);
  EXPECT_FALSE(g_playinfo->FirstTime);
  const double x = Heroine().GetLocalRotation().x;
  // In a lobby that ticks her, a new angle reaches her rotation on the next tick. Here two frames
  // pass and she must not take the 77.
  lobby::turntableAngle = 77;
  Frames(2);
  EXPECT_DOUBLE_EQ(Heroine().GetLocalRotation().x, x);
}

TEST_F(SceneStates, FirstStartIsReportedOnceAndItsFlagsAreSavedOnLeavingTheLogos) {
  Config.ShowLogo = false;
  Start();
  // Reported by Start itself, before any frame has run.
  EXPECT_EQ(StatCount("FirstGame"), 1);
  ASSERT_TRUE(g_playinfo->FirstTime);
  // The second frame leaves the logos, and that is where both flags are cleared.
  Frames(2);
  EXPECT_FALSE(g_playinfo->FirstTime);
  EXPECT_FALSE(g_playinfo->forceShowStoryBoard);
  EXPECT_EQ(StatCount("FirstGame"), 1);
  Stop();

  // The next start reads the saved flags: no first start any more.
  engine::ResetAll();
  ResetConfig();
  // ResetConfig brings the default settings back, so the logos have to be switched off again
  // before this start.
  Config.ShowLogo = false;
  Start();
  EXPECT_EQ(StatCount("FirstGame"), 0);
  EXPECT_FALSE(g_playinfo->FirstTime);
}

TEST_F(SceneStates, LobbyToRunAndBack) {
  StartToLobby();
  const int plays = g_playinfo->playCount;
  EnterRun();
  // Comparing the whole list also proves that the mode was reported just once.
  EXPECT_EQ(StatValues("GameModeCount"), std::vector<std::string>{"Mode 1"});
  EXPECT_EQ(g_playinfo->playCount, plays + 1);
  EXPECT_TRUE(g_gameScene->camera);
  EXPECT_TRUE(g_gameScene->bgManager);
  EXPECT_TRUE(g_gameScene->coinManager);
  EXPECT_TRUE(g_gameScene->itemManager);
  EXPECT_TRUE(g_gameScene->starManager);
  EXPECT_TRUE(g_gameScene->obstacleManager);
  EXPECT_EQ(Heroine().CurrentStateName(), kActorRunningState);
  // The lobby's turntable stood at 30; the run sets its own angle and takes nothing over from it.
  EXPECT_DOUBLE_EQ(Heroine().GetLocalRotation().x, 90);
  EXPECT_EQ(engine::render::RenderFrameNowCount(), 5);  // the loading screen drawn five times
  EXPECT_FALSE(engine::DefaultRenderView().AlphaSorting());
  EXPECT_FALSE(g_gameScene->fastRelife);

  ASSERT_TRUE(g_gameScene->States().SendCommand("GameOver"));
  EXPECT_EQ(SceneState(), kScenePrepareState);
  // The run's objects went with the lobby's entry; the course stays.
  EXPECT_FALSE(g_gameScene->camera);
  EXPECT_FALSE(g_gameScene->bgManager);
  EXPECT_FALSE(g_gameScene->coinManager);
  EXPECT_FALSE(g_gameScene->obstacleManager);
  EXPECT_TRUE(g_gameScene->platformManager);
  EXPECT_TRUE(g_gameScene->actor);
}

TEST_F(SceneStates, CommandsAStateDoesNotDeclareChangeNothing) {
  StartToLobby();
  for (const char* command : {"GameOver", "GameLoading", "GamePrepare", "Nonsense"}) {
    EXPECT_FALSE(g_gameScene->States().SendCommand(command)) << command;
    EXPECT_EQ(SceneState(), kScenePrepareState) << command;
  }
  EnterRun();
  const int plays = g_playinfo->playCount;
  for (const char* command : {"GameStart", "GameLoading", "GamePrepare"}) {
    EXPECT_FALSE(g_gameScene->States().SendCommand(command)) << command;
    EXPECT_EQ(SceneState(), kSceneIngameState) << command;
  }
  // Entering the run again would raise the count, and leaving it for the lobby would drop the
  // camera, so together they show that no state was left or entered.
  EXPECT_EQ(g_playinfo->playCount, plays);
  EXPECT_TRUE(g_gameScene->camera);
}

TEST_F(SceneStates, RestartKeepsTheRunStateCountsNoPlayAndKeepsTheTimers) {
  StartToLobby();
  EnterRun();
  Frames(120, 1.0 / 32);
  // The pointer is used again after the restart. That works because the restart keeps the scene in
  // the same state object.
  auto* run = dynamic_cast<GameScene_IngameState*>(g_gameScene->States().CurrentState());
  ASSERT_NE(run, nullptr);
  const double accum = run->accumTime;
  const double spawn = run->spawnAccumTime;
  EXPECT_DOUBLE_EQ(accum, 120.0 / 32);
  // These three get values that a fresh entry would not leave, such as fastRelife, which is false
  // after a normal start, so a restart that went through the entry would show.
  g_gameScene->fastRelife = true;
  g_gameScene->enableAttack = false;
  g_gameScene->accumCDTime = 1.25;
  const int plays = g_playinfo->playCount;
  const int draws = engine::render::RenderFrameNowCount();
  Heroine().ForceDead();
  ASSERT_EQ(Heroine().CurrentStateName(), kActorDieState);

  RestartGame();
  EXPECT_EQ(SceneState(), kSceneIngameState);
  EXPECT_EQ(g_playinfo->playCount, plays);
  EXPECT_EQ(engine::render::RenderFrameNowCount(), draws);  // no loading screen
  // The clock goes on from 3.75 s, since neither leaving nor entering the run state takes place.
  EXPECT_DOUBLE_EQ(run->accumTime, accum);
  EXPECT_DOUBLE_EQ(run->spawnAccumTime, spawn);
  EXPECT_TRUE(g_gameScene->fastRelife);
  EXPECT_FALSE(g_gameScene->enableAttack);
  EXPECT_DOUBLE_EQ(g_gameScene->accumCDTime, 1.25);
  EXPECT_EQ(Heroine().CurrentStateName(), kActorRunningState);
  EXPECT_DOUBLE_EQ(Heroine().g, Heroine().normal_g);
  // The mode is reported a second time although the play is not counted again.
  EXPECT_EQ(StatValues("GameModeCount").size(), 2u);
  EXPECT_FALSE(UIManager.dailyChallegeNumberUI.IsShown()) << "no challenge open: the restart arms nothing";
}

TEST_F(SceneStates, RestartFromMidAirRescuesStartsFromTheSpawn) {
  StartToLobby();
  struct Case {
    const char* name;
    std::vector<const char*> commands;  // from the running state
    const char* reached;
  };
  // None of these three states declares Relive, so that command alone would be refused and leave
  // her hanging in the air.
  const Case cases[] = {
      {"super jump", {"RunToDrop", "SuperJump"}, kActorSuperJumpState},
      {"dream jump", {"DreamJump"}, kActorDreamJumpState},
      {"dream drop", {"DreamJump", "Drop"}, kActorDreamDropState},
  };
  for (const auto& c : cases) {
    EnterRun();
    for (const char* cmd : c.commands) ASSERT_TRUE(Heroine().SendCommand(cmd)) << c.name << " " << cmd;
    ASSERT_EQ(Heroine().CurrentStateName(), c.reached) << c.name;
    // Taken before the restart so that only the commands it sends are looked at; the ones that
    // brought her here do not count.
    const std::size_t logFrom = Heroine().States().CommandLog().size();
    RestartGame();
    EXPECT_EQ(Heroine().CurrentStateName(), kActorRunningState) << c.name;
    EXPECT_DOUBLE_EQ(Heroine().curYSpeed, 0) << c.name;
    EXPECT_DOUBLE_EQ(Heroine().yPos, Config.startHeight) << c.name;
    EXPECT_DOUBLE_EQ(Heroine().g, Heroine().normal_g) << c.name;
    EXPECT_FALSE(g_gameScene->IsInDreamTime()) << c.name;
    // Not through a death: the end-of-run screens stay shut.
    const auto& log = Heroine().States().CommandLog();
    // Starting at the smaller of the two sizes keeps the index in range if the log has become
    // shorter. Refused commands are passed over, as they change no state.
    for (std::size_t i = std::min(logFrom, log.size()); i < log.size(); ++i)
      if (log[i].accepted) EXPECT_NE(log[i].to, kActorDieState) << c.name;
    // The next case enters a run again, which is accepted only from the lobby.
    g_gameScene->ForceReturnToMainUI();
  }
}

TEST_F(SceneStates, LeavingAPausedRunLandsInTheLobbyWithTheHeroineIdle) {
  StartToLobby();
  EnterRun();
  g_gameScene->Pause();
  g_gameScene->ForceReturnToMainUI();
  EXPECT_EQ(SceneState(), kScenePrepareState);
  // Leaving has to lift the pause as well; otherwise the lobby would stand still with the game
  // time switched off.
  EXPECT_FALSE(g_gameScene->IsGamePause());
  EXPECT_TRUE(engine::time::IsGameTimeEnabled());
  // A running heroine does not declare Idle, but a dead one does, so the way to idle leads through
  // a forced death.
  EXPECT_EQ(Heroine().dieReason, DR_FORCE_DIE);
  EXPECT_EQ(Heroine().CurrentStateName(), kActorIdleState);
  EXPECT_FALSE(g_gameScene->camera);
  EXPECT_DOUBLE_EQ(engine::time::GetFrameTimeMultiplier(), 1);
}

TEST_F(SceneStates, GameModeResetByMode) {
  StartToLobby();
  struct Case {
    int mode;
    double interval, countDown;
    int stage;
    bool timed;
  };
  const Case cases[] = {
      {1, 20, 0, 0, false},
      {2, 1, 120, 1, true},
      {3, 1, 120, 1, true},
  };
  for (const auto& c : cases) {
    // Cleared first, so the 0 expected for mode 1 means that the reset sets no countdown, and not
    // that one was left from the case before.
    g_gameScene->countDown = 0;
    g_gameScene->timeModeStage = 0;
    g_gameScene->gameMode = c.mode;
    g_gameScene->GameModeReset();
    EXPECT_DOUBLE_EQ(Heroine().speedUpInterval, c.interval) << c.mode;
    EXPECT_DOUBLE_EQ(g_gameScene->countDown, c.countDown) << c.mode;
    EXPECT_EQ(g_gameScene->timeModeStage, c.stage) << c.mode;
    if (c.timed) {
      EXPECT_EQ(g_gameScene->countDownNumber, 120) << c.mode;
      EXPECT_DOUBLE_EQ(g_gameScene->waitToSettlementTime, 1.5) << c.mode;
    }
  }
}

TEST_F(SceneStates, UpdateCurrentLevelDrawsAnotherUnlockedScene) {
  StartToLobby();
  struct Case {
    std::vector<int> unlocked;
    int current;
    int draw;  // index from 1
    int chosen;
    int expected;
  };
  // The draw is a position among the unlocked scenes, not a scene number: with 4, 9 and 16
  // unlocked, draw 1 means scene 4. If it hits the current scene, the next one in the list is
  // taken.
  const Case cases[] = {
      {{1, 2, 3}, 2, 2, 0, 3},  // the same scene again moves on
      {{1, 2, 3}, 3, 3, 0, 1},  // past the last goes back to the first
      {{1, 2}, 2, 2, 0, 1},
      {{1, 2, 3}, 1, 3, 0, 3},
      {{1}, 1, 1, 0, 1},        // a single scene repeats
      {{4, 9, 16}, 9, 1, 0, 4},
      {{1, 2, 3}, 2, 1, 5, 5},  // a chosen scene is always used
  };
  for (const auto& c : cases) {
    std::fill(g_playinfo->LevelState.begin(), g_playinfo->LevelState.end(), false);
    // Scene numbers start at 1 and the list at 0. All are locked just above, so exactly the scenes
    // of the case are open.
    for (int n : c.unlocked) g_playinfo->LevelState[static_cast<std::size_t>(n - 1)] = true;
    g_gameScene->currentLevel = c.current;
    SceneSelectUI.curScene = c.chosen;
    // Fixes the one draw the choice may take, so the result is certain.
    engine::random::ScriptDraws({c.draw});
    const std::size_t statsBefore = StatValues("SS_SCENE_SELECT_COUNT").size();
    g_gameScene->UpdateCurrentLevel();
    EXPECT_EQ(g_gameScene->currentLevel, c.expected) << "current " << c.current << " draw " << c.draw;
    const auto stats = StatValues("SS_SCENE_SELECT_COUNT");
    // Only a chosen scene is reported, and it is used even when locked, as 5 is here. Its scripted
    // draw stays unused and has to be cleared, or it would be left for a later draw.
    if (c.chosen) {
      ASSERT_EQ(stats.size(), statsBefore + 1);
      EXPECT_EQ(stats.back(), "Scene:" + std::to_string(c.chosen));
      EXPECT_EQ(engine::random::ScriptedLeft(), 1u);  // no draw taken
      engine::random::ClearScript();
    } else {
      EXPECT_EQ(stats.size(), statsBefore);
    }
  }
}

TEST_F(SceneStates, DesktopKeysInTheLobby) {
  StartToLobby();
  const int coins = g_playinfo->coinNumber;
  // Q shows the result screen as a view only, and the next Q goes back.
  engine::input::PushKey(engine::Key::Q, true);
  Frames(1);
  // The release gets a frame of its own so that the next Q counts as a new press.
  engine::input::PushKey(engine::Key::Q, false);
  Frames(1);
  EXPECT_TRUE(UIManager.SettlementUI.IsShown());
  engine::input::PushKey(engine::Key::Q, true);
  Frames(1);
  engine::input::PushKey(engine::Key::Q, false);
  Frames(1);
  EXPECT_FALSE(UIManager.SettlementUI.IsShown());
  // The result screen normally pays the run's coins; opened as a view it must leave the purse as
  // it was.
  EXPECT_EQ(g_playinfo->coinNumber, coins);

  // T starts a time-mode run at once.
  engine::input::PushKey(engine::Key::T, true);
  Frames(1);
  EXPECT_EQ(SceneState(), kSceneIngameState);
  EXPECT_EQ(g_gameScene->gameMode, 2);
  EXPECT_DOUBLE_EQ(g_gameScene->countDown, 120);
}

TEST_F(SceneStates, DraggingTurnsTheHeroine) {
  StartToLobby();
  engine::input::PushMouseButton(0, true, 100, 100);
  Frames(1);
  engine::input::PushMouseMove(140, 100);
  Frames(1);
  // Each pixel to the side turns her by 0.3, so 40 pixels add 12 and give 42.
  EXPECT_DOUBLE_EQ(lobby::turntableAngle, 30 + 40 * 0.3);
  Frames(1);  // she takes the angle on the next tick
  EXPECT_DOUBLE_EQ(Heroine().GetLocalRotation().x, 30 + 40 * 0.3);
  PlayModeUI.ShowTimeModeHelpUI = true;  // a mode's help opened from the play-mode screen
  engine::input::PushMouseButton(0, false, 140, 100);
  Frames(1);
  EXPECT_FALSE(PlayModeUI.ShowTimeModeHelpUI) << "a release in the lobby closes the help";
}

TEST_F(SceneStates, PhotoFrameTakesOnlyTheCatalogueFrames) {
  engine::headless::Options wide;
  wide.width = 1136;
  wide.height = 640;
  StartToLobby(wide);
  struct Case {
    std::string name;
    bool attached;
  };
  const Case cases[] = {
      {"rahmen1", true},  {"rahmen9", true},     {"", false},         {"../../etc/x", false},
      {"a/b", false},     {"a\\b", false},       {"..", false},       {"frame3", false},
      {"rahmen10", false}, {"pose1", false},     {"Rahmen1", false},
  };
  for (const auto& c : cases) {
    // A valid frame is attached first, so a refused name is seen to take the old frame away and
    // not merely to add none.
    g_gameScene->AttachRahmen("rahmen2");
    ASSERT_TRUE(g_gameScene->bgRahmen);
    g_gameScene->AttachRahmen(c.name);
    // The name becomes part of a file path and is therefore matched as a whole: rahmen10 and
    // Rahmen1 are refused just like names with slashes or dots.
    EXPECT_EQ(static_cast<bool>(g_gameScene->bgRahmen), c.attached) << c.name;
    if (c.attached) {
      auto* mesh = g_gameScene->bgRahmen->GetComponent<engine::StaticMesh>();
      ASSERT_NE(mesh, nullptr);
      // At 1136 by 640 the wide mesh with the _i5 ending is used.
      EXPECT_EQ(mesh->Path(), "Resources/photo/" + c.name + "_i5.vsm");
      EXPECT_EQ(g_gameScene->bgRahmen->Parent(), g_gameScene);
    }
  }
  g_gameScene->DetachRahmen();
  EXPECT_FALSE(g_gameScene->bgRahmen);
}

TEST_F(SceneStates, PhotoFrameOnAFourByThreeScreenIsTheNarrowMesh) {
  engine::headless::Options ipad;
  // 1024 by 768 has a ratio of about 1.33 against 1.78 for the wide screen above, and that selects
  // the mesh without the ending.
  ipad.width = 1024;
  ipad.height = 768;
  StartToLobby(ipad);
  g_gameScene->AttachRahmen("rahmen1");
  ASSERT_TRUE(g_gameScene->bgRahmen);
  EXPECT_EQ(g_gameScene->bgRahmen->GetComponent<engine::StaticMesh>()->Path(), "Resources/photo/rahmen1.vsm");
}

}  // namespace
