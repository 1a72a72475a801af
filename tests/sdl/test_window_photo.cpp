// The photo studio in a real window under a private Xvfb display, driven by
// real clicks (xdotool): from the main menu into the studio, a free frame
// put around the scene, a pose bought and tried on, the picture taken (the
// white flash, then the paused preview), saved to the album with its notice,
// and back through the studio to the main menu. The game saves each screen
// itself once it shows; the pictures are checked by their pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdl/window_plan_fixture.h"

namespace {

namespace fs = std::filesystem;
using hvtest::Box;
using hvtest::Compare;
using hvtest::Image;

// Share of the box's pixels at least this bright in every channel.
double WhiteShare(const Image& img, const Box& in, int floor) {
  int n = 0;
  for (int y = in.y0; y < in.y1; ++y)
    for (int x = in.x0; x < in.x1; ++x) {
      const unsigned char* p = img.At(x, y);
      n += p[0] >= floor && p[1] >= floor && p[2] >= floor;
    }
  return in.Empty() ? 0 : double(n) / (in.w() * in.h());
}

class WindowPhotoTest : public hvtest::WindowPlanTest {
 protected:
  void SetUp() override {
    SetUpRecord(R"({"teachingMode": false, "coinNumber": 5000, "hasGivenItems": true})");
    // Nothing may land in the real home, whatever the game asks SDL for.
    home_ = dir_.file("home");
    fs::create_directories(home_);
    env_ = "XDG_DATA_HOME=" + hvtest::Quote(home_);
  }
  void Press(const std::string& file, const std::string& name) { Click(file, name, 0); }
  std::string home_;
};

TEST_F(WindowPhotoTest, AFramedPosedPictureFlashesShowsItsPreviewAndIsSavedToTheAlbum) {
  Await("=ui_main+40", "menu.png");
  Press("ui_main.vui", "b_camera");
  Await("=ui_photoshop+20", "studio.png");
  // The free frame: owned from the first opening, so the camera can be used.
  Press("ui_photoshop.vui", "li_rahmen4");
  Await("=ui_photoshop.b_camera/default+20", "framed.png");
  // A pose not owned yet: tried on, the camera off until it is bought.
  Press("ui_photoshop.vui", "li_pose2");
  Await("=ui_photoshop.b_camera/disabled+30", "posed.png");
  Press("ui_photoshop.vui", "b_buy");
  Await("=ui_photoshop.b_camera/default+5", "bought.png");
  Press("ui_photoshop.vui", "b_camera");
  Await("=s_cover(10)_whiteflash+2", "flash.png");
  Await("=ui_photoshare+10", "preview.png");
  Press("ui_photoshare.vui", "b_save");
  Await("=ui_popupwindow2+10", "notice.png");
  Press("ui_popupwindow2.vui", "b_yes");
  Await("=b_save/disabled+5", "saved.png");
  Press("ui_photoshare.vui", "b_back");
  Await("=ui_photoshop+20", "studio-again.png");
  Press("ui_photoshop.vui", "b_back");
  Await("=ui_main+40", "menu-again.png");
  Drive();
  if (!ran_) return;

  const Image menu = Load("menu.png"), studio = Load("studio.png"), framed = Load("framed.png"),
              posed = Load("posed.png"), bought = Load("bought.png"), preview = Load("preview.png"), notice = Load("notice.png"), saved = Load("saved.png"),
              studioAgain = Load("studio-again.png"), menuAgain = Load("menu-again.png");
  // Nearly all white, so not through the blank-picture check.
  Image flash;
  EXPECT_TRUE(flash.Load((fs::path(shots_) / "flash.png").string()) && flash.w == kW && flash.h == kH);
  if (HasFailure()) return;
  const Box list = Where("ui_photoshop.vui", "l_photolist"), play = Where("ui_main.vui", "b_play"),
            save = Where("ui_photoshare.vui", "b_save"), yes = Where("ui_popupwindow2.vui", "b_yes");
  // The strips along the top and bottom edges, where the frame stands.
  const Box top{0, 0, kW, 20}, bottom{200, kH - 20, 540, kH};
  // Where she stands with the pose's prop, clear of the studio's panel.
  const Box heroine{560, 360, 780, 560};

  ExpectChanged(menu, studio, list, 0.3, "the studio's list");
  ExpectChanged(studio, framed, top, 0.3, "the frame along the top");
  ExpectChanged(studio, framed, bottom, 0.3, "the frame along the bottom");
  ExpectChanged(framed, posed, heroine, 0.1, "the pose tried on");
  // The flash whitens the whole scene; at its end the studio is gone and the
  // preview shows the framed, posed scene, paused.
  const Box scene{0, 0, kW, 540};
  EXPECT_GT(WhiteShare(flash, scene, 200), 0.8) << "no white flash";
  EXPECT_LT(WhiteShare(bought, scene, 200), 0.3);
  ExpectChanged(bought, preview, list, 0.3, "the studio's list gone from the preview");
  ExpectChanged(flash, preview, save, 0.3, "the preview's save button");
  EXPECT_LT(Compare(framed, preview, top).pixels, top.w() * top.h() / 10) << "the frame left the preview";
  ExpectChanged(preview, notice, yes, 0.5, "the notice's button");

  // One picture in the album, in the game's own folder: the preview's scene
  // without its buttons or the notice that followed the save.
  std::vector<fs::path> photos;
  for (const auto& e : fs::directory_iterator(save_))
    if (e.path().filename().string().rfind("photo-", 0) == 0) photos.push_back(e.path());
  ASSERT_EQ(photos.size(), 1u) << "album pictures in " << save_;
  EXPECT_EQ(photos[0].extension(), ".png");
  Image photo;
  ASSERT_TRUE(photo.Load(photos[0].string())) << photos[0] << " is no picture";
  ASSERT_EQ(photo.w, kW);
  ASSERT_EQ(photo.h, kH);
  const Box middle{200, 100, 760, 520};
  EXPECT_LT(Compare(preview, photo, middle).pixels, middle.w() * middle.h() / 50) << "the picture is not the preview";
  ExpectChanged(notice, photo, yes, 0.5, "the notice kept out of the picture");
  ExpectChanged(preview, photo, save, 0.3, "the save button kept out of the picture");
  EXPECT_TRUE(fs::is_empty(home_)) << "the game wrote into the user's data folder";

  // One save per picture: after the notice the save button is off, and the
  // way back leads through the studio to the main menu.
  ExpectChanged(preview, saved, save, 0.5, "the save button turned off");
  ExpectChanged(preview, studioAgain, list, 0.3, "the studio again");
  EXPECT_LT(Compare(menu, menuAgain, play).pixels, play.w() * play.h() / 10) << "the main menu is not back";
  const std::string stats = Statistics();
  for (const char* sent : {"\tTakePhotoCount\t", "\tPhotoWallpaperCount\t"})
    EXPECT_NE(stats.find(sent), std::string::npos) << sent << " in\n" << stats;
}

}  // namespace
