/*
 * Copies the screen when F12 is pressed, asks for a USB drive in a modal popup and writes the
 * picture there as a BMP. HotKeyF12 keeps one capture on its stack and lends it through gCapture
 * to the list handler, which runs inside the popup's modal loop. The copy is taken before the
 * popup is shown, so the popup is not in the picture. Popup and notices each run a nested loop and
 * then put the modal flags back, so an interrupted dialog can go on.
 */
#include "gui/pages/tools/screen_capture.h"

#include <cstring>

#include "engine/questions/callbacks.h"
#include "engine/strings/strings.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/files/volumes.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/render_manager.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/services.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

#pragma pack(push, 1)
// Packed to match the file format, whose header has no gaps: FileSize starts at byte 2, where
// natural alignment would move it to 4. The file part takes 14 bytes and the part from InfoSize on
// takes 40, together the 54 that is asserted below.
struct CAPTURE_BMP_HEADER {
  char Signature[2] = {'B', 'M'};
  uint32_t FileSize = 0;
  uint32_t Reserved = 0;
  uint32_t PixelOffset = sizeof(CAPTURE_BMP_HEADER);
  uint32_t InfoSize = 40;
  int32_t Width = 0;
  int32_t Height = 0;  // Positive: the rows are stored bottom up.
  uint16_t Planes = 1;
  uint16_t BitsPerPixel = 32;
  uint32_t Compression = 0;
  uint32_t ImageSize = 0;
  int32_t HorizontalResolution = 0;
  int32_t VerticalResolution = 0;
  uint32_t ColoursUsed = 0;
  uint32_t ImportantColours = 0;
};
#pragma pack(pop)
static_assert(sizeof(CAPTURE_BMP_HEADER) == 54);

constexpr size_t BytesPerPixel = 4;
constexpr size_t FileNameLength = 99;

enum : NodeId { Drives = 1 };

struct CAPTURE {
  PoolBuffer Snapshot;
  uint32_t Width = 0;
  uint32_t Height = 0;
  VOLUME_LIST Volumes;  // Of its own: other pages may be using theirs.
};

NodeRef gCapturePopupTree;
NodeRef gCaptureNoticeTree;
// Set for the whole of HotKeyF12. A second F12 pressed in one of its modal loops returns at once,
// so a capture never starts inside another.
bool gCaptureBusy = false;
// Points at a local of HotKeyF12 while the popup runs; SaveCapture and CapturePopupList
// dereference it without a test and so must be called only from there.
CAPTURE* gCapture = nullptr;

// What a capture must leave as it found it, for a dialog that it interrupts to go on.
class ModalStateKeeper {
 public:
  ModalStateKeeper() : mPopupActive(gPopupActive), mModalExit(CApplication::GetInstance().IsModalExiting()) {}
  ~ModalStateKeeper() {
    gPopupActive = mPopupActive;
    CApplication::GetInstance().SetModalExiting(mModalExit);
  }

 private:
  bool mPopupActive;
  bool mModalExit;
};

// A modal loop of its own, after which the screen is as it was at F12.
void RunCaptureDialog(PAGE_NODE& Tree, PAGE_NODE* ReturnTree, PAGE_NODE* ReturnFocus) {
  const NodeRef Back = ReturnTree;
  const NodeRef Focus = ReturnFocus;
  {
    // The inner scope ends the keeper before the old page is shown again, so that page already
    // finds its own popup and modal flags.
    const ModalStateKeeper Kept;
    ShowPage(&Tree);
    gPopupActive = true;
    CApplication::GetInstance().ForgetFirstButton();
    CApplication::GetInstance().RunModal();
  }
  // Notices pass no page to return to; what follows them on the screen is then up to their caller.
  if (Back) ShowPage(Back, Focus);
}

void CloseCapturePopup() { CApplication::GetInstance().EndModal(); }

void ShowCaptureNotice(EFI_STRING_ID Title, std::u16string Message) {
  PAGE_NODE& Box = BuildConfirmBoxTree(gCaptureNoticeTree, GetHiiString(Title), std::move(Message), MessageBoxType::Ok,
                                       {CloseCapturePopup, CloseCapturePopup});
  RunCaptureDialog(Box, nullptr, nullptr);
}

