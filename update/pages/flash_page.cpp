#include "update/pages/flash_page.h"

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/files/volumes.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/pages/upper_layers.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/flash_update.h"
#include "platform/protocols/update_request.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/text/print.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"
#include "update/pages/internet_dialog.h"
#include "update/pages/method_dialog.h"
#include "update/pages/page_strings.h"
#include "update/pages/update_sequence.h"

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId {
  Logo = 1,
  RunningModel,
  RunningVersion,
  RunningDate,
  FileModel,
  FileVersion,
  FileDate,
  PathLine,
  DriveList,
  FileList,
  InternetButton,
  HelpBox,
  StatusLine,
  ProgressLine,
};

struct Browser {
  VOLUME_LIST Volumes;
  FILE_LIST Entries;  // What the file list shows.
};

NodeRef gFlashPageTree;
NodeRef gSavedPageTree;
NodeRef gSavedFocusItem;
Browser gBrowser;
std::u16string gFlashPagePath;  // The folder shown, with a final backslash.
bool gVolumesPresent;
bool gHideUpdateImage;
bool gInternetUpdateEnabled;

PAGE_NODE* Find(NodeId Id) { return FindNodeById(gFlashPageTree, Id); }

void SetLine(NodeId Id, EFI_STRING_ID Caption, std::u16string_view Text) {
  Find(Id)->SetText(GetHiiString(Caption).append(Text));
}

// The same, for a line that has a string of its own.
void SetLine(NodeId Id, EFI_STRING_ID Line, EFI_STRING_ID Caption, std::u16string_view Text) {
  SetStringAndRefreshNode(Line, GetHiiString(Caption).append(Text), gFlashPageTree, Id);
}

void SetHidden(NodeId Id, bool Hidden) {
  Find(Id)->Item.State = Hidden ? ITEM_STATE_HIDDEN : ITEM_STATE_NORMAL;
  Find(Id)->Raise(DIRTY_STATE);
}

void ShowCurrentFirmwareInfo() {
  const auto* Driver = LocateProtocol<FLASH_UPDATE_PROTOCOL>();
  if (!Driver) return;
  FirmwareIdentity Running = RunningFirmware();
  if (Driver->Info->Model) Running.Model = Driver->Info->Model;
  SetLine(RunningModel, Str::RunningModelLine, Str::ModelCaption, Widen(Running.Model));
  SetLine(RunningVersion, Str::RunningVersionLine, Str::VersionCaption, Widen(Running.Version()));
  SetLine(RunningDate, Str::RunningDateLine, Str::DateCaption, Widen(Running.Date));
}

// A folder that cannot be read shows as empty, rather than as the one before it.
void ListCapsuleFiles(std::u16string Path) {
  gBrowser.Entries = ListDirectory(gBrowser.Volumes, Path, u".cap", u".CAP").value_or(FILE_LIST{});
  gFlashPagePath = std::move(Path);
  SetLine(PathLine, Str::FilePathLine, Str::FilePathCaption, gFlashPagePath);
  PAGE_NODE& List = *Find(FileList);
  List.Item.Options.clear();
  for (const FILE_ENTRY& Entry : gBrowser.Entries) List.Item.Options.push_back(FormatFileEntry(Entry));
  List.Item.Current = 0;
  List.Raise(DIRTY_FORMAT);
}

void OpenFolder(std::u16string Path) {
  ListCapsuleFiles(std::move(Path));
  ShowPage(gFlashPageTree, Find(gBrowser.Entries.empty() ? DriveList : FileList));
}

// The update clears a firmware TPM, and with it the key of an encrypted disk.
bool ConfirmEncryptionNotice() {
  const SetupStore* Edited = FindCachedStore<SetupStore>();
  const auto Stored = NvramVariable{SetupStore::Name, SetupStore::Guid}.ReadValue<SetupStore>();
  const bool IsAtRisk = Edited && Stored && Edited->TpmMissing == 0 && Stored->FirmwareTpm == 1;
  return !IsAtRisk || GuiMessageBoxIds(Str::ImportantNotice, Str::EncryptionNotice, MessageBoxType::YesNo);
}

