// Engine core: objects and handles, the two-step spawn, destroy and reclaim,
// state machines, clocks, input and the random generator.
#include <gtest/gtest.h>

#include <engine/engine.h>

#include <string>
#include <vector>

namespace {

// Shared log that the Probe and Recorder callbacks append to. Tests compare it as a whole list, so
// both the order and the absence of extra events are checked, and tests clear it between phases.
std::vector<std::string> g_events;

class Probe : public engine::GameObject {
 public:
  static constexpr const char* kClassName = "Probe";
  // Static because Spawn builds the object itself, which leaves the test no instance to configure
  // before Create runs. It points at a test's local handle, so it must go back to null before that
  // handle dies.
  static inline engine::Handle<Probe>* slotSeenByCreate = nullptr;
  void Create() override {
    g_events.push_back("create");
    if (slotSeenByCreate) sawSelfInSlot = slotSeenByCreate->get() == this;
  }
  void Tick() override { g_events.push_back("tick"); }
  void Destroy() override { g_events.push_back("destroy"); }
  bool sawSelfInSlot = false;
  bool assembled = false;
  // Read through a raw pointer after the object is destroyed, to show that its memory still holds
  // the old contents.
  int value = 7;
};

class EngineCore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the clear, so anything a callback logs while old objects are torn
    // down does not leak into the next test.
    engine::ResetAll();
    g_events.clear();
  }
  void TearDown() override { engine::ResetAll(); }
};

TEST_F(EngineCore, SpawnStoresSlotAndAssemblesBeforeCreate) {
  engine::Handle<Probe> slot;
  Probe::slotSeenByCreate = &slot;
  bool assembledAtCreate = false;
  // The callback finds the log still empty, which proves it runs before Create. Create in turn
  // finds itself in the slot, so the order is store, assemble, create.
  engine::Spawn<Probe>(slot, [&](Probe& p) {
    p.assembled = true;
    assembledAtCreate = g_events.empty();
  });
  // Cleared ahead of the ASSERT, which returns from the test on failure and would leave the static
  // pointing at a dead local.
  Probe::slotSeenByCreate = nullptr;
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->sawSelfInSlot);
  EXPECT_TRUE(slot->assembled);
  EXPECT_TRUE(assembledAtCreate);
  EXPECT_EQ(slot->ClassName(), "Probe");
  EXPECT_EQ(g_events, std::vector<std::string>{"create"});
}

TEST_F(EngineCore, DestroyIsIdempotentAndMemoryStaysUntilCollect) {
  engine::Handle<Probe> h;
  engine::Spawn<Probe>(h);
  Probe* raw = h.get();
  engine::DestroyObject(h);
  engine::DestroyObject(raw);  // a second destroy through a stale pointer does nothing
  EXPECT_FALSE(h);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "destroy"), 1);
  // Code still running this frame reads the dead object, not freed memory.
  EXPECT_EQ(raw->value, 7);
  EXPECT_FALSE(raw->IsAlive());
  // Two destroy calls on the same object leave one entry waiting, not two.
  EXPECT_EQ(engine::World::PendingReclaimCount(), 1u);
  // From here on the memory may be gone, so raw must not be read again.
  engine::memory::FullCollect();
  EXPECT_EQ(engine::World::PendingReclaimCount(), 0u);
  // A new object reusing the slot is not reachable through the old handle.
  engine::Handle<Probe> other;
  engine::Spawn<Probe>(other);
  EXPECT_FALSE(h);
  EXPECT_TRUE(other);
  EXPECT_NE(other->Id(), 0u);
}

