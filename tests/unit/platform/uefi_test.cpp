/*
 * Tests the UEFI support code on a simulated machine: text formatting, bounded reading, device
 * paths, files, variables, the library guard, and the simulated CPU itself. Drives and variables
 * come from that machine, and tests compare what the support code returns with the state left
 * there. Time moves only as far as a test advances the clock or runs the CPU, so waits and timers
 * have exact results.
 */
#include <gmock/gmock.h>

#include "platform/runtime/library_guard.h"
#include "platform/uefi/devices/file.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/machine.h"

using namespace Host;
using testing::ElementsAre;

// The argument's C++ type decides the size and sign, not the pattern: int8_t -1 prints as ff under
// %x, and UINT64_MAX stays unsigned under %ld. Width counts the sign, so -42 under %05d is -0042.
// A missing argument prints nothing and an unknown conversion is copied as it stands.
TEST(Print, FormatsEachConversionByTheArgumentsOwnType) {
  const std::pair<std::u16string, std::string> Cases[] = {
      {Format(u"Boot%04X %x", 0xAB, int8_t{-1}), "Boot00AB ff"},
      {Format(u"%d %ld %u", INT64_MIN, UINT64_MAX, int16_t{-1}), "-9223372036854775808 18446744073709551615 65535"},
      {Format(u"[%05d|%-4d|%*d]", -42, 7, 3, 1), "[-0042|7   |  1]"},
      {Format(u"%s %a %.2s %c 100%%", u"wide", std::string{"narrow"}, "cut", u'é'), "wide narrow cu é 100%"},
      {Format(u"%r, %r", EFI_NOT_FOUND, EFI_ERROR_BIT | 0x99), "Not Found, 8000000000000099"},
      {Format(u"%g", EFI_GLOBAL_VARIABLE), "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"},
      {Format(u"%s %d %s %q %", 5, "text"), "5 text  %q %"},  // A pattern that does not match its arguments.
  };
  for (const auto& [Printed, Expected] : Cases) EXPECT_EQ(ToUtf8(Printed), Expected);

  char16_t Small[4];
  // The buffer of four holds three digits and the terminator. The result is the 3 characters
  // written, not the 6 that the number needs.
  EXPECT_EQ(SPrintWide(Small, u"%d", 123456), 3u);
  EXPECT_EQ(Narrow(Small), "123");
  // A width too long for an integer must neither overflow nor ask for a huge buffer; the output
  // stays within 1024 characters.
  EXPECT_LE(Format(u"%99999999999999999999d", 1).size(), 1024u);
}

TEST(ByteReader, StaysFailedAfterReadingPastTheEnd) {
  const Bytes Data{0x34, 0x12, 'A', 0, 'B'};
  ByteReader In{Data};
  EXPECT_EQ(In.U16(), 0x1234);
  EXPECT_TRUE(In.Ok());
  // The text starts at offset 2 with one whole character. A single byte is left after it, so no
  // terminator can be read and the reader fails.
  In.Utf16Z();
  EXPECT_FALSE(In.Ok());
  // Going back to a valid offset does not clear the failure, and reads then give 0. Callers can
  // read a whole structure and test Ok once at the end.
  In.Seek(0);
  EXPECT_EQ(In.U8(), 0);
  EXPECT_FALSE(In.Ok());

  EXPECT_FALSE(ReadAt<uint16_t>(Data, 4));
  // Offset plus size would wrap round to a small number here, so the bounds check must not add
  // them up first.
  EXPECT_FALSE(ReadAt<uint16_t>(Data, SIZE_MAX));
  ByteReader Huge{Data};
  // Doubled for two-byte characters, this count wraps round to 2, which would seem to fit into the
  // five bytes.
  Huge.Utf16Field(SIZE_MAX / 2 + 2);
  EXPECT_FALSE(Huge.Ok());
}

TEST(DevicePath, RefusesMalformedPathsAndFindsADeviceByPrefix) {
  // In turn: an empty path, a node with no end node after it, a node of length 0 on which a walk
  // would never move on, and a length of 200 that runs past the data.
  const Bytes Malformed[] = {{}, {1, 1, 4, 0}, {1, 1, 0, 0, 0x7F, 0xFF, 4, 0}, {1, 1, 200, 0, 0x7F, 0xFF, 4, 0}};
  for (const Bytes& Path : Malformed) EXPECT_FALSE(IsWellFormedDevicePath(Path));
  EXPECT_THAT(JoinDevicePaths({}, {}), ElementsAre(0x7F, 0xFF, 4, 0));

  Drive::AttachUsb(1);
  const Drive& Second = Drive::AttachUsb(2);
  const Bytes Path = MakeFileDevicePath(Second.Handle, u"A");
  ByteSpan Rest;
  // Two sticks are attached, so the lookup must pick the one whose path begins the file's path.
  // Rest is left at the file node: 4 bytes of header, then "A" and its terminator, 8 in all.
  EXPECT_EQ(LocateDevicePath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path, &Rest), Second.Handle);
  EXPECT_THAT(Bytes(Rest.begin(), Rest.end()), ElementsAre(4, 4, 8, 0, 'A', 0, 0, 0, 0x7F, 0xFF, 4, 0));
}