void UpdateFromFile(const std::u16string& Path) {
  if (!ConfirmEncryptionNotice() || !GuiMessageBoxIds(Str::UpdateTitle, Str::ReadThisFile, MessageBoxType::YesNo))
    return;
  File Source = OpenVolumeFile(gBrowser.Volumes, Path);
  if (!Source) return;
  const PoolBuffer Capsule = ReadWholeFile(Source);
  Source = {};
  if (Capsule) {
    OfferCapsule(Capsule, CapsuleSource::Storage);
  } else {
    GuiMessageBoxIds(Str::UpdateTitle, Str::ReadFailed);
  }
}

void OnDriveListEvent(PAGE_NODE& List) {
  if (List.Item.Current < gBrowser.Volumes.Volumes.size()) OpenFolder(gBrowser.Volumes.Volumes[List.Item.Current].Name);
}

void OnCapsuleFileListEvent(PAGE_NODE& List) {
  if (List.Item.Current >= gBrowser.Entries.size()) return;
  const FILE_ENTRY Entry = gBrowser.Entries[List.Item.Current];
  if (Entry.IsDirectory) return OpenFolder(EnterDirectory(gFlashPagePath, Entry.Name));
  UpdateFromFile(gFlashPagePath + Entry.Name);
  SetLine(PathLine, Str::FilePathLine, Str::FilePathCaption, gFlashPagePath);
  ShowPage(gFlashPageTree, &List);
}

void ConfirmLeaveFlashUpdate() {
  if (!GuiMessageBoxIds(Str::UpdateTitle, Str::ConfirmLeaveUpdate, MessageBoxType::YesNo)) return;
  // In these boot modes the page stands in place of setup, so there is nothing to go back to.
  if (IsFlashBootMode()) ResetCold();
  SwitchToPage(gSavedPageTree, gSavedFocusItem);
}

void OnFlashPageKey() {
  if (CApplication::GetInstance().GetLastKey().ScanCode == SCAN_ESC) ConfirmLeaveFlashUpdate();
}

void OnFlashExitButton() { ConfirmLeaveFlashUpdate(); }

constexpr ITEM_TYPE ItemFlashPage{.OnCancel = OnFlashPageKey};

constexpr int32_t HeaderHeight = 56;
constexpr int32_t FooterTop = 672;
constexpr int32_t Margin = 24;
constexpr int32_t CardWidth = 480;
constexpr int32_t RightCard = 520;
constexpr int32_t FolderLeft = 280;
constexpr int32_t ListTop = 312;
constexpr int32_t ListHeight = 336;

constexpr NODE_PROPERTY Value[] = {FontSize(Theme::BodyFontSize), TextColour(Theme::SoftText), FitHeight()};

