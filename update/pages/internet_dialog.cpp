#include "update/pages/internet_dialog.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/dialogs/progress_box.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "platform/uefi/event.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"
#include "update/net/base/text.h"
#include "update/net/base/timing.h"
#include "update/net/ppp/authentication.h"
#include "update/net/server_connection.h"
#include "update/pages/choice_cards.h"
#include "update/pages/flash_page.h"
#include "update/pages/network_stack.h"
#include "update/pages/page_strings.h"
#include "update/pages/update_sequence.h"

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { TitleLabel = 1, PromptLabel, StatusLine, DetailLabel, FirstFocus };

// The fixed addresses, in the order of their rows.
enum AddressRow : size_t { StationRow, MaskRow, GatewayRow, DnsRow, AddressRowCount };
constexpr EFI_STRING_ID AddressCaptions[AddressRowCount] = {Str::IpAddress, Str::SubnetMask, Str::DefaultGateway,
                                                            Str::PrimaryDnsServer};
constexpr size_t OctetsPerAddress = sizeof(EFI_IPv4_ADDRESS);

NodeRef gInternetPageTree;
std::u16string gPppoeAccount;
std::u16string gPppoePassword;
std::array<EFI_IPv4_ADDRESS, AddressRowCount> gFixedAddressOctets;
std::unique_ptr<ServerConnection> gConnection;  // It outlasts the dialog.
enum class ConnectionMode { None, Dhcp, Pppoe, FixedAddress } gConnectionMode;
std::u16string gDownloadPath;  // Of the release on offer, on the server.

void OnDhcpButton(PAGE_NODE& Card);
void OnPppoeButton(PAGE_NODE& Card);
void OnFixedIpButton(PAGE_NODE& Card);
void ShowTypeStep();
void OnConnectionOkButton(PAGE_NODE& Button);
void OnDownloadOkButton();

void OnConnectionNextButton() { ProceedWithChoice(); }
void OnConnectionBackButton() { ShowTypeStep(); }
void OnInternetCancelButton() { CloseDialog(); }
void OnResultOkButton() { CloseDialog(); }

// Fields

template <std::u16string& Text>
constexpr ITEM_TYPE ItemLoginField{
    .GetValue = [](PAGE_NODE&) -> ControlValue { return Text; },
    .GetFormat = [](PAGE_NODE&) -> ControlFormat { return LENGTH_RANGE{.MaxLength = PPPOE_CONFIG::MaxLoginLength}; },
    .OnActivate =
        [](PAGE_NODE&, const ControlValue& Typed) {
          Wipe(Text);
          Text = Typed.Text();
        },
};

uint8_t& OctetOf(const PAGE_NODE& Field) {
  return gFixedAddressOctets[Field.Item.Tag / OctetsPerAddress][Field.Item.Tag % OctetsPerAddress];
}

void StoreOctet(PAGE_NODE& Field, const ControlValue& Typed) {
  constexpr uint8_t LastUnicastNetwork = 223;
  const bool NamesNetwork = Field.Item.Tag % OctetsPerAddress == 0 && Field.Item.Tag / OctetsPerAddress != MaskRow;
  OctetOf(Field) =
      static_cast<uint8_t>(std::min<uint64_t>(Typed.Number(), NamesNetwork ? LastUnicastNetwork : UINT8_MAX));
  Field.Raise(DIRTY_TEXT);
  UpdateNodeWidgets(&Field);
}

// It takes any three digits, and lowers what is too large.
constexpr ITEM_TYPE ItemOctetField{
    .GetValue = [](PAGE_NODE& Field) -> ControlValue { return OctetOf(Field); },
    .GetFormat = [](PAGE_NODE&) -> ControlFormat { return NUMERIC_RANGE{.Maximum = 999, .Step = 1}; },
    .OnActivate = StoreOctet,
};

// Steps

constexpr int32_t Left = 200;
constexpr int32_t Width = 624;
constexpr int32_t FieldLeft = 456;
constexpr int32_t ButtonTop = 520;
constexpr LAYOUT_BOX FirstButton{558, ButtonTop};
constexpr LAYOUT_BOX LastButton{697, ButtonTop};
constexpr int32_t CardWidth = 204;

