/*
 * Collects touch, key and mouse events into one static state that game code polls. The Push
 * functions feed it during a frame, the getters read it, and EndFrame then clears what belongs to
 * that frame only. Held keys and buttons and the mouse position carry over to the next frame.
 */
#include "engine/input.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// The index of a name is the numeric value of its Key, so this order must match the enum: "A" is 1
// and "LCtrl" is 48.
constexpr std::array<std::string_view, 49> kKeyNames = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P",
    "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6",
    "7", "8", "9", "Space", "Escape", "Return", "Left", "Right", "Up", "Down", "Back",
    "KpPlus", "KpMinus", "KpDivide", "LCtrl"};
constexpr std::size_t kKeyCount = kKeyNames.size();

struct InputData {
  std::vector<Touch> touches;
  std::array<bool, kKeyCount> held{}, pressed{}, released{};
  MouseState mouse;
};

InputData& I() {
  static InputData d;
  return d;
}

}  // namespace

// Ignores case, so "escape" finds "Escape". The search starts at 1 because slot 0 is also the
// result for no match.
Key KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < kKeyCount; ++i) {
    auto n = kKeyNames[i];
    if (n.size() != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < n.size(); ++k)
      if (std::tolower(static_cast<unsigned char>(n[k])) != std::tolower(static_cast<unsigned char>(name[k]))) {
        same = false;
        break;
      }
    if (same) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

std::string_view KeyName(Key k) {
  auto i = static_cast<std::size_t>(k);
  return i < kKeyCount ? kKeyNames[i] : kKeyNames[0];
}

namespace input {

const std::vector<Touch>& Touches() { return I().touches; }
std::vector<Touch>& MutableTouches() { return I().touches; }
bool KeyPressed(Key k) { return I().pressed[static_cast<std::size_t>(k)]; }
bool KeyReleased(Key k) { return I().released[static_cast<std::size_t>(k)]; }
bool KeyHeld(Key k) { return I().held[static_cast<std::size_t>(k)]; }
const MouseState& Mouse() { return I().mouse; }

void PushTouch(const Touch& t) { I().touches.push_back(t); }

void PushKey(Key k, bool down) {
  auto i = static_cast<std::size_t>(k);
  // Unknown and out-of-range keys are dropped before they can index the arrays.
  if (i == 0 || i >= kKeyCount) return;
  auto& d = I();
  if (down) {
    // Only a change of state counts, so repeated down events while a key is held do not set
    // pressed again. Down and up within one frame leave both pressed and released set, with held
    // false.
    if (!d.held[i]) d.pressed[i] = true;
    d.held[i] = true;
  } else {
    if (d.held[i]) d.released[i] = true;
    d.held[i] = false;
  }
}

void PushMouseMove(double x, double y) {
  auto& m = I().mouse;
  // Deltas add up over the frame and are taken before the position is overwritten: from x = 10,
  // moves to 15 and then 12 give dx = 5 - 3 = 2.
  m.dx += x - m.x;
  m.dy += y - m.y;
  m.x = x;
  m.y = y;
  m.moved = true;
}

void PushMouseButton(int button, bool down, double x, double y) {
  if (button < 0 || button > 2) return;
  auto& m = I().mouse;
  m.x = x;
  m.y = y;
  if (down) {
    if (!m.held[button]) m.pressed[button] = true;
  } else if (m.held[button]) {
    m.released[button] = true;
  }
  m.held[button] = down;
}

void PushMouseWheel(double steps) { I().mouse.wheel += steps; }

// Call once the frame's input has been read; a press not yet polled is lost here.
void EndFrame() {
  auto& d = I();
  d.touches.clear();
  d.pressed.fill(false);
  d.released.fill(false);
  auto& m = d.mouse;
  m.dx = m.dy = m.wheel = 0;
  m.moved = false;
  for (int b = 0; b < 3; ++b) m.pressed[b] = m.released[b] = false;
}

void Reset() { I() = InputData{}; }

}  // namespace input
}  // namespace engine
