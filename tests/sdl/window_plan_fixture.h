#pragma once
// A window test that plays the game through its start screens, then a plan
// of real clicks in the lobby, and checks the pictures the plan takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sdl/sdl_support.h"
#include "support/game_fixture.h"

namespace hvtest {

class WindowPlanTest : public ::testing::Test {
 protected:
  static constexpr int kW = 960, kH = 640;

  // The start record of the game, as JSON.
  void SetUpRecord(const std::string& json) {
    record_ = dir_.file("record.json");
    std::ofstream(record_) << json;
    save_ = dir_.file("save");
    shots_ = dir_.file("shots");
    std::filesystem::create_directories(shots_);
  }
  // A click on an element's centre, then a wait for what it opens.
  void Click(const std::string& file, const std::string& name, double wait, const std::string& within = {}) {
    auto b = LayoutPlace(file, name, within);
    ASSERT_TRUE(b) << name << " in " << file;
    plan_ << "click " << (b->x0 + b->x1) / 2 << " " << (b->y0 + b->y1) / 2 << "\nwait " << wait << "\n";
  }
  // Where an element of a built layout stands; a failure when it lacks it.
  static Box Where(const std::string& file, const std::string& name) {
    auto box = LayoutPlace(file, name);
    EXPECT_TRUE(box) << name << " in " << file;
    return box.value_or(Box{});
  }
  void Wait(double s) { plan_ << "wait " << s << "\n"; }
  // The game saves the window as NAME once WHEN comes (an element capture,
  // "=ui_shop+20"); the plan goes on when the picture is there.
  void Await(const std::string& when, const std::string& name, int seconds = 60) {
    captures_ += " --screenshot-at " + Quote(when + ":" + shots_ + "/" + name);
    plan_ << "await " << name << " " << seconds << "\n";
  }
  void Shot(const std::string& name) { plan_ << "shot " << name << "\n"; }
  // Runs the plan; `ran_` tells whether the window played it (the test is
  // skipped on a machine without Xvfb, xdotool or the desktop backend).
  void Drive(const std::string& extraArgs = {}) {
    driven_ = DriveThroughPlan(plan_.str(), dir_.path(), shots_,
                               "--save-dir " + Quote(save_) + " --record " + Quote(record_) + captures_ + " " + extraArgs, env_);
    if (driven_.rc == 77) {
      GTEST_SKIP() << "no Xvfb or xdotool on this machine";
    }
    if (driven_.err.find("built without the desktop backend") != std::string::npos) {
      GTEST_SKIP() << "no desktop backend";
    }
    EXPECT_EQ(driven_.rc, 0) << driven_.trail;
    EXPECT_EQ(driven_.err.find("running headless"), std::string::npos) << "the window did not open:\n" << driven_.err;
    ran_ = driven_.rc == 0 && driven_.err.find("running headless") == std::string::npos;
  }
  Image Load(const std::string& name) const {
    Image img;
    EXPECT_TRUE(img.Load((std::filesystem::path(shots_) / name).string())) << "no picture " << name;
    if (img.w) {
      EXPECT_EQ(img.w, kW) << name;
      EXPECT_EQ(img.h, kH) << name;
      EXPECT_GT(img.MeanLuma(), 20) << name << " is black";
      EXPECT_GE(img.CommonColours(), 8) << name << " is blank";
    }
    return img;
  }
  // Most of the box changed between the two pictures.
  static void ExpectChanged(const Image& a, const Image& b, const Box& in, double share, const std::string& what) {
    const int pixels = Compare(a, b, in).pixels;
    EXPECT_GT(pixels, share * in.w() * in.h()) << what << " at " << in;
  }
  std::string Statistics() const { return ReadAll((std::filesystem::path(save_) / "statistics.log").string()); }

  TempDir dir_;
  std::string record_, save_, shots_;
  std::ostringstream plan_;
  std::string captures_;  // the game's own pictures that the plan awaits
  std::string env_;       // "NAME=value ..." for the game
  DrivenGame driven_;
  bool ran_ = false;
};

}  // namespace hvtest