TEST_F(EngineCore, DestroyingParentDestroysChildrenAndDetaches) {
  auto parent = engine::NewEmptyObject("parent");
  auto child = engine::NewEmptyObject("child");
  auto grandChild = engine::NewEmptyObject("grandchild");
  parent->AttachChild(child.get());
  child->AttachChild(grandChild.get());
  parent->SetLocalTranslation({1, 2, 3});
  child->SetLocalTranslation({1, 0, 0});
  // Translations add up along the chain: {1,2,3} + {1,0,0} + an unmoved grandchild = {2,2,3}.
  EXPECT_EQ(grandChild->GetWorldTranslation(), (engine::Vec3{2, 2, 3}));
  // Re-parenting moves the child; cycles are refused.
  grandChild->AttachChild(parent.get());
  // Attaching parent below its own grandchild would close a loop, so the refused call leaves it
  // without a parent.
  EXPECT_EQ(parent->Parent(), nullptr);
  engine::DestroyObject(parent);
  EXPECT_FALSE(child);
  EXPECT_FALSE(grandChild);
}

TEST_F(EngineCore, HandleCastChecksTheClass) {
  engine::Handle<Probe> p;
  engine::Spawn<Probe>(p);
  engine::Handle<engine::GameObject> base = p;
  EXPECT_TRUE(engine::HandleCast<Probe>(base));
  auto plain = engine::NewEmptyObject();
  EXPECT_FALSE(engine::HandleCast<Probe>(plain));
}

TEST_F(EngineCore, SpawnByNameUsesRegisteredClasses) {
  // The name has to be registered before SpawnByName can find it. The callback there takes a plain
  // GameObject because the class is known only at run time.
  engine::RegisterScriptClass<Probe>("Probe");
  engine::Handle<engine::GameObject> slot;
  bool assembled = false;
  engine::SpawnByName("Probe", slot, [&](engine::GameObject&) { assembled = true; });
  EXPECT_TRUE(engine::HandleCast<Probe>(slot));
  EXPECT_TRUE(assembled);
  engine::Handle<engine::GameObject> none;
  EXPECT_FALSE(engine::SpawnByName("NoSuchClass", none));
  EXPECT_TRUE(engine::LogContains("NoSuchClass"));
  engine::ClearScriptClasses();
}

// A small machine: A --go--> B --back--> A; B's Enter may chain to C.
struct Recorder : engine::State {
  // Pairs of command and target state. They must be filled in before the state goes to AddState,
  // as MakeState does, because Create turns them into transitions.
  std::vector<std::pair<std::string, std::string>> declared;
  // Hooks run after their own event is logged, so events caused by a command sent inside a hook
  // come later in the log.
  std::function<void(Recorder&)> onEnter, onExit, onTick;
  void Create() override {
    for (auto& [c, t] : declared) AddTransition(c, t);
  }
  void Enter(const std::any& arg) override {
    g_events.push_back("enter " + Name() + (arg.has_value() ? " " + std::to_string(engine::ArgOr(arg, 0)) : ""));
    if (onEnter) onEnter(*this);
  }
  void Exit() override {
    g_events.push_back("exit " + Name());
    if (onExit) onExit(*this);
  }
  void Tick() override {
    g_events.push_back("tick " + Name());
    if (onTick) onTick(*this);
  }
};

std::unique_ptr<Recorder> MakeState(std::vector<std::pair<std::string, std::string>> t) {
  auto r = std::make_unique<Recorder>();
  r->declared = std::move(t);
  return r;
}