// clang-format off
constexpr LAYOUT_ROW CommonRows[] = {
    {.Id = TitleLabel, .Layout = Label, .Box = {Left, 239, Width}, .Look = Styles::DialogTitle},
    {.Id = PromptLabel, .Layout = Label, .Box = {Left, 283, Width}, .Look = Styles::Body, .Style = {Prop::TextColour(Theme::SoftText)}},
    {.Layout = Separator, .Box = {Left, 312, Width}, .Look = Styles::DialogSeparator},
    {.Id = StatusLine, .Layout = Label, .Box = {Left, ButtonTop + 8, 344}, .Look = Styles::Body, .Style = {Prop::TextColour(Theme::Accent)}},
};

constexpr LAYOUT_ROW TypeRows[] = {
    {.Id = FirstFocus, .Layout = Button, .Box = {197, 344, CardWidth, 152}, .Look = ChoiceCardStyle,
     .Style = {Prop::Icon(Img::LinkDhcp), Prop::TextWidth(CardWidth)}, .Text = Str::Dhcp, .Handler = OnDhcpButton},
    {.Layout = Button, .Box = {410, 344, CardWidth, 152}, .Look = ChoiceCardStyle,
     .Style = {Prop::Icon(Img::LinkPppoe), Prop::TextWidth(CardWidth)}, .Text = Str::Pppoe, .Handler = OnPppoeButton},
    {.Layout = Button, .Box = {623, 344, CardWidth, 152}, .Look = ChoiceCardStyle,
     .Style = {Prop::Icon(Img::LinkFixed), Prop::TextWidth(CardWidth)}, .Text = Str::FixedIp, .Handler = OnFixedIpButton},
    {.Layout = Button, .Box = FirstButton, .Look = Styles::Button, .Text = Str::Next, .Type = &ItemChoiceNext,
     .Handler = OnConnectionNextButton},
    {.Layout = Button, .Box = LastButton, .Look = Styles::Button, .Text = Str::Cancel, .Handler = OnInternetCancelButton},
};

constexpr LAYOUT_ROW PppoeRows[] = {
    {.Layout = Label, .Box = {Left, 374, 248}, .Look = Styles::Body, .Text = Str::PppoeAccount},
    {.Id = FirstFocus, .Layout = EditBox, .Box = {FieldLeft, 368, 371}, .Look = Styles::EditField, .ValueType = VALUE_TEXT,
     .Type = &ItemLoginField<gPppoeAccount>},
    {.Layout = Label, .Box = {Left, 422, 248}, .Look = Styles::Body, .Text = Str::PppoePassword},
    {.Layout = EditBox, .Box = {FieldLeft, 416, 371}, .Look = Styles::EditField, .ValueType = VALUE_PASSWORD,
     .Type = &ItemLoginField<gPppoePassword>},
    {.Layout = Button, .Box = FirstButton, .Look = Styles::Button, .Text = Str::NetworkOk, .Handler = OnConnectionOkButton},
    {.Layout = Button, .Box = LastButton, .Look = Styles::Button, .Text = Str::NetworkBack, .Handler = OnConnectionBackButton},
};

constexpr LAYOUT_ROW FixedIpButtons[] = {
    {.Layout = Button, .Box = FirstButton, .Look = Styles::Button, .Text = Str::NetworkOk, .Handler = OnConnectionOkButton},
    {.Layout = Button, .Box = LastButton, .Look = Styles::Button, .Text = Str::NetworkBack, .Handler = OnConnectionBackButton},
};

