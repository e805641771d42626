/*
 * Models the text console and the keyboard behind their UEFI protocols. Output passes from
 * OutputString through Put into a grid of cells, which tests read back by row or as text. Keys go
 * the other way: tests queue them in Waiting, and both input protocols take them out through Read.
 * The protocol functions reach their device through Console() and Keyboard(), which also connect
 * it to the system table on first use.
 */
#include "tests/host/devices/console.h"

#include <algorithm>

#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/core/cpu.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

// The index is the mode number. The entry of zeros keeps number 1 taken but unsupported, so
// MaxMode is 4 though three modes can be selected.
constexpr Resolution TextModes[] = {{80, 25}, {0, 0}, {100, 31}, {128, 40}};

bool IsTextMode(size_t Number) { return Number < std::size(TextModes) && TextModes[Number].Width != 0; }

// Runs when the event is checked or waited for. With no key queued the event stays unsignalled and
// the wait goes on.
void EFIAPI SignalWhenKeyWaits(EFI_EVENT Event, void*) {
  if (!Keyboard().Waiting.empty()) gBS->SignalEvent(Event);
}

}  // namespace

TextConsole::TextConsole() {
  Mode = &mMode;
  mMode = {.MaxMode = std::size(TextModes), .Attribute = EFI_LIGHTGRAY};
  Reset = Service<[](Self*, BOOLEAN) {
    // The attribute is set first because Select clears the screen with it.
    Console().mMode.Attribute = EFI_LIGHTGRAY;
    return Console().Select(0);
  }>;
  OutputString = Service<[](Self*, const char16_t* Text) {
    Console().Written += Text;
    for (; *Text; ++Text) Console().Put(*Text);
    return EFI_SUCCESS;
  }>;
  TestString = Service<[](Self*, const char16_t* Text) {
    const auto IsPlain = [](char16_t Character) {
      return (Character >= 0x20 && Character < 0x7F) || Character == u'\r' || Character == u'\n';
    };
    return !Console().ShowsAsciiOnly || std::all_of(Text, Text + std::char_traits<char16_t>::length(Text), IsPlain)
               ? EFI_SUCCESS
               : EFI_UNSUPPORTED;
  }>;
  QueryMode = Service<[](Self*, size_t Number, size_t* Columns, size_t* Rows) {
    if (!IsTextMode(Number)) return EFI_UNSUPPORTED;
    *Columns = TextModes[Number].Width;
    *Rows = TextModes[Number].Height;
    return EFI_SUCCESS;
  }>;
  SetMode = Service<[](Self*, size_t Number) { return Console().Select(Number); }>;
  SetAttribute = Service<[](Self* This, size_t Attribute) {
    This->Mode->Attribute = static_cast<int32_t>(Attribute);
    return EFI_SUCCESS;
  }>;
  ClearScreen = Service<[](Self*) {
    Console().Clear();
    return EFI_SUCCESS;
  }>;
  SetCursorPosition = Service<[](Self* This, size_t Column, size_t Row) {
    if (Row >= Console().Cells.size() || Column >= Console().Cells[Row].size()) return EFI_UNSUPPORTED;
    This->Mode->CursorColumn = static_cast<int32_t>(Column);
    This->Mode->CursorRow = static_cast<int32_t>(Row);
    return EFI_SUCCESS;
  }>;
  EnableCursor = Service<[](Self* This, BOOLEAN Visible) {
    This->Mode->CursorVisible = Visible;
    return EFI_SUCCESS;
  }>;
  // Called directly, as Console() cannot be used until this constructor has returned.
  Select(0);
}

EFI_STATUS TextConsole::Select(size_t Number) {
  if (!IsTextMode(Number)) return EFI_UNSUPPORTED;
  mMode.Mode = static_cast<int32_t>(Number);
  Clear();
  return EFI_SUCCESS;
}

void TextConsole::Clear() {
  const auto [Columns, Rows] = TextModes[mMode.Mode];
  Cells.assign(Rows, std::vector<Cell>(Columns, {u' ', static_cast<uint8_t>(mMode.Attribute)}));
  mMode.CursorColumn = mMode.CursorRow = 0;
}

void TextConsole::NewLine() {
  // The column is left alone. On the last of 25 rows the cursor goes from 24 to 25 and back to 24,
  // and the rows scroll: a blank one is added below and the top one dropped.
  if (static_cast<size_t>(++mMode.CursorRow) < Cells.size()) return;
  --mMode.CursorRow;
  Cells.emplace_back(Cells.front().size());
  Cells.erase(Cells.begin());
}