TEST_F(EngineCore, StateMachineTransitions) {
  auto owner = engine::NewEmptyObject();
  auto& sm = owner->States();
  sm.AddState("A", MakeState({{"go", "B"}}));
  // The machine takes ownership and returns a pointer to the state. The cast holds because
  // MakeState builds a Recorder, and it lets the test set hooks later.
  auto* b = static_cast<Recorder*>(sm.AddState("B", MakeState({{"back", "A"}, {"chain", "C"}})));
  sm.AddState("C", MakeState({}));
  EXPECT_EQ(sm.CurrentStateName(), "A");
  EXPECT_EQ(g_events, std::vector<std::string>{"enter A"});  // the first state's Enter runs at once
  g_events.clear();

  EXPECT_FALSE(sm.SendCommand("back"));  // not declared by A: ignored
  EXPECT_TRUE(sm.Declares("go"));
  EXPECT_TRUE(sm.SendCommand("go", 5));
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit A", "enter B 5"}));
  EXPECT_EQ(sm.CurrentStateName(), "B");

  // A command sent from Enter is judged against the entered state.
  g_events.clear();
  b->onEnter = [](Recorder& s) { s.Machine()->SendCommand("chain"); };
  sm.SendCommand("back");
  // "go" enters B, whose Enter sends "chain". A does not declare that command, so reaching C shows
  // the machine had already switched to B when it judged it.
  sm.SendCommand("go");
  EXPECT_EQ(sm.CurrentStateName(), "C");
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit B", "enter A", "exit A", "enter B", "exit B", "enter C"}));
  ASSERT_FALSE(sm.CommandLog().empty());
  EXPECT_TRUE(sm.CommandLog().back().accepted);
}

TEST_F(EngineCore, CommandsFromTickAndExit) {
  auto owner = engine::NewEmptyObject();
  auto& sm = owner->States();
  auto* a = static_cast<Recorder*>(sm.AddState("A", MakeState({{"go", "B"}})));
  auto* b = static_cast<Recorder*>(sm.AddState("B", MakeState({{"back", "A"}})));
  sm.AddState("C", MakeState({}));
  // Tick sends and its own code goes on after the transition.
  bool after = false;
  a->onTick = [&](Recorder& s) {
    s.Machine()->SendCommand("go");
    after = true;
  };
  g_events.clear();
  // The tick reaches A's hook, which changes the state halfway through. SendCommand must return
  // into A's code with A still intact for the flag to be set.
  engine::TickObject(owner.get());
  EXPECT_TRUE(after);
  EXPECT_EQ(sm.CurrentStateName(), "B");
  // A command sent from Exit applies after the running transition.
  b->onExit = [](Recorder& s) { s.Machine()->SendCommand("go"); };
  g_events.clear();
  // B does not declare "go", so judging it at once would drop it. It is held until A is entered,
  // and A then leads back to B.
  sm.SendCommand("back");
  EXPECT_EQ(sm.CurrentStateName(), "B");
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit B", "enter A", "exit A", "enter B"}));
}

TEST_F(EngineCore, GameTimeSwitchAndMultiplier) {
  struct Case {
    bool enabled;
    double multiplier, real, expectGame;
  };
  // Game time is real time times the multiplier, or zero when switched off: 0.5 * 0.1 = 0.05. Real
  // time is left alone in the three cases.
  for (const Case& c : {Case{true, 1, 0.1, 0.1}, Case{false, 1, 0.1, 0}, Case{true, 0.1, 0.5, 0.05}}) {
    engine::time::Reset();
    engine::time::SetGameTimeEnabled(c.enabled);
    engine::time::SetFrameTimeMultiplier(c.multiplier);
    engine::time::BeginFrame(c.real);
    EXPECT_DOUBLE_EQ(engine::time::GameFrameTime(), c.expectGame);
    EXPECT_DOUBLE_EQ(engine::time::RealFrameTime(), c.real);
  }
}

TEST_F(EngineCore, SimulatedClockRepeatsFromTheSeed) {
  engine::time::SimulatedClock a(engine::time::SimulatedClock::StartEpochForSeed(42));
  engine::time::SimulatedClock b(engine::time::SimulatedClock::StartEpochForSeed(42));
  a.Advance(3600.5);
  b.Advance(3600.5);
  EXPECT_EQ(a.EpochSeconds(), b.EpochSeconds());
  EXPECT_EQ(a.LocalFromEpoch(a.EpochSeconds()), b.LocalFromEpoch(b.EpochSeconds()));
  // The engine keeps a pointer to this local clock, so the source must be set back to null before
  // the test returns.
  engine::time::SetClockSource(&a);
  auto now = engine::time::LocalNow();
  EXPECT_EQ(engine::time::EpochFromLocal(now), a.EpochSeconds());
  engine::time::SetClockSource(nullptr);
}

