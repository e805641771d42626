// A million random key presses and pointer moves over the whole setup, spread over many boots. Nothing may raise a
// sanitizer report, leak or hang, whatever the order.
#include <random>

#include "engine/state.h"
#include "tests/unit/abuse/boots.h"

namespace {

using namespace Host;
using namespace std::chrono_literals;

constexpr uint64_t EventsInAll = 1'000'000;
constexpr int Shards = 100;  // Tests, which run in processes of their own, several at a time.
constexpr uint64_t EventsPerShard = EventsInAll / Shards;
constexpr std::chrono::seconds BootLimit{150};  // Ten times what a boot of a shard's events takes on a quiet machine.

constexpr EFI_INPUT_KEY Keys[] = {
    {SCAN_UP, 0},    {SCAN_DOWN, 0},    {SCAN_LEFT, 0},      {SCAN_RIGHT, 0},  {SCAN_HOME, 0},
    {SCAN_END, 0},   {SCAN_PAGE_UP, 0}, {SCAN_PAGE_DOWN, 0}, {SCAN_INSERT, 0}, {SCAN_DELETE, 0},
    {SCAN_ESC, 0},   {SCAN_F1, 0},      {SCAN_F2, 0},        {SCAN_F3, 0},     {SCAN_F4, 0},
    {SCAN_F5, 0},    {SCAN_F6, 0},      {SCAN_F7, 0},        {SCAN_F8, 0},     {SCAN_F9, 0},
    {SCAN_F10, 0},   {SCAN_F11, 0},     {SCAN_F12, 0},       {0, u'\r'},       {0, u'\t'},
    {0, u'\b'},      {0, u' '},         {0, u'+'},           {0, u'-'},        {0, u'0'},
    {0, u'7'},       {0, u'a'},         {0, u'Z'},           {0, u'.'},        {0, u'/'},
    {0, u'\x1b'},    {0, u'\x7f'},      {0, u'\u00e9'},      {0, u'\u4e2d'},   {0, char16_t{0xD83D}},
    {SCAN_UP, u'x'}, {0xFFFF, 0},
};
constexpr uint32_t Modifiers[] = {0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  EFI_LEFT_SHIFT_PRESSED,
                                  EFI_LEFT_CONTROL_PRESSED,
                                  EFI_RIGHT_ALT_PRESSED,
                                  EFI_LEFT_SHIFT_PRESSED | EFI_LEFT_CONTROL_PRESSED};
constexpr PointerButton Buttons[] = {PointerButton::None, PointerButton::Left,    PointerButton::Right,
                                     PointerButton::None, PointerButton::WheelUp, PointerButton::WheelDown};
// How long the firmware runs after an event: from no time at all, which leaves events queued, to a calm pause.
constexpr Duration Pauses[] = {0ms, 0ms, 0ms, 0ms, 1ms, 1ms, 5ms, 20ms, 50ms, KeyboardDevice::KeyPause};

class RandomInput {
 public:
  explicit RandomInput(uint64_t Seed) : mRandom(Seed) {}

  void Next() {
    if (Chance(3, 5)) {
      Keyboard().Queue(Pick(Keys), Pick(Modifiers));
    } else if (Chance(1, 2)) {
      Mouse().PositionX = Below(static_cast<int>(Screen().Width()) + 16) - 8;
      Mouse().PositionY = Below(static_cast<int>(Screen().Height()) + 16) - 8;
    } else {
      Mouse().Held = Pick(Buttons);
    }
    Cpu().RunFor(Pick(Pauses));
  }

 private:
  bool Chance(int Times, int Of) { return Below(Of) < Times; }
  int Below(int End) { return std::uniform_int_distribution<int>{0, End - 1}(mRandom); }
  template <typename T, size_t N>
  const T& Pick(const T (&Table)[N]) {
    return Table[Below(N)];
  }

  std::mt19937_64 mRandom;
};

class RandomEvents : public testing::TestWithParam<int> {};

// A boot plays events until it has played its share or the machine resets. Leaving setup without a reset enters it
// again, as the boot flow does.
TEST_P(RandomEvents, LeaveNoReportLeakOrHang) {
  uint64_t Played = 0;
  for (uint64_t Boot = 0; Played < EventsPerShard; ++Boot) {
    const uint64_t Seed = uint64_t(GetParam()) << 32 | Boot;
    const Abuse::BootResult Result = Abuse::RunBoot(
        {},
        [&](uint64_t& Count) {
          RandomInput Input{Seed};
          Abuse::StartAndEnterSetup();
          for (; Played + Count < EventsPerShard && !Cpu().WasReset() && !Cpu().IsHalted(); ++Count) {
            if (!Cpu().IsRunning()) EnterGraphicalSetup();
            Input.Next();
          }
          Keyboard().Waiting.clear();
          Mouse().Held = PointerButton::None;
          Cpu().RunFor(KeyboardDevice::KeyPause);
        },
        false, BootLimit);
    ASSERT_TRUE(Result.Clean) << "seed " << Seed << ", after " << Result.Count << " events";
    Played += Result.Count;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomEvents, testing::Range(0, Shards));

}  // namespace