constexpr LAYOUT_ROW DownloadRows[] = {
    {.Layout = ImageItem, .Box = {Left, 368, 64, 64}, .Style = {Prop::Image(Img::UpdateFromInternet)}},
    {.Id = DetailLabel, .Layout = Label, .Box = {Left + 88, 360, Width - 88}, .Look = Styles::Heading},
    {.Layout = Label, .Box = {Left + 88, 400, Width - 88}, .Look = Styles::Body, .Text = Str::ConfirmDownload},
    {.Id = FirstFocus, .Layout = Button, .Box = FirstButton, .Look = Styles::Button, .Text = Str::NetworkOk, .Handler = OnDownloadOkButton},
    {.Layout = Button, .Box = LastButton, .Look = Styles::Button, .Text = Str::Cancel, .Handler = OnInternetCancelButton},
};

constexpr LAYOUT_ROW ResultRows[] = {
    {.Id = TitleLabel, .Layout = Label, .Box = {Left, 239, Width}, .Look = Styles::DialogTitle},
    {.Layout = Separator, .Box = {Left, 284, Width}, .Look = Styles::DialogSeparator},
    {.Id = DetailLabel, .Layout = Label, .Box = {Left, 320, Width}, .Look = Styles::Body},
    {.Layout = Button, .Box = LastButton, .Look = Styles::Button, .Text = Str::NetworkOk, .Handler = OnResultOkButton},
};
// clang-format on

PAGE_NODE* Find(NodeId Id) { return FindNodeById(gInternetPageTree, Id); }

// Replaces the step that is shown.
void BuildInternetStep(EFI_STRING_ID Title, EFI_STRING_ID Prompt, std::span<const LAYOUT_ROW> Rows) {
  ClearChoice();
  AppendLayoutRows(BuildDialog(gInternetPageTree, {}, CommonRows), Rows);
  Find(TitleLabel)->SetText(Title);
  Find(PromptLabel)->SetText(Prompt);
}

void ShowInternetStep() { ShowPage(gInternetPageTree, Find(FirstFocus)); }

// The work that follows takes no input, so the screen is painted here.
void ShowStatus(EFI_STRING_ID Text) {
  Find(StatusLine)->SetText(Text);
  UpdateNodeWidgets(gInternetPageTree);
  CApplication::GetInstance().UpdateScreen();
}

void ShowTypeStep() {
  Wipe(gPppoePassword);
  BuildInternetStep(Str::NetworkTitle, Str::SelectConnectionType, TypeRows);
  ShowInternetStep();
}

void ShowPppoeStep() {
  gConnectionMode = ConnectionMode::Pppoe;
  BuildInternetStep(Str::Pppoe, Str::EnterPppoeLogin, PppoeRows);
  ShowInternetStep();
}

void AppendAddressRow(PAGE_NODE& Step, size_t Row) {
  constexpr int32_t FieldWidth = 80, FieldPitch = 97, FirstRowTop = 336, RowPitch = 42;
  const auto Top = static_cast<int32_t>(FirstRowTop + RowPitch * Row);
  AppendLayoutRow(Step,
                  {.Layout = Label, .Box = {Left, Top + 6, 248}, .Look = Styles::Body, .Text = AddressCaptions[Row]});
  for (size_t Octet = 0; Octet < OctetsPerAddress; ++Octet) {
    const auto X = static_cast<int32_t>(FieldLeft + FieldPitch * Octet);
    if (Octet > 0)
      AppendLayoutRow(
          Step, {.Layout = Label, .Box = {X - 11, Top + 6, 8}, .Look = Styles::Body, .Text = Str::OctetSeparator});
    AppendLayoutRow(Step, {.Layout = EditBox,
                           .Box = {X, Top, FieldWidth},
                           .Look = Styles::EditField,
                           .Style = {Prop::AutoCommit()},
                           .ValueType = VALUE_U16,
                           .Type = &ItemOctetField,
                           .Tag = Row * OctetsPerAddress + Octet});
  }
}

void ShowFixedIpStep() {
  gConnectionMode = ConnectionMode::FixedAddress;
  BuildInternetStep(Str::FixedIp, Str::EnterAddresses, {});
  for (size_t Row = 0; Row < AddressRowCount; ++Row) AppendAddressRow(*gInternetPageTree, Row);
  AppendLayoutRows(*gInternetPageTree, FixedIpButtons);
  ShowPage(gInternetPageTree, FindNode(gInternetPageTree, [](PAGE_NODE& Node) { return Node.Is(ItemOctetField); }));
}