TEST_F(EngineCore, KeysAndTouchesLastOneFrame) {
  engine::input::PushKey(engine::Key::J, true);
  engine::input::PushTouch({0, engine::TouchPhase::Pressed, 10, 20});
  EXPECT_TRUE(engine::input::KeyPressed(engine::Key::J));
  EXPECT_TRUE(engine::input::KeyHeld(engine::Key::J));
  EXPECT_EQ(engine::input::Touches().size(), 1u);
  // Ending the frame drops the press and the touches, while the held state lasts until a release
  // is pushed.
  engine::input::EndFrame();
  EXPECT_FALSE(engine::input::KeyPressed(engine::Key::J));
  EXPECT_TRUE(engine::input::KeyHeld(engine::Key::J));
  EXPECT_TRUE(engine::input::Touches().empty());
  engine::input::PushKey(engine::Key::J, false);
  EXPECT_TRUE(engine::input::KeyReleased(engine::Key::J));
  EXPECT_EQ(engine::KeyFromName("space"), engine::Key::Space);
  EXPECT_EQ(engine::KeyFromName("nope"), engine::Key::Unknown);
}

TEST_F(EngineCore, RandomIsSeededAndScriptable) {
  engine::random::Seed(99);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(engine::random::Roll());
  engine::random::Seed(99);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(engine::random::Roll(), first[i]);
  for (int v : first) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 100);
  }
  // Scripted draws are used in order and clamped to the range of the call that takes them: 500
  // becomes 100 in Roll, and -4 becomes 1 in Int(1, 16).
  engine::random::ScriptDraws({37, 500, -4});
  EXPECT_EQ(engine::random::Roll(), 37);
  EXPECT_EQ(engine::random::Roll(), 100);  // clamped into the bounds
  EXPECT_EQ(engine::random::Int(1, 16), 1);
  EXPECT_EQ(engine::random::ScriptedLeft(), 0u);
}

TEST_F(EngineCore, ResourcePathsNeverLeaveTheRoots) {
  for (const char* bad : {"/etc/passwd", "Resources/../../etc/passwd", "../x.vsm", ""})
    EXPECT_FALSE(engine::resources::Resolve(bad).has_value()) << bad;
}

TEST_F(EngineCore, MissingModelIsNoObjectAndOneLogLine) {
  // With no roots the file cannot be found. The second Load fails like the first but must not log
  // the same path again.
  engine::resources::SetRoots({});
  engine::StaticMesh mesh;
  EXPECT_FALSE(mesh.Load("Resources/Scene/none.vsm"));
  EXPECT_FALSE(mesh.Load("Resources/Scene/none.vsm"));
  auto b = mesh.LocalBounds();  // measures as a one-unit box
  EXPECT_DOUBLE_EQ(b.Size().x, 1.0);
  int lines = 0;
  for (auto& l : engine::LogLines()) lines += l.find("none.vsm") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(EngineCore, CameraProjectsTheTargetToTheViewportCentre) {
  // The centre of 960 by 640 is (480, 320), and 960 / 640 gives the camera's aspect of 1.5. Screen
  // y grows downwards, so a point above the target gets a smaller y.
  engine::DefaultRenderView().SetViewport({0, 0, 960, 640});
  engine::Camera cam;
  cam.SetPerspective(engine::DegToRad(45), 1.5, 0.1, 100);
  cam.LookAt({0, 0, 10}, {0, 0, 0});
  auto p = cam.ProjectToScreen({0, 0, 0});
  EXPECT_NEAR(p.x, 480, 1e-9);
  EXPECT_NEAR(p.y, 320, 1e-9);
  auto right = cam.ProjectToScreen({1, 0, 0});
  EXPECT_GT(right.x, 480);
  auto up = cam.ProjectToScreen({0, 1, 0});
  EXPECT_LT(up.y, 320);
}

}  // namespace