void TextConsole::Put(char16_t Character) {
  switch (Character) {
    // These two codes switch the glyph width and take up no cell.
    case NARROW_CHAR:
    case WIDE_CHAR: return;
    case CHAR_LINEFEED: return NewLine();
    case CHAR_CARRIAGE_RETURN: mMode.CursorColumn = 0; return;
    // Backspace moves the cursor without erasing, and stops at column 0.
    case CHAR_BACKSPACE: mMode.CursorColumn = std::max(mMode.CursorColumn - 1, 0); return;
    default: break;
  }
  std::vector<Cell>& Line = Cells[mMode.CursorRow];
  Line[mMode.CursorColumn] = {Character, static_cast<uint8_t>(mMode.Attribute)};
  // The cursor wraps as soon as the last column is filled, so it always stands on a real cell. 80
  // characters followed by a carriage return and line feed therefore leave an empty row in an
  // 80-column mode.
  if (static_cast<size_t>(++mMode.CursorColumn) == Line.size()) {
    mMode.CursorColumn = 0;
    NewLine();
  }
  // The second cell of a wide glyph gets CHAR_NULL, which is not wide itself, so this recursion
  // ends after one step. Row leaves these cells out again.
  if (IsWideGlyph(Character)) Put(CHAR_NULL);
}

std::u16string TextConsole::Row(size_t Index) const {
  std::u16string Line;
  for (const Cell& Each : Cells.at(Index)) {
    if (Each.Character != CHAR_NULL) Line += Each.Character;
  }
  return Line;
}

std::string TextConsole::Text() const {
  std::string All;
  for (size_t Index = 0; Index < Cells.size(); ++Index) All += ToUtf8(Row(Index)) + "\n";
  return All;
}

TextConsole& Console() {
  TextConsole& Device = Instance<TextConsole>();
  // An output that is already set in the system table is left in place.
  if (!gST->ConOut) {
    gST->ConOut = &Device;
    InstallProtocol(gST->ConsoleOutHandle, *gST->ConOut);
  }
  return Device;
}

KeyboardDevice::KeyboardDevice() {
  gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, SignalWhenKeyWaits, nullptr, &mInput.WaitForKey);
  // Both protocols share one event, since they read from the same queue.
  mInputEx.WaitForKeyEx = mInput.WaitForKey;
  mInput.Reset = Service<[](EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, BOOLEAN) {
    Keyboard().Waiting.clear();
    return EFI_SUCCESS;
  }>;
  mInput.ReadKeyStroke = Service<[](EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY* Key) {
    // Data starts as zeros, so the caller gets an empty key when none is waiting.
    EFI_KEY_DATA Data{};
    const EFI_STATUS Status = Keyboard().Read(Data);
    *Key = Data.Key;
    return Status;
  }>;
  using InputEx = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;
  mInputEx.Reset = Service<[](InputEx*, BOOLEAN Extended) { return gST->ConIn->Reset(gST->ConIn, Extended); }>;
  mInputEx.ReadKeyStrokeEx = Service<[](InputEx*, EFI_KEY_DATA* Key) { return Keyboard().Read(*Key); }>;
  mInputEx.SetState = Service<[](InputEx*, const uint8_t*) { return EFI_SUCCESS; }>;
  mInputEx.RegisterKeyNotify =
      Service<[](InputEx*, EFI_KEY_DATA*, InputEx::KeyNotify, void**) { return EFI_UNSUPPORTED; }>;
}

void KeyboardDevice::Connect() {
  gST->ConIn = &mInput;
  InstallProtocol(gST->ConsoleInHandle, mInputEx);
  InstallProtocol(gST->ConsoleInHandle, mInput);
}

EFI_STATUS KeyboardDevice::Read(EFI_KEY_DATA& Key) {
  if (Waiting.empty()) {
    // Polling an empty queue moves the clock on, so a loop that polls for a key until a timeout
    // still ends.
    Clock().AdvanceForEmptyPoll();
    return EFI_NOT_READY;
  }
  Key = Waiting.front();
  Waiting.pop_front();
  return EFI_SUCCESS;
}

void KeyboardDevice::Queue(EFI_INPUT_KEY Key, uint32_t Shift) {
  // The valid bits are set even without a modifier, so a reader can tell "no shift key held" from
  // "state unknown".
  Waiting.push_back({Key, {EFI_SHIFT_STATE_VALID | Shift, EFI_TOGGLE_STATE_VALID}});
}

void KeyboardDevice::Strike(EFI_INPUT_KEY Key, uint32_t Shift) {
  Queue(Key, Shift);
  // The pause gives the code under test time to take the key before the next one. Typing three
  // characters asks for 3 x 150 = 450 ms.
  Cpu().RunFor(KeyPause);
}

void KeyboardDevice::Type(std::u16string_view Text) {
  for (const char16_t Character : Text) Press(Character);
}

KeyboardDevice& Keyboard() {
  KeyboardDevice& Device = Instance<KeyboardDevice>();
  if (!gST->ConIn) Device.Connect();
  return Device;
}

void ConnectConsoles() {
  Screen();
  Console();
  Keyboard();
}

}  // namespace Host