std::u16string CaptureFileName(const VOLUME& Volume, const EFI_TIME& Now) {
  constexpr uint16_t Century = 2000;
  // At 14:05:07 on 9 March 2025 the name is the volume's name followed by 250309140507.BMP.
  const std::u16string Name = Format(u"%s%02d%02d%02d%02d%02d%02d.BMP", Volume.Name, Now.Year - Century, Now.Month,
                                     Now.Day, Now.Hour, Now.Minute, Now.Second);
  return Name.substr(0, FileNameLength);
}

// A file that was made for the picture goes again when the picture does not fit; one that was there is kept.
EFI_STATUS WriteCaptureBmp(File& Target, bool Created, const CAPTURE& Capture) {
  const PoolBuffer Image = BuildCaptureBmp(Capture.Snapshot.Span(), Capture.Width, Capture.Height);
  if (!Image) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS Status = WriteWholeFile(Target, Image.Span()); EFI_ERROR(Status)) {
    if (Created) Target.Delete();
    return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

void SaveCapture(const VOLUME& Volume) {
  EFI_TIME Now{};
  gRT->GetTime(&Now, nullptr);
  const std::u16string Path = CaptureFileName(Volume, Now);
  // Asked before the file is opened for creation, since afterwards it would exist in either case.
  // The name goes down to the second, so a second capture within the same second meets the first
  // one's file.
  const bool Existed = static_cast<bool>(OpenVolumeFile(gCapture->Volumes, Path));
  File Target = OpenVolumeFile(gCapture->Volumes, Path, File::Create);
  if (!Target) {
    const bool Protected = Target.OpenStatus() == EFI_WRITE_PROTECTED;
    return ShowCaptureNotice(Str::CaptureFailed,
                             GetHiiString(Protected ? Str::CaptureWriteProtected : Str::CaptureCannotCreate));
  }
  const EFI_STATUS Status = WriteCaptureBmp(Target, !Existed, *gCapture);
  // Lets go of the file before the notice, whose loop lasts until the user answers.
  Target = {};
  if (EFI_ERROR(Status)) return ShowCaptureNotice(Str::CaptureFailed, GetHiiString(Str::CaptureOutOfResources));
  ShowCaptureNotice(Str::CaptureSaved, Format(GetHiiString(Str::CaptureSavedIn), Path));
}

void CapturePopupList(PAGE_NODE& List, const ControlValue&) {
  // HotKeyF12 fills the options from the same list in the same order, so the chosen position also
  // picks the volume. The bounds test covers a list without entries.
  const std::vector<VOLUME> Usb = gCapture->Volumes.UsbVolumes();
  if (List.Item.Current < Usb.size()) SaveCapture(Usb[List.Item.Current]);
  // Ending a notice's loop does not end the popup's, because the keeper put the modal-exit flag
  // back. The popup is therefore closed here, whether or not the picture was saved.
  CloseCapturePopup();
}

constexpr ITEM_TYPE ItemDriveList{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return Node.Item.Current; },
    .GetFormat = [](PAGE_NODE& Node) -> ControlFormat { return OPTION_LIST{Node.Item.Options}; },
    .OnActivate =
        [](PAGE_NODE& Node, const ControlValue& Chosen) {
          // Stored first, because CapturePopupList reads the position from the node and not from
          // the value it is given.
          Node.Item.Current = Chosen.Number();
          CapturePopupList(Node, Chosen);
        },
};

// Escape closes the popup; a list that is dismissed otherwise leaves it open.
void CapturePopupKey() {
  if (CApplication::GetInstance().GetLastKey().ScanCode == SCAN_ESC) CloseCapturePopup();
}

constexpr ITEM_TYPE ItemCapturePopup{.OnCancel = CapturePopupKey};

constexpr int32_t ColumnLeft = 256;
constexpr int32_t ColumnWidth = 512;

// clang-format off
constexpr LAYOUT_ROW CapturePopupRows[] = {
    {.Layout = Label, .Box = {ColumnLeft, Theme::BandTop + 10, ColumnWidth}, .Look = Styles::DialogTitle,
     .Text = Str::CaptureSelectDrive},
    {.Layout = Separator, .Box = {ColumnLeft, Theme::BandTop + 56, ColumnWidth}, .Look = Styles::DialogSeparator},
    {.Id = Drives, .Layout = ListBox, .Box = {ColumnLeft, Theme::BandTop + 72, ColumnWidth, 200},
     .Look = Styles::ListBox, .Type = &ItemDriveList},
    {.Layout = Button, .Box = {ColumnLeft + ColumnWidth - Theme::ButtonWidth, Theme::BandTop + 296},
     .Look = Styles::Button, .Text = Str::Cancel, .Handler = CloseCapturePopup},
};
// clang-format on