// Gives a line of the dialog a text of the package, through the line's own string.
void CopyHiiStringToPageLine(EFI_STRING_ID Target, EFI_STRING_ID Source, NodeId Node) {
  SetStringAndRefreshNode(Target, GetHiiString(Source), gInternetPageTree, Node);
}

void ShowInternetUpdateResult(EFI_STRING_ID Title, EFI_STRING_ID Detail) {
  BuildDialog(gInternetPageTree, {}, ResultRows);
  CopyHiiStringToPageLine(Str::ResultTitleLine, Title, TitleLabel);
  CopyHiiStringToPageLine(Str::ResultDetailLine, Detail, DetailLabel);
  ShowPage(gInternetPageTree);
}

void DisconnectAndReport(EFI_STRING_ID Title, EFI_STRING_ID Detail) {
  gConnection.reset();
  ShowInternetState(false);
  ShowInternetUpdateResult(Title, Detail);
}

// Connecting

// While the client waits on the network, the screen goes on and ESC gives the wait up. Nothing typed meanwhile reaches
// the step that follows, which the user has not seen yet.
class NetworkWait {
 public:
  bool WasGivenUp() const { return CApplication::GetInstance().IsEscapeNoted(); }

 private:
  const ScopedBusy mBusy;
  const Event mPace = Event::CreateTimerEvent(TimerPeriodic, TimerMilliseconds(20));
  const WaitWatch mWatch{[this] {
    if (mPace.Fired()) CApplication::GetInstance().RunBusyPass();
    return WasGivenUp() ? EFI_ABORTED : EFI_SUCCESS;
  }};
};

// Runs the network work while the screen goes on. False when the user gave it up.
template <typename Work>
bool WaitFor(Work&& Network) {
  const NetworkWait Wait;
  Network();
  return !Wait.WasGivenUp();
}

// ESC while connecting is Cancel, and what was begun of the connection goes.
void GiveUpConnecting() {
  gConnection.reset();
  ShowInternetState(false);
  CloseDialog();
}

bool IsNewerThanRunning(const IDX_DATA& Release) {
  const std::string Running = RunningFirmware().Version();
  std::string_view Digits = Running;
  return Release.Version > TakeDecimal(Digits).value_or(0);
}

void LookUpUpdateIndex() {
  std::optional<std::span<const IDX_DATA>> Index;
  if (!WaitFor([&] { Index = gConnection->FetchIndex(); })) return GiveUpConnecting();
  if (!Index) return DisconnectAndReport(Str::UpdateFileNotFound, Str::ServerConnectionFailed);
  ShowInternetState(true);
  const IDX_DATA* Newest = NewestRelease(*Index);
  if (!Newest || !IsNewerThanRunning(*Newest))
    return ShowInternetUpdateResult(Str::UpToDateTitle, Str::AlreadyUpToDate);

  gDownloadPath = std::u16string{Newest->ROMPath} + u'/' + Newest->Name;
  BuildInternetStep(Str::DownloadTitle, Str::LatestFile, DownloadRows);
  SetStringAndRefreshNode(Str::LatestFileName, Newest->Name, gInternetPageTree, DetailLabel);
  ShowInternetStep();
}

void Connect(const LinkChoice& Link) {
  ShowStatus(Str::Connecting);
  gConnection = std::make_unique<ServerConnection>();
  bool Connected = false;
  const bool Waited = WaitFor([&] { Connected = gConnection->ConnectNetworkClient(Link); });
  Wipe(gPppoePassword);
  if (!Waited) return GiveUpConnecting();
  if (!Connected) return DisconnectAndReport(Str::ConnectionFailed, Str::CheckConnection);
  LookUpUpdateIndex();
}

void CommitFields() {
  VisitNodes(gInternetPageTree, [](PAGE_NODE& Node) {
    if (Node.LayoutType == EditBox) Node.GetView()->OnKey(InputAction::Enter);
  });
}