// clang-format off
constexpr LAYOUT_ROW FlashRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Type = &ItemFlashPage},

    {.Layout = ImageItem, .Box = {0, 0, Theme::DesignWidth, HeaderHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, HeaderHeight, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Id = Logo, .Layout = ImageItem, .Box = {22, 10, 89, 35}, .Style = {Image(Img::FrameLogo)}},
    {.Layout = ImageItem, .Box = {128, 19, 0, 18}, .Look = Styles::UprightRule},
    {.Layout = Label, .Box = {144, 8, 720}, .Look = Styles::DialogTitle, .Text = Str::UpdateUtilityTitle},

    {.Layout = ImageItem, .Box = {Margin, 80, CardWidth, 136}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {Margin + 24, 116, 64, 64}, .Style = {Image(Img::UpdateChip)}},
    {.Layout = Label, .Box = {Margin + 112, 96, 352}, .Look = Styles::Heading, .Text = Str::FlashHeading},
    {.Id = RunningModel, .Layout = Label, .Box = {Margin + 112, 128, 352}, .Look = Value},
    {.Id = RunningVersion, .Layout = Label, .Box = {Margin + 112, 152, 352}, .Look = Value},
    {.Id = RunningDate, .Layout = Label, .Box = {Margin + 112, 176, 352}, .Look = Value},

    {.Layout = ImageItem, .Box = {RightCard, 80, CardWidth, 136}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {RightCard + 24, 116, 64, 64}, .Style = {Image(Img::UpdateFile)}},
    {.Layout = Label, .Box = {RightCard + 112, 96, 352}, .Look = Styles::Heading, .Text = Str::FileHeading},
    {.Id = FileModel, .Layout = Label, .Box = {RightCard + 112, 128, 352}, .Look = Value, .Text = Str::ModelCaption},
    {.Id = FileVersion, .Layout = Label, .Box = {RightCard + 112, 152, 352}, .Look = Value, .Text = Str::VersionCaption},
    {.Id = FileDate, .Layout = Label, .Box = {RightCard + 112, 176, 352}, .Look = Value, .Text = Str::DateCaption},

    {.Layout = ImageItem, .Box = {Margin, 240, 18, 18}, .Style = {Image(Img::UpdateDrives)}},
    {.Layout = Label, .Box = {Margin + 28, 240, 216}, .Look = Styles::Heading, .Style = {TextColour(Theme::Text)},
     .Text = Str::StorageDevices},
    {.Id = PathLine, .Layout = Label, .Box = {FolderLeft, 240, 720, 20}, .Style = {FontSize(Theme::BodyFontSize), TextColour(Theme::Text)}},
    {.Layout = ImageItem, .Box = {Margin, 272, 240, 384}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {FolderLeft, 272, 720, 384}, .Look = Styles::Panel},
    {.Layout = Label, .Box = {Margin + 16, 281, 208}, .Look = Styles::Note, .Text = Str::DriveHeading},
    {.Layout = Label, .Box = {FolderLeft + 16, 281, 688}, .Look = Styles::Note, .Text = Str::FolderHeading},
    {.Layout = ImageItem, .Box = {Margin, 304, 240}, .Look = Styles::Hairline},
    {.Layout = ImageItem, .Box = {FolderLeft, 304, 720}, .Look = Styles::Hairline},
    {.Id = DriveList, .Layout = ListBox, .Box = {Margin + 6, ListTop, 228, ListHeight}, .Look = Styles::ListBox,
     .Type = &ItemOptionList, .Handler = OnDriveListEvent},
    {.Id = FileList, .Layout = ListBox, .Box = {FolderLeft + 6, ListTop, 708, ListHeight}, .Look = Styles::FileList,
     .Type = &ItemOptionList, .Handler = OnCapsuleFileListEvent},

    {.Layout = ImageItem, .Box = {0, FooterTop + 8, Theme::DesignWidth, 88}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, FooterTop + 8, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Id = HelpBox, .Layout = PageContainer, .Box = {Margin, FooterTop + 24, 624, 64}},
    {.Parent = HelpBox, .Layout = ImageItem, .Box = {0, 3, 20, 20}, .Style = {Image(Img::Info)}},
    {.Parent = HelpBox, .Layout = Label, .Box = {28, 4, 592}, .Look = Styles::Heading, .Style = {TextColour(Theme::Text)},
     .Text = Str::HelpHeading},
    {.Parent = HelpBox, .Layout = Label, .Box = {28, 28, 592}, .Look = Styles::Note, .Text = Str::UpdatePageHelp},
    {.Id = StatusLine, .Layout = Label, .Box = {Margin, FooterTop + 24, 608}, .Look = Styles::Body, .Text = Str::FlashStatusText},
    {.Id = ProgressLine, .Layout = ProgressBar, .Box = {Margin, FooterTop + 52, 608, 24}, .Type = &ItemNumber},
    {.Id = InternetButton, .Layout = Button, .Box = {664, FooterTop + 34, 200}, .Look = Styles::Button,
     .Text = Str::InternetButtonText, .Handler = OpenInternetUpdatePage},
    {.Layout = Button, .Box = {873, FooterTop + 34}, .Look = Styles::Button, .Text = Str::ExitButton,
     .Handler = OnFlashExitButton},
};
// clang-format on

void ShowFlashProgressBar(bool Shown) {
  SetHidden(HelpBox, Shown);
  SetHidden(StatusLine, !Shown);
  SetHidden(ProgressLine, !Shown);
}

void BuildFlashUpdatePage() {
  BuildPageTree(gFlashPageTree, FlashRows);
  if (gHideUpdateImage) FreeNodeTree(Find(Logo));
  if (gInternetUpdateEnabled) {
    ShowInternetState(false);
  } else {
    FreeNodeTree(Find(InternetButton));
  }
  ShowFlashProgressBar(false);
  ShowCurrentFirmwareInfo();

  for (const VOLUME& Volume : gBrowser.Volumes.Volumes) Find(DriveList)->Item.Options.push_back(Volume.Label);
  ListCapsuleFiles(gFlashPagePath);
  if (!gVolumesPresent) {
    FreeNodeTree(Find(DriveList));
    FreeNodeTree(Find(FileList));
  }
}

}  // namespace

