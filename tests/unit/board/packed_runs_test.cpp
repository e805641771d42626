#include <gmock/gmock.h>

#include <string>

#include "board/boot_phase/packed_runs.h"

namespace {

using Board::UnpackRuns;
using Packed = std::vector<uint8_t>;

// Each case starts with the unpacked size in four bytes; then a run's first byte holds its number of literals and its
// match length less 4, and its distance back follows the literals.
TEST(PackedRuns, LiteralsAndMatchesUnpackToTheBytesTheyStandFor) {
  const struct {
    Packed Runs;
    std::string Unpacked;
  } Cases[] = {
      {{3, 0, 0, 0, 0x30, 'a', 'b', 'c'}, "abc"},
      {{0, 0, 0, 0, 0}, ""},
      // A match that repeats what it writes, one that reaches back whole chunks, and matches one after the other.
      {{6, 0, 0, 0, 0x11, 'a', 1, 0, 0}, "aaaaaa"},
      {{20, 0, 0, 0, 0x88, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 8, 0, 0}, "abcdefghabcdefghabcd"},
      {{12, 0, 0, 0, 0x21, 'a', 'b', 2, 0, 0x10, 'c', 1, 0, 0}, "abababaccccc"},
      // Counts of 15 and more go on in the bytes after them.
      {{18, 0, 0, 0, 0xF0, 3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r'},
       "abcdefghijklmnopqr"},
      {{20, 0, 0, 0, 0x1F, 'a', 1, 0, 0, 0}, std::string(20, 'a')},
      {{19, 1, 0, 0, 0x1F, 'a', 1, 0, 0xFF, 0, 0}, std::string(275, 'a')},
  };
  for (const auto& Case : Cases) {
    const auto Unpacked = UnpackRuns(Case.Runs, 1 << 20);
    ASSERT_TRUE(Unpacked) << Case.Unpacked;
    EXPECT_EQ(std::string(Unpacked->begin(), Unpacked->end()), Case.Unpacked);
  }
}

TEST(PackedRuns, DataThatDoesNotHoldTogetherUnpacksToNothing) {
  const struct {
    Packed Runs;
    std::string_view Fault;
  } Cases[] = {
      {{}, "no size"},
      {{3, 0, 0}, "a short size"},
      {{3, 0, 0, 0, 0x30, 'a'}, "fewer literals than it says"},
      {{2, 0, 0, 0, 0x30, 'a', 'b', 'c'}, "more literals than the size"},
      {{1, 0, 0, 0, 0x10, 'a', 0}, "bytes after the end"},
      {{6, 0, 0, 0, 0x11, 'a', 2, 0, 0}, "reaching back before the start"},
      {{6, 0, 0, 0, 0x11, 'a', 0, 0, 0}, "reaching back no distance"},
      {{3, 0, 0, 0, 0x11, 'a', 1, 0, 0}, "a match past the size"},
      {{6, 0, 0, 0, 0x11, 'a', 1, 0}, "no run after the last match"},
      {{20, 0, 0, 0, 0xF0, 0xFF}, "a count that goes on past the end"},
  };
  for (const auto& Case : Cases) EXPECT_FALSE(UnpackRuns(Case.Runs, 1 << 20)) << Case.Fault;
  EXPECT_FALSE(UnpackRuns(Packed{3, 0, 0, 0, 0x30, 'a', 'b', 'c'}, 2)) << "more than the limit";
}

}  // namespace
