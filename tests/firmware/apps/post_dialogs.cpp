// Shows each dialog of the post manager as another driver would, and traces what it returned.
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

constexpr char16_t SixtyColumns[] = u"This message is exactly sixty columns wide, so it must wrap.";

POST_MANAGER_PROTOCOL* gPost;
EFI_HII_HANDLE gStrings;

// A package list with one English string package, which holds only the language's name.
void PublishStrings() {
  // The header is 4 bytes of length and type, two 4-byte offsets, 32 zero bytes, a 2-byte id and
  // the 6 bytes of "en-US" with its terminator: 52. The string data adds 1 + 4 + 1 = 6. Changing
  // the language or the text changes these sums.
  constexpr uint32_t HeaderSize = 52, PackageSize = HeaderSize + 6;
  ByteWriter List;
  // The list's length covers its own header, the string package and the 4-byte end package.
  List.Guid("6E2B94D0-3A17-4C85-BF60-D47A1E95C832"_guid).U32(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + PackageSize + 4);
  // The package type goes in the top byte and the length in the 24 bits below.
  List.U32(EFI_HII_PACKAGE_STRINGS << 24 | PackageSize)
      .U32(HeaderSize)
      .U32(HeaderSize)
      .Zeros(32)
      .U16(1)
      .AsciiZ("en-US");
  List.U8(0x14).Utf16Z(u"E").U8(0).U32(uint32_t{EFI_HII_PACKAGE_END} << 24 | 4);
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  Database->NewPackageList(Database, List.Span().data(), nullptr, &gStrings);
}

// Adds a new string to the published package on each call, so PublishStrings must have set
// gStrings first.
EFI_STRING_ID Text(const std::u16string& Words) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  EFI_STRING_ID Id = 0;
  Strings->NewString(Strings, gStrings, &Id, "en-US", nullptr, Words.c_str(), nullptr);
  return Id;
}

void AwaitKey() {
  // ReadKeyStroke returns an error while no key is waiting. The key that ends the loop is consumed
  // and dropped.
  for (EFI_INPUT_KEY Key; EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));) Hardware::Pause();
}

void AskThreeTimes() {
  for (int Round = 1; Round <= 3; ++Round) {
    // Starts at a value other than 0 or 1, so the trace can show a box that wrote no answer.
    uint8_t Answer = 0xFF;
    gPost->ShowPostMessageBox(Format(u"Question %d", Round).c_str(), SixtyColumns, MessageBoxType::YesNo, &Answer);
    Trace("dialogs: answer %d", Answer);
  }
}

void ShowMenuTwice() {
  // Ends up with 31 items: 30 numbered ones, of which 1 becomes a separator and 2 is disabled, and
  // a last one for the key s alone.
  std::vector<POPUP_MENU_ITEM> Items;
  for (int Index = 0; Index < 30; ++Index) Items.push_back({.StringId = Text(Format(u"Entry %02d", Index))});
  Items[1].StringId = POPUP_MENU_ITEM::Separator;
  Items[2].ItemKind = PopupItemKind::Disabled;
  Items.push_back({.StringId = Text(u"Secret"), .UnicodeChar = u's', .ItemKind = PopupItemKind::HotKeyOnly});
  for (const char16_t* Title : {u"First menu", u"Second menu"}) {
    // Starts afresh for each menu, so the second trace cannot repeat the first menu's choice.
    uint16_t Chosen = 0;
    const auto Status =
        gPost->ShowPostPopupMenu(gStrings, Text(Title), Text(u"Pick one"), Items.data(), Items.size(), &Chosen);
    Trace("dialogs: menu %r %d", Status, Chosen);
  }
  AwaitKey();
}

void AskForTextsTwice() {
  // Room for the 8 characters that each field allows, plus the terminator.
  char16_t Name[9] = u"", Secret[9] = u"";
  INPUT_BOX_ITEM Fields[] = {{Text(u"Name"), 8, InputCharClass::Any, false, Name},
                             {Text(u"Secret"), 8, InputCharClass::Any, true, Secret}};
  // Both rounds share the buffers and nothing clears them in between, so the second box is handed
  // what the first one left.
  for (const char16_t* Title : {u"Sign in", u"Once more"}) {
    const auto Status = gPost->ShowPostInputBox(gStrings, Text(Title), Fields, std::size(Fields), nullptr);
    Trace("dialogs: input %r %s %s", Status, Name, Secret);
  }
}

void ShowProgress() {
  // The handle that ties the calls together: each gets its address, from Open through the updates
  // to Close.
  void* Box = nullptr;
  POST_HOT_KEY Key{};
  gPost->ShowPostProgressBox(ProgressBoxAction::Open, u"Progress", SixtyColumns, u"Please wait", 0, &Box, &Key);
  for (const size_t Percent : {50, 100}) {
    gPost->ShowPostProgressBox(ProgressBoxAction::Update, nullptr, nullptr, nullptr, Percent, &Box, &Key);
    Trace("dialogs: progress %d", Percent);
    // Holds the box at 50 percent until one key is pressed, and at 100 until another.
    AwaitKey();
  }
  gPost->ShowPostProgressBox(ProgressBoxAction::Close, nullptr, nullptr, nullptr, 0, &Box, &Key);
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gPost = LocateProtocol<POST_MANAGER_PROTOCOL>();
  // Must come before the menus and input boxes, which refer to strings by id. The message boxes
  // take their text directly.
  PublishStrings();
  AskThreeTimes();
  ShowMenuTwice();
  AskForTextsTwice();
  ShowProgress();
  // The status of this last box becomes the application's own. Its text mixes Cyrillic, an arrow
  // and a line-drawing character.
  return gPost->ShowPostMessageBox(u"Glyphs", u"Настройки → │ ok", MessageBoxType::Ok, nullptr);
}