bool IsFlashUpdatePageRequested() { return UpdatePageRequest.ReadValue<uint8_t>() == 1; }

EFI_STATUS OpenFlashUpdatePage() {
  // Cleared first: an unattended update ends in a reset, which must not come back here.
  const EFI_STATUS Cleared = UpdatePageRequest.WriteValue(uint8_t{0});
  if (!gFlashPageTree || gCurrentPageTree.Get() != gFlashPageTree.Get()) {
    gSavedPageTree = gCurrentPageTree;
    gSavedFocusItem = gCurrentFocusItem;
  }
  gBrowser = {.Volumes = BuildVolumeList()};
  gVolumesPresent = !gBrowser.Volumes.Volumes.empty();
  const auto Features =
      NvramVariable{BoardFeatureStore::Name, BoardFeatureStore::Guid}.ReadValue<BoardFeatureStore>().value_or(
          BoardFeatureStore{});
  gHideUpdateImage = Features.HideBrandImages;
  gInternetUpdateEnabled = Features.InternetUpdate;
  gFlashPagePath = u"fs0:\\";
  BuildFlashUpdatePage();
  AtSetupExit([] { gBrowser = {}; });
  ShowFlashPage();
  RunBootModeCapsuleUpdate();
  if (gInternetUpdateEnabled && !IsFlashBootMode()) ShowPage(&BuildUpdateMethodPage());
  return Cleared;
}

void OpenFlashUpdatePageAction() { OpenFlashUpdatePage(); }

void ShowFlashPage() { SwitchToPage(gFlashPageTree, Find(DriveList)); }

void ShowCapsuleFileInfo(const FirmwareIdentity& Capsule) {
  SetLine(FileModel, Str::ModelCaption, Widen(Capsule.Model));
  SetLine(FileVersion, Str::VersionCaption, Widen(Capsule.Version()));
  SetLine(FileDate, Str::DateCaption, Widen(Capsule.Date));
  UpdateNodeWidgets(gFlashPageTree);
}

void ClearCapsuleFileInfo() { ShowCapsuleFileInfo({}); }

void ShowCapsuleName(const FirmwareIdentity& Capsule) {
  SetStringAndRefreshNode(Str::FilePathLine,
                          Format(u"%s%s%a-VORLAN-%a%a.CAP", GetHiiString(Str::FilePathCaption), gFlashPagePath,
                                 Capsule.Model, Capsule.MajorVersion, Capsule.MinorVersion),
                          gFlashPageTree, PathLine);
}

void ListCapsuleFilesAgain() {
  if (gVolumesPresent) ListCapsuleFiles(gFlashPagePath);  // Without volumes the page has no lists.
}

void ShowInternetState(bool Online) {
  SetStringAndRefreshNode(Str::InternetButtonText, GetHiiString(Online ? Str::InternetOnline : Str::InternetOffline),
                          gFlashPageTree, InternetButton);
}

void ShowFlashProcessing() {
  SetStringAndRefreshNode(Str::FlashStatusText, GetHiiString(Str::Processing), gFlashPageTree, StatusLine);
  ShowFlashProgressBar(true);
  Find(ProgressLine)->Item.Current = 0;
  Find(ProgressLine)->Raise(DIRTY_TEXT);
  ShowPage(gFlashPageTree);
  CApplication::GetInstance().UpdateScreen();
}

void ShowFlashProgress(uint32_t Done, uint32_t Total) {
  PAGE_NODE& Bar = *Find(ProgressLine);
  const size_t Percent = uint64_t{Done} * 100 / Total;
  if (std::exchange(Bar.Item.Current, Percent) == Percent) return;
  Bar.Raise(DIRTY_TEXT);
  UpdateNodeWidgets(&Bar);
  CApplication::GetInstance().UpdateScreen();
}

void HideFlashProgress() {
  ShowFlashProgressBar(false);
  UpdateNodeWidgets(gFlashPageTree);
}
