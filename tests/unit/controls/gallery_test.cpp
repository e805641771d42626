/*
 * Compares the sheets of a gallery book with stored pictures, then feeds the same book random keys
 * and mouse moves. The picture test walks through the sheets in one go, so each step relies on the
 * sheet or popup the previous one left open. The random test takes its seed from the test
 * parameter, which makes a failing run repeatable.
 */
#include "tests/gallery/gallery.h"

#include <algorithm>
#include <random>

#include "platform/gfx/codecs/image_decoder.h"
#include "platform/uefi/text/print.h"
#include "tests/support/gui.h"

namespace {

using namespace Host;

// Differences of rounding in anti-aliased edges do not count.
bool LooksAlike(uint32_t First, uint32_t Second) {
  // A difference of 8 in a channel still passes, 9 does not. Alpha is not compared.
  constexpr int Rounding = 8;
  return std::ranges::all_of(std::array{Gfx::RedOf, Gfx::GreenOf, Gfx::BlueOf},
                             [&](auto Channel) { return std::abs(Channel(First) - Channel(Second)) <= Rounding; });
}

class GalleryTest : public ToolkitTest {
 protected:
  // After an intended change, look at build/screenshots/NAME.png and copy it over the reference.
  static void ExpectReference(const std::string& Name, const Gfx::IntRect& Ignored = {}) {
    Settle(1s);
    // Saved before anything is compared, so the picture is there even when the reference is
    // missing or differs.
    Screen().Save(Name);
    const Bytes File = ReadHostFile(SourcePath("tests/gallery/references/" + Name + ".png"));
    Gfx::MemoryStream Stream(File);
    const auto Reference = Gfx::DecodeImage(Stream);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next sheet.
    ASSERT_TRUE(Reference) << Name;
    size_t Different = 0;
    for (int Y = 0; Y < Reference->Height(); ++Y) {
      for (int X = 0; X < Reference->Width(); ++X) {
        Different += !Ignored.Contains(X, Y) && !LooksAlike(Screen().At(X, Y), Reference->At(X, Y));
      }
    }
    EXPECT_EQ(Different, 0u) << Name;
  }

  // As a member it is built after the ToolkitTest base and destroyed before it, so the toolkit
  // outlives the book.
  Gallery::Book Book;
};

TEST_F(GalleryTest, SheetsLookLikeTheirReferences) {
  // The pointer is parked at a fixed place, since what it hovers over can change the picture.
  Mouse().MoveTo(1000, 16);
  ExpectReference("looks");

  Keyboard().Press(SCAN_F2);
  Settle(1s);
  Keyboard().Press(u'\r');
  ExpectReference("values");
  Keyboard().Press(SCAN_ESC);
  ClickText("01/31/2024");
  Keyboard().Press(u'\r');
  Mouse().MoveTo(1000, 16);
  ExpectReference("picker");
  Keyboard().Press(SCAN_ESC);

  Keyboard().Press(SCAN_F3);
  Settle(1s);
  Mouse().MoveTo(984, 112);
  ExpectReference("containers");

  Keyboard().Press(SCAN_F4);
  Mouse().MoveTo(1000, 16);
  ExpectReference("gauges", Gallery::Book::MovingArea);
}

class RandomInput : public GalleryTest, public testing::WithParamInterface<int> {};

// The sanitizers and the fixture's checks for leaks and hangs are the judges.
TEST_P(RandomInput, DoesNoHarm) {
  // SCAN_DOWN is listed twice, which makes it twice as likely as any other key here. Enter below
  // has 4 chances in 13.
  constexpr uint16_t ScanCodes[] = {SCAN_UP,        SCAN_DOWN, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_PAGE_UP,
                                    SCAN_PAGE_DOWN, SCAN_HOME, SCAN_END,  SCAN_ESC,  SCAN_DELETE};
  constexpr std::u16string_view Characters = u"\r\r\r\r\t\t\b+-07a ";
  std::mt19937 Random(GetParam());
  const auto Below = [&](size_t Limit) { return static_cast<int>(Random() % Limit); };

  for (int Step = 0; Step < 1200; ++Step) {
    const int Kind = Below(100);
    if (Step % 100 == 0) {
      // Every 100 steps one of F1 to F4 comes in turn: seed 2 starts with F3, then F4, F1. Over
      // 1200 steps each comes three times.
      Keyboard().Queue({static_cast<uint16_t>(SCAN_F1 + (GetParam() + Step / 100) % 4), 0});
    } else if (Kind < 30) {
      Keyboard().Queue({ScanCodes[Below(std::size(ScanCodes))], 0});
    } else if (Kind < 60) {
      Keyboard().Queue({SCAN_NULL, Characters[Below(Characters.size())]});
    } else if (Kind < 75) {
      Mouse().MoveTo(Below(Screen().Width()), Below(Screen().Height()));
    } else {
      // A held button is released and a free one pressed, so pointer moves in between become
      // drags. Of the 25 values left, 22 press the left button and 3 the middle one.
      Mouse().Hold(Mouse().Held != PointerButton::None ? PointerButton::None
                   : Kind < 97                         ? PointerButton::Left
                                                       : PointerButton::Middle);
    }
    Settle(15ms);
  }
  // Without this, a run whose input reached no control would pass as well.
  EXPECT_GT(Book.Pages.Reported(CONTROL_EVENT_ACTIVATE).size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Gallery, RandomInput, testing::Range(0, 3));

}  // namespace
