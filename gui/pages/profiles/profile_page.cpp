// The settings-profile page: another driver's profiles on a USB drive, loaded and saved through its callback, and a
// readable list of the current settings. engine/services/upper_layers.h declares the way in.
#include <algorithm>

#include "engine/services/upper_layers.h"
#include "engine/strings/strings.h"
#include "gui/pages/dialogs/edit_box.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/files/volumes.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/profiles/settings_list.h"
#include "gui/pages/questions/value_text.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/firmware_identity.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { Logo = 1, ModelLine, VersionLine, DateLine, PathLine, DriveList, FileList, HelpBox };

constexpr size_t LongestPath = 349;
constexpr size_t LongestName = 20;
constexpr size_t LongestShownName = 99;
// A name is joined to the folder as it stands, so it must not lead anywhere else.
constexpr std::u16string_view ForbiddenNameCharacters = u"\\/:*?\"<>|";
constexpr std::u16string_view ProfileSuffix = u".CMO";
constexpr std::u16string_view SettingsSuffix = u"_setting.txt";
// The new profile is written here first, so that a failed write leaves the old one as it was. Neither name passes the
// list's filter, so what a save that was cut short leaves behind is never offered for loading; the next save in that
// folder clears it away.
constexpr std::u16string_view StagingName = u"~PROFILE.NEW";
// Where the old one waits while the new one takes its name.
constexpr std::u16string_view AsideName = u"~PROFILE.OLD";

struct ProfileBrowser {
  VOLUME_LIST Volumes;
  std::vector<VOLUME> Drives;  // The USB volumes, as the drive list shows them.
  std::u16string Path;
  FILE_LIST Entries;  // What the file list shows.
  PROFILE_CALLBACK Callback = nullptr;
  bool Leaving = false;
  bool Applied = false;
};

NodeRef gUserProfileTree;
ProfileBrowser gProfile;

PAGE_NODE* Find(NodeId Id) { return FindNodeById(gUserProfileTree, Id); }

void SetLine(NodeId Id, EFI_STRING_ID Caption, std::u16string_view Text) {
  Find(Id)->SetText(GetHiiString(Caption).append(Text));
}

void Leave() {
  gProfile.Leaving = true;
  CApplication::GetInstance().EndModal();
}

void ConfirmExitProfile() {
  if (GuiMessageBoxIds(Str::ProfileExitQuestion, Str::ProfileExitNote, MessageBoxType::YesNo)) Leave();
}

void OnProfileExitButton() { ConfirmExitProfile(); }

void ShowFileList() { ShowPage(gUserProfileTree, Find(FileList)); }

// A folder that cannot be read keeps the rows and the path of the one before it.
bool ListProfileFiles(std::u16string Path) {
  auto Listing = ListDirectory(gProfile.Volumes, Path, u".cmo", ProfileSuffix);
  if (!Listing) return false;
  gProfile.Entries = std::move(*Listing);
  gProfile.Path = std::move(Path);
  SetLine(PathLine, Str::FilePathCaption, gProfile.Path);
  PAGE_NODE& List = *Find(FileList);
  List.Item.Options.clear();
  for (const FILE_ENTRY& Entry : gProfile.Entries) List.Item.Options.push_back(FormatFileEntry(Entry));
  List.Item.Current = 0;
  List.Raise(DIRTY_FORMAT);
  return true;
}

void RefreshFileList() {
  ListProfileFiles(gProfile.Path);
  ShowFileList();
}

void OpenFolder(std::u16string Path) {
  if (Path.size() <= LongestPath && ListProfileFiles(std::move(Path))) ShowFileList();
}

bool IsRoot(std::u16string_view Path) { return Path.find(u'\\') + 1 == Path.size(); }

bool IsAcceptableName(std::u16string_view Name) {
  return Name.find_first_of(ForbiddenNameCharacters) == std::u16string_view::npos && Name != u"." && Name != u"..";
}

