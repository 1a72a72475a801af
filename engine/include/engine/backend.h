#pragma once
// What the core asks of the active backend. The headless backend records;
// the desktop backend draws and plays.
#include <string>

namespace engine {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;
  virtual void PlaySound(const std::string& gamePath) { (void)gamePath; }
  virtual void SetMusic(const std::string& gamePath, bool loop) { (void)gamePath; (void)loop; }
  virtual void SetMusicPlaying(bool playing) { (void)playing; }
  virtual void SetFrameRateCap(int fps) { (void)fps; }
  virtual void Vibrate() {}
  virtual void RenderFrameNow() {}
  virtual void ReleaseUnreferencedResources() {}
  virtual void OpenWebPage(const std::string& url) { (void)url; }
};

void SetBackend(Backend* backend);  // nullptr: none (tests)
Backend* ActiveBackend();

}  // namespace engine