void OnDhcpButton(PAGE_NODE& Card) {
  ActivateChoiceCard(Card, [] {
    gConnectionMode = ConnectionMode::Dhcp;
    Connect(DhcpLink{});
  });
}
void OnPppoeButton(PAGE_NODE& Card) { ActivateChoiceCard(Card, ShowPppoeStep); }
void OnFixedIpButton(PAGE_NODE& Card) { ActivateChoiceCard(Card, ShowFixedIpStep); }

// The OK of the PPPoE and the fixed-address steps. The address fields commit as the focus leaves them; the login
// fields are told to, and the focus stays on the button as the password field hands it on.
void OnConnectionOkButton(PAGE_NODE& Button) {
  if (gConnectionMode == ConnectionMode::Pppoe) {
    CommitFields();
    FocusNode(&Button);
    return Connect(PppoeLogin{gPppoeAccount, gPppoePassword});
  }
  const auto& Typed = gFixedAddressOctets;
  Connect(FixedAddresses{Typed[StationRow], Typed[MaskRow], Typed[GatewayRow], Typed[DnsRow]});
}

// Downloading

// The bar follows the segments as they come, but at most every 100 ms: the pause starts after the painting, so that
// however slow that is, the transfer gets its turn.
struct DownloadBox {
  bool IsOpen = false;
  void* Box = nullptr;
  size_t Percent = 0;
  Event Pause;
} gDownloadBox;

void ShowDownloadBox(ProgressBoxAction Action) {
  GuiProgressBox(Action, GetHiiString(Str::DownloadBoxTitle).c_str(), GetHiiString(Str::DownloadBoxMessage).c_str(),
                 nullptr, gDownloadBox.Percent, &gDownloadBox.Box, nullptr);
  gDownloadBox.Pause = Event::CreateTimerEvent(TimerRelative, TimerMilliseconds(100));
}

// Opening an open box or closing a closed one is refused.
EFI_STATUS RunDownloadProgressBox(bool Open) {
  if (Open == gDownloadBox.IsOpen) return EFI_INVALID_PARAMETER;
  gDownloadBox.IsOpen = Open;
  if (Open) gDownloadBox.Percent = 0;
  ShowDownloadBox(Open ? ProgressBoxAction::Open : ProgressBoxAction::Close);
  if (!Open) gDownloadBox.Pause.CloseEventAndNull();
  return EFI_SUCCESS;
}

void ShowDownloadProgress(size_t Percent) {
  if (!gDownloadBox.IsOpen || Percent == gDownloadBox.Percent || !gDownloadBox.Pause.Fired()) return;
  gDownloadBox.Percent = Percent;
  ShowDownloadBox(ProgressBoxAction::Update);
}

// ESC ends the download as Cancel would have ended the step, and the connection stays up.
void OnDownloadOkButton() {
  ShowStatus(Str::Downloading);
  RunDownloadProgressBox(true);
  std::optional<ByteSpan> Capsule;
  const bool Waited = WaitFor([&] { Capsule = gConnection->Download(gDownloadPath, ShowDownloadProgress); });
  RunDownloadProgressBox(false);
  if (!Waited) return CloseDialog();
  if (!Capsule) return DisconnectAndReport(Str::UpdateFileNotFound, Str::ServerConnectionFailed);
  OfferCapsule(*Capsule, CapsuleSource::Internet, [] {
    gConnection->CopyCapsuleToUsb();
    ListCapsuleFilesAgain();
  });
  ShowCurrentPage();
}

void ForgetEntries() {
  Wipe(gPppoeAccount);
  Wipe(gPppoePassword);
  gFixedAddressOctets = {};
}

}  // namespace

void OpenInternetUpdatePage() {
  if (!EnsureNetworkStackEnabled()) return;
  ForgetEntries();
  AtSetupExit(ForgetEntries);
  ShowTypeStep();
  if (!gConnection) return;
  ShowStatus(Str::Connecting);
  LookUpUpdateIndex();
}