// Nothing for Cancel and for an empty name; each time the field starts empty.
std::optional<std::u16string> AskForName(EFI_STRING_ID Prompt) {
  auto Name = AskForText(GetHiiString(Str::ProfileTitle), GetHiiString(Prompt), {}, LongestName);
  if (!Name || Name->empty()) return std::nullopt;
  return Name;
}

void ShowSaveFailed() { GuiMessageBoxIds(Str::ProfileTitle, Str::ProfileSaveFailed); }

void ShowSavedAs(std::u16string_view FullName) {
  GuiMessageBoxIdText(Str::ProfileSaved,
                      Format(GetHiiString(Str::ProfileSavedAs), FullName.substr(0, LongestShownName)));
}

// The drive cannot take a file. The page closes, since nothing on it can be saved.
void GiveUpOnDrive() {
  RunMessageBox(GetHiiString(Str::ProfileTitle), GetHiiString(Str::ProfileNtfsNotSupported));
  Leave();
}

void ShowApplyResult(ProfileResult Result) {
  const auto Failed = [](EFI_STRING_ID Reason) {
    GuiMessageBoxIdText(Str::ProfileTitle, GetHiiString(Str::ProfileLoadFailed) + u'\n' + GetHiiString(Reason));
  };
  switch (Result) {
    case ProfileResult::Applied: GuiMessageBoxIds(Str::ProfileTitle, Str::ProfileLoaded); break;
    case ProfileResult::Damaged: Failed(Str::ProfileDamaged); break;
    case ProfileResult::OtherPlatform: Failed(Str::ProfileOtherPlatform); break;
    case ProfileResult::OtherCpuFamily: Failed(Str::ProfileOtherCpuFamily); break;
    case ProfileResult::OtherControlVersion: Failed(Str::ProfileOtherControlVersion); break;
    default: GuiMessageBoxIds(Str::ProfileTitle, Str::ProfileUnknownError); break;
  }
}

void LoadProfile(const std::u16string& FullName) {
  if (!GuiMessageBoxIds(Str::ProfileTitle, Str::ProfileLoadQuestion, MessageBoxType::YesNo)) return;
  File Source = OpenVolumeFile(gProfile.Volumes, FullName);
  if (!Source) return Leave();
  PoolBuffer Contents = ReadWholeFile(Source);
  Source = {};
  if (!Contents) return GuiMessageBoxIds(Str::ProfileTitle, Str::ProfileReadFailed), void();
  uint64_t Size = Contents.size();
  void* Buffer = Contents.data();
  const ProfileResult Result = gProfile.Callback(ProfileOperation::Apply, &Size, &Buffer);
  gProfile.Applied |= Result == ProfileResult::Applied;
  ShowApplyResult(Result);
}

// The callback hands over pool memory, which is ours from then on, whatever it returned.
PoolBuffer ProduceProfile() {
  uint64_t Size = 0;
  void* Buffer = nullptr;
  gProfile.Callback(ProfileOperation::Produce, &Size, &Buffer);
  return PoolBuffer::Adopt(Buffer, Buffer ? Size : 0);
}

EFI_STATUS Rename(File& Open, std::u16string_view FullName) {
  auto About = Open.Info();
  if (!About) return EFI_DEVICE_ERROR;
  About->Name = FullName.substr(FullName.rfind(u'\\') + 1);
  return Open.SetInfo(*About);
}

// A file system cannot rename over a file, so the old profile steps aside under a name of its own, and goes only once
// the new one has its name. Until then, any failure leaves the old one where it was.
EFI_STATUS MoveIntoPlace(File& Staged, const std::u16string& FullName) {
  File Old = OpenVolumeFile(gProfile.Volumes, FullName, File::ReadWrite);
  if (!Old) return Rename(Staged, FullName);
  if (const EFI_STATUS Status = Rename(Old, gProfile.Path + std::u16string{AsideName}); EFI_ERROR(Status))
    return Status;
  if (const EFI_STATUS Status = Rename(Staged, FullName); EFI_ERROR(Status)) {
    Rename(Old, FullName);
    return Status;
  }
  Old.Delete();
  return EFI_SUCCESS;
}

