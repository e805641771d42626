// Stands in for an operating system: says how it was booted, and offers what one can ask of the firmware.
#include "platform/protocols/boot/post_files.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

// Bit 0 of OsIndications, by which an operating system asks the firmware to open its setup at the
// next boot.
constexpr uint64_t BootToFirmwareUi = 0x01;

// Run gets this loader's own image handle, which StartShell needs as the parent of the image it
// loads.
struct Command {
  char16_t Key;
  const char16_t* Text;
  void (*Run)(EFI_HANDLE Self);
};

// Returns when the shell exits, or at once when the shell is not found or cannot be loaded;
// DemoLoaderEntry then draws the menu again.
void StartShell(EFI_HANDLE Self) {
  const Bytes Path = FirmwareFileDevicePath(PostFile::Shell);
  EFI_HANDLE Shell = nullptr;
  if (!Path.empty() && !EFI_ERROR(gBS->LoadImage(false, Self, AsDevicePath(Path), nullptr, 0, &Shell)))
    gBS->StartImage(Shell, nullptr, nullptr);
}

void Restart(EFI_HANDLE) { gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); }

void RestartIntoSetup(EFI_HANDLE Self) {
  // Written before the reset, because the request has to outlast it in the variable.
  NvramVariable{u"OsIndications", EFI_GLOBAL_VARIABLE}.WriteValue(BootToFirmwareUi);
  Restart(Self);
}

void SwitchOff(EFI_HANDLE) { gRT->ResetSystem(EfiResetShutdown, EFI_SUCCESS, 0, nullptr); }

constexpr Command Commands[] = {{u'1', u"Restart into setup", RestartIntoSetup},
                                {u'2', u"Open the UEFI shell", StartShell},
                                {u'3', u"Restart", Restart},
                                {u'4', u"Switch off", SwitchOff}};

void Print(uint8_t Color, const std::u16string& Text) {
  gST->ConOut->SetAttribute(gST->ConOut, Color);
  gST->ConOut->OutputString(gST->ConOut, Text.c_str());
}

// A BootCurrent of 3 is looked up as Boot0003 and shown with its description. If that option
// cannot be parsed, the bare name is shown.
std::u16string DescribeBootOption() {
  const auto Number = NvramVariable{u"BootCurrent", EFI_GLOBAL_VARIABLE}.ReadValue<uint16_t>();
  if (!Number) return u"a file, without a boot option";
  const std::u16string Name = Format(u"Boot%04X", *Number);
  const auto Option = ParseLoadOption(NvramVariable{Name.c_str(), EFI_GLOBAL_VARIABLE}.Read().value_or(Bytes{}));
  return Option ? Format(u"%s, \"%s\"", Name, Option->Description) : Name;
}

void DrawMenu() {
  gST->ConOut->SetAttribute(gST->ConOut, EFI_LIGHTGRAY);
  gST->ConOut->ClearScreen(gST->ConOut);
  gST->ConOut->EnableCursor(gST->ConOut, false);
  Print(EFI_WHITE, u"\r\n\r\n    The boot has succeeded.\r\n\r\n");
  Print(EFI_LIGHTGRAY, Format(u"    This demo loader was started as %s.\r\n", DescribeBootOption()));
  Print(EFI_LIGHTGRAY, u"    To boot a system of your own: ./dev run --disk IMAGE\r\n\r\n");
  for (const Command& Entry : Commands) {
    Print(EFI_LIGHTCYAN, Format(u"      %c  ", Entry.Key));
    Print(EFI_LIGHTGRAY, Format(u"%s\r\n", Entry.Text));
  }
  Print(EFI_LIGHTCYAN, u"    Esc  ");
  Print(EFI_LIGHTGRAY, u"Return to the boot manager\r\n");
  Trace("demo: waiting for a choice");
}

// Reads before it waits, so a key already queued is taken at once. A wake-up does not promise a
// keystroke, so each one leads back to another read.
EFI_INPUT_KEY WaitForKey() {
  EFI_INPUT_KEY Key{};
  size_t Index = 0;
  while (EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key))) gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index);
  return Key;
}

}  // namespace

EFI_STATUS DemoLoaderEntry(EFI_HANDLE Self, EFI_SYSTEM_TABLE*) {
  DrawMenu();
  // Esc is told by its scan code, because it comes without a Unicode character.
  for (EFI_INPUT_KEY Key = WaitForKey(); Key.ScanCode != SCAN_ESC; Key = WaitForKey()) {
    for (const Command& Entry : Commands) {
      // A key that matches no command leaves the menu as it is.
      if (Entry.Key != Key.UnicodeChar) continue;
      Entry.Run(Self);
      DrawMenu();
    }
  }
  return EFI_SUCCESS;
}

}  // namespace Board