PAGE_NODE* FindFocusedNode() {
  const CView* Focused = CFocusChain::GetInstance().GetFocusedView();
  // Without the test for a focused view, a null would match the first node that has no view.
  return Focused ? FindNode(gShownPageTree, [&](PAGE_NODE& Node) { return Node.GetView() == Focused; }) : nullptr;
}

bool TakeSnapshot(CAPTURE& Capture) {
  const Gfx::Bitmap& Screen = CRenderManager::GetInstance().GetBackBuffer();
  Capture.Width = Screen.Width();
  Capture.Height = Screen.Height();
  // A copy is needed because the dialogs are drawn after this and the back buffer changes with
  // them.
  Capture.Snapshot = PoolBuffer::Copy({reinterpret_cast<const uint8_t*>(Screen.Pixels().data()), Screen.ByteSize()});
  return static_cast<bool>(Capture.Snapshot);
}

}  // namespace

PoolBuffer BuildCaptureBmp(ByteSpan Pixels, uint32_t Width, uint32_t Height) {
  const size_t RowBytes = size_t{Width} * BytesPerPixel;
  const size_t ImageSize = RowBytes * Height;
  // Refuses a buffer that is shorter than the stated size, and a picture whose file size would not
  // fit the 32-bit field. For 1024 by 768 the pixels take 3145728 bytes and the file 3145782.
  if (Pixels.size() < ImageSize || ImageSize > UINT32_MAX - sizeof(CAPTURE_BMP_HEADER)) return {};
  PoolBuffer File = PoolBuffer::Allocate(sizeof(CAPTURE_BMP_HEADER) + ImageSize);
  if (!File) return {};

  CAPTURE_BMP_HEADER Header;
  Header.FileSize = static_cast<uint32_t>(File.size());
  Header.Width = static_cast<int32_t>(Width);
  Header.Height = static_cast<int32_t>(Height);
  Header.ImageSize = static_cast<uint32_t>(ImageSize);
  std::memcpy(File.data(), &Header, sizeof(Header));
  for (uint32_t Row = 0; Row < Height; ++Row) {
    // With three rows, rows 0, 1 and 2 go to places 2, 1 and 0. Rows in a BMP are padded to a
    // multiple of 4 bytes, which 4-byte pixels meet without filling.
    std::memcpy(File.data() + sizeof(Header) + (Height - 1 - Row) * RowBytes, Pixels.data() + Row * RowBytes, RowBytes);
  }
  return File;
}

void HotKeyF12() {
  if (gCaptureBusy || !gShownPageTree) return;
  const ScopedValue Busy(gCaptureBusy, true);
  // Page and focus are noted before a dialog takes their place on the screen.
  const NodeRef Back = gShownPageTree;
  const NodeRef Focus = FindFocusedNode();

  CAPTURE Capture{.Volumes = BuildVolumeList()};
  if (Capture.Volumes.UsbVolumes().empty()) {
    ShowCaptureNotice(Str::CaptureFailed, GetHiiString(Str::CaptureNoDrive));
    if (Back) ShowPage(Back, Focus);
    return;
  }
  if (!TakeSnapshot(Capture)) {
    ShowCaptureNotice(Str::CaptureFailed, GetHiiString(Str::CaptureOutOfResources));
    if (Back) ShowPage(Back, Focus);
    return;
  }

  const ScopedValue Current(gCapture, &Capture);
  PAGE_NODE& Popup = BuildDialog(gCapturePopupTree, {.Type = &ItemCapturePopup}, CapturePopupRows);
  PAGE_NODE& List = *FindNodeById(&Popup, Drives);
  for (const VOLUME& Volume : Capture.Volumes.UsbVolumes()) List.Item.Options.push_back(Volume.UsbLabel);
  RunCaptureDialog(Popup, Back, Focus);
  FreeNodeTree(gCapturePopupTree);
  FreeNodeTree(gCaptureNoticeTree);
}