void SaveProfile() {
  const auto Name = AskForName(Str::ProfileSaveQuestion);
  if (!Name) return;
  if (!IsAcceptableName(*Name)) return ShowSaveFailed();
  const PoolBuffer Profile = ProduceProfile();
  if (Profile.empty()) return ShowSaveFailed();

  const std::u16string FullName = gProfile.Path + *Name + std::u16string{ProfileSuffix};
  const std::u16string Staging = gProfile.Path + std::u16string{StagingName};
  for (const std::u16string_view Stale : {StagingName, AsideName}) {
    if (File Left = OpenVolumeFile(gProfile.Volumes, gProfile.Path + std::u16string{Stale}, File::ReadWrite))
      Left.Delete();
  }
  File Staged = OpenVolumeFile(gProfile.Volumes, Staging, File::Create);
  if (!Staged) return GiveUpOnDrive();
  if (EFI_ERROR(WriteWholeFile(Staged, Profile.Span())) || EFI_ERROR(MoveIntoPlace(Staged, FullName))) {
    Staged.Delete();
    return ShowSaveFailed();
  }
  Staged = {};
  ShowSavedAs(FullName);
}

void SaveSettingsText() {
  const auto Name = AskForName(Str::ProfileSettingsQuestion);
  if (!Name) return;
  if (!IsAcceptableName(*Name)) return ShowSaveFailed();
  const Bytes Text = BuildSettingsText(MakeTimeStamp(), BuildSettingsList());
  if (Text.empty()) return;

  const std::u16string FullName = gProfile.Path + *Name + std::u16string{SettingsSuffix};
  File Target = OpenVolumeFile(gProfile.Volumes, FullName, File::Create);
  if (!Target) return GiveUpOnDrive();
  const EFI_STATUS Status = WriteWholeFile(Target, Text);
  Target = {};
  // Only a profile's failure is told: the list of settings is a courtesy.
  if (!EFI_ERROR(Status)) ShowSavedAs(FullName);
}

bool IsControlHeld(const KEY_RECORD& Key) {
  constexpr uint32_t Control = EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED;
  return (Key.KeyShiftState & EFI_SHIFT_STATE_VALID) && (Key.KeyShiftState & Control);
}

// Every key that the lists and the button leave: the page's own hot keys, and nothing else.
void OnProfileKey(PAGE_NODE&, ControlEvent&) {
  const KEY_RECORD Key = CApplication::GetInstance().GetLastKey();
  if (Key.ScanCode == SCAN_ESC) return ConfirmExitProfile();
  if (Key.ScanCode != SCAN_F2) return;
  if (IsControlHeld(Key)) {
    SaveSettingsText();
  } else {
    SaveProfile();
  }
  if (!gProfile.Leaving) RefreshFileList();
}

void OnProfileDriveListEvent(PAGE_NODE& List) {
  if (List.Item.Current < gProfile.Drives.size()) OpenFolder(gProfile.Drives[List.Item.Current].Name);
}

// The row is one of the shown listing, whatever the folder holds by now.
void OnProfileFileListEvent(PAGE_NODE& List) {
  if (List.Item.Current >= gProfile.Entries.size()) return;
  const FILE_ENTRY Entry = gProfile.Entries[List.Item.Current];
  if (Entry.IsDirectory) {
    if (Entry.Name == ParentDirectory && IsRoot(gProfile.Path)) return;
    return OpenFolder(EnterDirectory(gProfile.Path, Entry.Name));
  }
  LoadProfile(gProfile.Path + Entry.Name);
  if (!gProfile.Leaving) ShowFileList();
}

