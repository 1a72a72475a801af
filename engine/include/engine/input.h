#pragma once
// Touches, mouse and keys of the current frame. Touch points are in pixels of
// the render view (window), y down. The UI marks the touches its targets took.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Pressed, Moved, Released };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::Pressed;
  double x = 0, y = 0;
  bool takenByUI = false;
};

enum class Key {
  Unknown,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Space, Escape, Return, Left, Right, Up, Down, Back,
  KpPlus, KpMinus, KpDivide, LCtrl,  // numpad keys and left Ctrl (the model viewer)
};
Key KeyFromName(std::string_view name);  // "J", "Space", "Escape"...
std::string_view KeyName(Key k);

struct MouseState {
  double x = 0, y = 0;    // pixels of the view
  double dx = 0, dy = 0;  // motion this frame
  double wheel = 0;       // wheel steps this frame
  bool held[3] = {false, false, false};      // left, middle, right
  bool pressed[3] = {false, false, false};   // went down this frame
  bool released[3] = {false, false, false};  // went up this frame
  bool moved = false;
};

namespace input {

const std::vector<Touch>& Touches();
std::vector<Touch>& MutableTouches();  // the UI marks taken touches
bool KeyPressed(Key k);   // went down this frame
bool KeyReleased(Key k);  // went up this frame
bool KeyHeld(Key k);
const MouseState& Mouse();

// Backend side: events of the coming frame, then EndFrame after it ran.
void PushTouch(const Touch& t);
void PushKey(Key k, bool down);
void PushMouseMove(double x, double y);
void PushMouseButton(int button, bool down, double x, double y);
void PushMouseWheel(double steps);
void EndFrame();
void Reset();

}  // namespace input
}  // namespace engine