TEST(File, ReportsAFullDriveAndClosesItself) {
  Drive& Stick = Drive::AttachUsb();
  Stick.Capacity = 8;
  {
    File Created = File::OpenVolume(Stick.Handle).Open(u"a.bin", File::Create);
    EXPECT_EQ(Created.Write(Bytes(6, 1)), EFI_SUCCESS);
    // 6 bytes are in the file and 6 more would exceed the capacity of 8. The file keeps its 6
    // bytes, as the reads below show: a limit of 5 is refused and one of 6 is enough.
    EXPECT_EQ(Created.Write(Bytes(6, 2)), EFI_VOLUME_FULL);
    EXPECT_FALSE(Created.ReadAll(5));
    EXPECT_EQ(Created.ReadAll(6)->size(), 6u);
    // Opening something below a file that failed to open keeps the first error, so a chain needs
    // one check at its end.
    EXPECT_EQ(File::OpenVolume(Stick.Handle).Open(u"none").Open(u"b").OpenStatus(), EFI_NOT_FOUND);
  }
  // The count is read after the block, when the destructors have closed the file, the volumes and
  // the failed chain.
  EXPECT_EQ(Stick.OpenFiles, 0u);
}

TEST(Variables, AreListedWhateverTheLengthOfTheirNames) {
  const std::u16string LongName(200, u'x');
  NvramVariable{LongName.c_str(), EFI_GLOBAL_VARIABLE}.WriteValue(uint8_t{1});
  constexpr NvramVariable Short{u"S", EFI_GLOBAL_VARIABLE};
  Short.WriteValue(uint16_t{2});
  EXPECT_THAT(ListVariables(),
              ElementsAre(VariableName{LongName, EFI_GLOBAL_VARIABLE}, VariableName{u"S", EFI_GLOBAL_VARIABLE}));
  // The variable holds two bytes, so a read as one byte gives no value instead of half of it.
  EXPECT_FALSE(Short.ReadValue<uint8_t>());
  EXPECT_EQ(Short.ReadValue<uint16_t>(), 2);
}

TEST(LibraryGuard, HoldsTimersBackExceptInsideACallback) {
  bool Fired = false;
  const Event Timer = Event::CreateTimerEvent(TimerRelative, TimerMilliseconds(1), SetFlagOnEvent, &Fired);
  {
    const LibraryGuard Outer;
    const LibraryGuard Inner;
    Clock().Advance(5ms);
    // The timer was due after 1 ms but is held back by the raised priority level.
    EXPECT_FALSE(Fired);
    {
      // Lowers the level to that of an application through both guards at once, which lets the
      // pending timer run. Leaving the block raises it again.
      const LibraryCallback Callback;
      EXPECT_TRUE(Fired);
      EXPECT_EQ(CurrentTpl(), TPL_APPLICATION);
    }
    EXPECT_EQ(CurrentTpl(), TPL_HIGH_LEVEL);
  }
  EXPECT_EQ(CurrentTpl(), TPL_APPLICATION);
}

TEST(HostCpu, RunsBlockingCodeOnlyAsFarAsTheTestLetsIt) {
  ConnectConsoles();
  EFI_INPUT_KEY Key{};
  Cpu().Start([&] {
    size_t Index = 0;
    // Blocks the code on the simulated CPU. That is why RunToEnd gives false after a second, and
    // why the key press lets it go on.
    gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index);
    gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
    gRT->ResetSystem(EfiResetWarm, EFI_SUCCESS, 0, nullptr);
    // The reset must not return to its caller, so reaching this line is a failure.
    ADD_FAILURE() << "went on after the reset";
  });
  EXPECT_FALSE(Cpu().RunToEnd(1s));
  Keyboard().Press(SCAN_F10);
  EXPECT_EQ(Key.ScanCode, SCAN_F10);
  EXPECT_EQ(Cpu().WasReset(), EfiResetWarm);
}