const ITEM_TYPE ItemProfilePage{.OnCancel = ConfirmExitProfile, .OnKey = OnProfileKey};
const ITEM_TYPE ItemProfileButton{.OnKey = OnProfileKey};
const ITEM_TYPE ItemProfileList = [] {
  ITEM_TYPE Type = ItemOptionList;
  Type.OnKey = OnProfileKey;
  return Type;
}();

constexpr int32_t HeaderHeight = 56;
constexpr int32_t Margin = 24;
constexpr int32_t CardTop = 112;
constexpr int32_t CardHeight = 112;
constexpr int32_t TextLeft = Margin + 104;
constexpr int32_t FolderLeft = 280;
constexpr int32_t BrowserTop = 248;
constexpr int32_t PanelTop = BrowserTop + 32;
constexpr int32_t PanelHeight = 360;
constexpr int32_t ListTop = PanelTop + 40;
constexpr int32_t ListHeight = PanelHeight - 48;
constexpr int32_t FooterTop = 656;

constexpr NODE_PROPERTY Value[] = {FontSize(Theme::BodyFontSize), TextColour(Theme::SoftText), FitHeight()};

// clang-format off
const LAYOUT_ROW ProfileRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Type = &ItemProfilePage},

    {.Layout = ImageItem, .Box = {0, 0, Theme::DesignWidth, HeaderHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, HeaderHeight, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Id = Logo, .Layout = ImageItem, .Box = {22, 10, 89, 35}, .Style = {Image(Img::FrameLogo)}},
    {.Layout = ImageItem, .Box = {128, 19, 0, 18}, .Look = Styles::UprightRule},
    {.Layout = Label, .Box = {144, 8, 720}, .Look = Styles::DialogTitle, .Text = Str::ProfileTitle},
    {.Layout = Label, .Box = {Margin, 76, 976}, .Look = Styles::Body, .Style = {TextColour(Theme::SoftText)},
     .Text = Str::ProfileIntro},

    {.Layout = ImageItem, .Box = {Margin, CardTop, 976, CardHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {Margin + 24, CardTop + 24, 64, 64}, .Style = {Image(Img::ProfileCard)}},
    {.Layout = Label, .Box = {TextLeft, CardTop + 12, 840}, .Look = Styles::Heading, .Text = Str::ProfileFlashHeading},
    {.Id = ModelLine, .Layout = Label, .Box = {TextLeft, CardTop + 40, 840}, .Look = Value},
    {.Id = VersionLine, .Layout = Label, .Box = {TextLeft, CardTop + 62, 840}, .Look = Value},
    {.Id = DateLine, .Layout = Label, .Box = {TextLeft, CardTop + 84, 840}, .Look = Value},

    {.Layout = ImageItem, .Box = {Margin, BrowserTop, 18, 18}, .Style = {Image(Img::ProfileDrive)}},
    {.Layout = Label, .Box = {Margin + 28, BrowserTop, 216}, .Look = Styles::Heading, .Style = {TextColour(Theme::Text)},
     .Text = Str::StorageDevices},
    {.Id = PathLine, .Layout = Label, .Box = {FolderLeft, BrowserTop, 720, 20},
     .Style = {FontSize(Theme::BodyFontSize), TextColour(Theme::Text)}},
    {.Layout = ImageItem, .Box = {Margin, PanelTop, 240, PanelHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {FolderLeft, PanelTop, 720, PanelHeight}, .Look = Styles::Panel},
    {.Layout = Label, .Box = {Margin + 16, PanelTop + 9, 208}, .Look = Styles::Note, .Text = Str::DriveHeading},
    {.Layout = Label, .Box = {FolderLeft + 16, PanelTop + 9, 688}, .Look = Styles::Note, .Text = Str::FolderHeading},
    {.Layout = ImageItem, .Box = {Margin, PanelTop + 32, 240}, .Look = Styles::Hairline},
    {.Layout = ImageItem, .Box = {FolderLeft, PanelTop + 32, 720}, .Look = Styles::Hairline},
    {.Id = DriveList, .Layout = ListBox, .Box = {Margin + 6, ListTop, 228, ListHeight}, .Look = Styles::ListBox,
     .Type = &ItemProfileList, .Handler = OnProfileDriveListEvent},
    {.Id = FileList, .Layout = ListBox, .Box = {FolderLeft + 6, ListTop, 708, ListHeight}, .Look = Styles::FileList,
     .Type = &ItemProfileList, .Handler = OnProfileFileListEvent},

    {.Layout = ImageItem, .Box = {0, FooterTop, Theme::DesignWidth, Theme::DesignHeight - FooterTop}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, FooterTop, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Id = HelpBox, .Layout = PageContainer, .Box = {Margin, FooterTop + 12, 800, 96}},
    {.Parent = HelpBox, .Layout = ImageItem, .Box = {0, 3, 20, 20}, .Style = {Image(Img::Info)}},
    {.Parent = HelpBox, .Layout = Label, .Box = {28, 4, 760}, .Look = Styles::Heading, .Style = {TextColour(Theme::Text)},
     .Text = Str::HelpHeading},
    {.Parent = HelpBox, .Layout = Label, .Box = {28, 28, 760}, .Look = Styles::Note, .Text = Str::ProfileHelp},
    {.Layout = Button, .Box = {873, FooterTop + 36}, .Look = Styles::Button, .Text = Str::ExitButton,
     .Type = &ItemProfileButton, .Handler = OnProfileExitButton},
};
// clang-format on

void ShowFirmwareIdentity() {
  const FirmwareIdentity Running = RunningFirmware();
  SetLine(ModelLine, Str::ModelCaption, Widen(Running.Model));
  SetLine(VersionLine, Str::VersionCaption, Widen(Running.Version()));
  SetLine(DateLine, Str::DateCaption, Widen(Running.Date));
}

void BuildUserProfileTree() {
  BuildPageTree(gUserProfileTree, ProfileRows);
  const auto Features =
      NvramVariable{BoardFeatureStore::Name, BoardFeatureStore::Guid}.ReadValue<BoardFeatureStore>().value_or(
          BoardFeatureStore{});
  if (Features.HideBrandImages) FreeNodeTree(Find(Logo));
}

void BuildUserProfilePage() {
  BuildUserProfileTree();
  ShowFirmwareIdentity();
  for (const VOLUME& Drive : gProfile.Drives) Find(DriveList)->Item.Options.push_back(Drive.Name);
  if (!ListProfileFiles(gProfile.Drives.front().Name)) {
    gProfile.Path = gProfile.Drives.front().Name;
    SetLine(PathLine, Str::FilePathCaption, gProfile.Path);
  }
}

void RunProfileLoop() {
  CApplication& Application = CApplication::GetInstance();
  // Each dialog ends every modal loop when it closes, so the page goes on until the user leaves it.
  while (!gProfile.Leaving && !Application.IsExiting()) Application.RunModal();
}

}  // namespace

bool RunUserProfilePage(PROFILE_CALLBACK Callback) {
  VOLUME_LIST Volumes = BuildVolumeList();
  std::vector<VOLUME> Drives = Volumes.UsbVolumes();
  if (Drives.empty() || !gCurrentPageTree) return false;

  const NodeRef SavedTree = gCurrentPageTree;
  const NodeRef SavedFocus = gCurrentFocusItem;
  gProfile = {.Volumes = std::move(Volumes), .Drives = std::move(Drives), .Callback = Callback};
  BuildUserProfilePage();
  SwitchToPage(gUserProfileTree, Find(FileList));
  RunProfileLoop();

  const bool Applied = gProfile.Applied;
  gProfile = {};
  SwitchToPage(SavedTree, SavedFocus);
  FreeNodeTree(gUserProfileTree);
  if (Applied) {
    // The loaded values are in the cache; every page shows them from now on.
    RefreshFixedTrees();
    ShowEnginePage();
  }
  return true;
}
