#include "gui/pages/screens/easy_choices.h"

#include <algorithm>
#include <array>

#include "boot/options/boot_options.h"
#include "boot/options/option_names.h"
#include "boot/options/option_order.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/start/boot_entries.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/containers/grid_containers.h"
#include "gui/toolkit/controls/pictures/fade_image_button.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/board/board_register.h"
#include "platform/protocols/board/memory_profile.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

namespace {

// Tuning modes.

struct TUNING_MODE_LOOK {
  EFI_STRING_ID Label;
  uint16_t Picture;
  uint16_t Badge;
  uint32_t Colour;
};

constexpr std::array<TUNING_MODE_LOOK, 4> TuningModes{{
    {Str::TuningPowerSaving, Img::TuningGaugeLow, Img::TuningBadgeLeaf, 0xFF6CE55A},
    {Str::TuningNormal, Img::TuningGaugeMiddle, Img::TuningBadgeBalance, Theme::White},
    {Str::TuningOptimal, Img::TuningGaugeHigh, Img::TuningBadgeBolt, 0xFFFF0037},
    {Str::TuningCustomized, Img::TuningGaugeCustom, Img::TuningBadgeSliders, Theme::Accent},
}};

constexpr uint8_t NotTouched = 0xFF;
// The board type whose memory controller cannot run at the power-saving settings.
constexpr uint8_t BoardTypeWithoutPowerSaving = static_cast<uint8_t>(BoardType::ManagementChannelsAB);

uint8_t gTuningMode = 0;
uint8_t gTuningModeCount = TuningModes.size();
uint8_t gTuningModeShown = NotTouched;
uint8_t gTuningModeTouched = NotTouched;

const TUNING_MODE_LOOK& LookOf(uint8_t Mode) { return TuningModes[std::min<size_t>(Mode, TuningModes.size() - 1)]; }

// Without the cached "Setup" there is nothing to choose, and the page shows the first mode.
uint8_t ReadStoredMode() {
  const std::optional<TUNING_STATE> State = gBoardInfo.GetTuningMode();
  if (!State) return 0;
  gTuningModeCount = std::clamp<uint8_t>(State->Count, 1, TuningModes.size());
  return std::min<uint8_t>(static_cast<uint8_t>(State->Mode), gTuningModeCount - 1);
}

bool SkipsPowerSaving() {
  const std::optional<BOARD_TYPE_REGISTER> Register = ReadBoardRegister();
  return (Register && Register->Type == BoardTypeWithoutPowerSaving) || IsCpuFamily17Model8();
}

// The arrows cycle through every mode but the last, which only the board reports: "Customized".
uint8_t LastChosenMode() { return gTuningModeCount >= 2 ? gTuningModeCount - 2 : 0; }

void ShowModeLabel(const TUNING_MODE_LOOK& Look) {
  PAGE_NODE* Label = FindEasyNode(EasyId::TuningLabel);
  if (!Label) return;
  Label->SetText(Look.Label);
  AppendNodeProperty(*Label, {Prop::TextColour(Look.Colour), Prop::FocusTextColour(Look.Colour),
                              Prop::HoverTextColour(Look.Colour), Prop::HoverFocusTextColour(Look.Colour)});
}

CFadeImageButton* FindPicture(NodeId Id) {
  PAGE_NODE* Node = FindEasyNode(Id);
  return Node && Node->Control ? Node->As<CFadeImageButton>() : nullptr;
}

void ShowPictures(const TUNING_MODE_LOOK& Look, bool Fade) {
  for (const auto& [Id, Picture] :
       {std::pair{EasyId::TuningPicture, Look.Picture}, {EasyId::TuningBadge, Look.Badge}}) {
    CFadeImageButton* Button = FindPicture(Id);
    if (!Button) continue;
    if (Fade) Button->SetBackImage(Button->Image.Normal);
    Button->SetImageId(Picture);
    if (Fade) Button->StartFade();
  }
}

void ChooseTuningMode(uint8_t Mode) {
  gTuningMode = Mode;
  gTuningModeTouched = Mode;
  UpdateTuningModeSelector();
}

// Memory profiles. The list shows the profiles that the modules carry, in their order, then "Disabled", which runs the
// modules' own standard timings. The protocol is told, and tells, a place in that list.

constexpr std::array<EFI_STRING_ID, MEMORY_PROFILE_PROTOCOL::MostProfiles> ProfileNames{Str::MemoryProfile1,
                                                                                        Str::MemoryProfile2};

std::vector<EFI_STRING_ID> ListProfileOptions(MEMORY_PROFILE_PROTOCOL* Protocol) {
  std::vector<EFI_STRING_ID> Options;
  const uint32_t Mask = Protocol ? Protocol->GetProfiles() : 0;
  for (size_t Profile = 0; Profile < ProfileNames.size(); ++Profile) {
    if (Mask & 1u << Profile) Options.push_back(ProfileNames[Profile]);
  }
  Options.push_back(Str::MemoryProfileDisabled);
  return Options;
}

// The protocol's description of the profile, or nothing when the page says "Disabled" in its own language.
std::optional<std::u16string> DescribeProfile(MEMORY_PROFILE_PROTOCOL* Protocol, bool Disabled) {
  if (Disabled || !Protocol) return std::nullopt;
  const auto& Text = Protocol->Description;
  std::u16string Description(Text, std::find(std::begin(Text), std::end(Text), u'\0'));
  if (Description.empty() || Description == u"Disabled") return std::nullopt;
  return Description;
}

void ShowProfile(PAGE_NODE& Selector, size_t Chosen, std::optional<std::u16string> Status) {
  Selector.Item.Current = Chosen;
  Selector.Raise(DIRTY_FORMAT);
  PAGE_NODE* StatusText = FindEasyNode(EasyId::MemoryProfileStatus);
  if (!StatusText) return;
  StatusText->Raise(DIRTY_FORMAT);
  Status ? StatusText->SetText(std::move(*Status)) : StatusText->SetText(Str::MemoryProfileDisabled);
}

void MemoryProfileChanged(PAGE_NODE& Selector) {
  MEMORY_PROFILE_PROTOCOL* Protocol = GetMemoryProfileProtocol();
  // The list was made from the same answer of the protocol.
  const size_t Disabled = ListProfileOptions(Protocol).size() - 1;
  const size_t Chosen = std::min(Selector.Item.Current, Disabled);
  const bool Applied = Protocol && !EFI_ERROR(Protocol->SetProfile(static_cast<uint8_t>(Chosen)));
  ShowProfile(Selector, Chosen, DescribeProfile(Protocol, !Applied || Chosen == Disabled));
  RedrawPageNodes(gCurrentPageTree);
}

// Boot priority.

// The shown options in the order that the user dragged them into, and the length of the cached order then.
std::optional<OptionOrder> gDraggedBootOrder;
size_t gDraggedFromLength = 0;
bool gBootPriorityExpanded = false;

struct PANEL_PLACE {
  int32_t Y;
  int32_t Height;
  int32_t GridHeight;
};
constexpr PANEL_PLACE CollapsedBootPanel{230, 311, 245};
constexpr PANEL_PLACE ExpandedBootPanel{0, 541, 473};
constexpr int32_t TuningPanelHeight = 228;
constexpr int32_t BootEntryIconSize = 22;

ControlValue ShownBootOrder(PAGE_NODE& Grid) {
  ItemOrder Order;
  for (const PAGE_NODE* Entry : Grid.Children) Order.push_back(static_cast<uint16_t>(Entry->Item.Tag));
  return Order;
}

// The children follow the widget's order, so that a refresh shows the order that was dragged.
void TakeDraggedOrder(PAGE_NODE& Grid, const ControlValue& Dropped) {
  const std::span<const uint16_t> Order = Dropped.Order();
  if (!std::ranges::is_permutation(Order, ShownBootOrder(Grid).Order())) return;
  std::ranges::stable_sort(Grid.Children, {}, [&](const Ref<PAGE_NODE>& Entry) {
    return std::ranges::find(Order, static_cast<uint16_t>(Entry->Item.Tag)) - Order.begin();
  });
  gDraggedBootOrder = OptionOrder(Order.begin(), Order.end());
  gDraggedFromLength = GetCachedBootOrder().size();
}

// The widget tells its items apart by their view ids; each entry's is its option number.
void NumberBootEntries(PAGE_NODE& Grid) {
  for (PAGE_NODE* Entry : Grid.Children) {
    if (CView* View = Entry->GetView()) View->SetId(static_cast<uint16_t>(Entry->Item.Tag));
  }
}

void RememberFocusItem(PAGE_NODE& Node) { gCurrentFocusItem = &Node; }

}  // namespace

constexpr ITEM_TYPE ItemMemoryProfile{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return Node.Item.Current; },
    .GetFormat = [](PAGE_NODE&) -> ControlFormat {
      OPTION_LIST List;
      for (const EFI_STRING_ID Name : ListProfileOptions(GetMemoryProfileProtocol()))
        List.Options.push_back(GetHiiString(Name));
      return List;
    },
    .OnActivate = [](PAGE_NODE& Node, const ControlValue& Chosen) { Node.Item.Current = Chosen.Number(); },
};

constexpr ITEM_TYPE ItemBootPriority{.GetValue = ShownBootOrder, .OnActivate = TakeDraggedOrder};

void ReadTuningMode() {
  gTuningMode = ReadStoredMode();
  gTuningModeTouched = NotTouched;
}

void UpdateTuningModeSelector() {
  if (gTuningModeTouched == NotTouched) {
    const uint8_t Mode = ReadStoredMode();
    ShowModeLabel(LookOf(Mode));
    ShowPictures(LookOf(Mode), false);
    gTuningModeShown = Mode;
  } else if (gTuningMode != gTuningModeShown) {
    ShowModeLabel(LookOf(gTuningMode));
    ShowPictures(LookOf(gTuningMode), true);
    gTuningModeShown = gTuningMode;
  }
  if (PAGE_NODE* Label = FindEasyNode(EasyId::TuningLabel)) UpdateNodeWidgets(Label);
}

void NextTuningMode() {
  uint8_t Mode = gTuningMode < LastChosenMode() ? gTuningMode + 1 : 0;
  if (Mode == 0 && SkipsPowerSaving()) Mode = 1;
  ChooseTuningMode(Mode);
}

// Dialogs opened after it give the focus back to the arrow.
void NextTuningModeButton(PAGE_NODE& Arrow) {
  NextTuningMode();
  gCurrentFocusItem = &Arrow;
}

void PreviousTuningModeButton() {
  uint8_t Mode = LastChosenMode();
  if (gTuningMode > 0 && gTuningMode <= LastChosenMode()) Mode = gTuningMode - 1;
  if (Mode == 0 && SkipsPowerSaving()) Mode = LastChosenMode();
  ChooseTuningMode(Mode);
}

void UpdateMemoryProfileItem(bool Force) {
  PAGE_NODE* Selector = FindEasyNode(EasyId::MemoryProfile);
  if (!Selector) return;
  MEMORY_PROFILE_PROTOCOL* Protocol = GetMemoryProfileProtocol();
  const size_t Disabled = ListProfileOptions(Protocol).size() - 1;
  Selector->Item.Handler = MemoryProfileChanged;
  Selector->Item.State = Disabled > 0 ? ITEM_STATE_NORMAL : ITEM_STATE_GRAYED;

  uint8_t Current = MEMORY_PROFILE_PROTOCOL::NoProfile;
  if (Force || Disabled == 0 || EFI_ERROR(Protocol->GetCurrent(&Current))) Current = MEMORY_PROFILE_PROTOCOL::NoProfile;
  const size_t Chosen = std::min<size_t>(Current, Disabled);
  ShowProfile(*Selector, Chosen, DescribeProfile(Protocol, Chosen == Disabled));
}

void FillEasyBootPriority() {
  PAGE_NODE* Grid = FindEasyNode(EasyId::BootPriority);
  if (!Grid) return;
  FreeChildNodes(*Grid);
  Grid->Item.Handler = RememberFocusItem;
  for (const uint16_t Number : GetCachedBootOrder()) {
    const BOOT_OPTION* Option = FindBootOption(Number);
    if (!Option || Option->IsHidden()) continue;
    PAGE_NODE& Entry = AppendLayoutRow(
        *Grid, {.Layout = LAYOUT_TYPE::Button,
                .Box = {0, 0, 296, 36},
                .Look = Styles::Button,
                .Style = {Prop::AlignX(Alignment::None), Prop::InsetX(10), Prop::IconPlace(IconPlacement::BeforeText),
                          Prop::IconSize(BootEntryIconSize)},
                .Tag = Number,
                .Handler = RememberFocusItem});
    AppendNodeProperty(Entry, GetBootEntryIcons(GetBootOptionDeviceClass(Number)));
    Entry.SetText(GetBootOptionDisplayName(*Option));
  }
  if (!Grid->Control) return;
  UpdateNodeWidgets(Grid);
  NumberBootEntries(*Grid);
  Grid->Raise(DIRTY_TEXT);
  UpdateNodeWidgets(Grid);
}

void ToggleBootPriorityView() {
  gBootPriorityExpanded = !gBootPriorityExpanded;
  const PANEL_PLACE& Place = gBootPriorityExpanded ? ExpandedBootPanel : CollapsedBootPanel;
  if (PAGE_NODE* Tuning = FindEasyNode(EasyId::TuningPanel)) {
    AppendNodeProperty(*Tuning, {Prop::Height(gBootPriorityExpanded ? 0 : TuningPanelHeight)});
    if (CView* View = Tuning->GetView()) {
      View->SetVisible(!gBootPriorityExpanded);
      View->SetInteractive(!gBootPriorityExpanded);
    }
  }
  if (PAGE_NODE* Panel = FindEasyNode(EasyId::BootPanel)) {
    AppendNodeProperty(*Panel, {Prop::Y(Place.Y), Prop::Height(Place.Height)});
  }
  if (PAGE_NODE* Grid = FindEasyNode(EasyId::BootPriority)) {
    AppendNodeProperty(*Grid, {Prop::Height(Place.GridHeight)});
    UpdateNodeWidgets(Grid);
    if (Grid->Control) Grid->As<CScrollGridContainer>()->Relayout();
  }
}

void DropDraggedBootOrder() { gDraggedBootOrder.reset(); }

void WriteBackBootOrder() {
  const std::optional<OptionOrder> Dragged = std::exchange(gDraggedBootOrder, std::nullopt);
  if (!Dragged) return;
  const OptionOrder Cached = GetCachedBootOrder();
  if (Cached.size() != gDraggedFromLength) return;
  const OptionOrder Merged = MergeShownOrder(Cached, *Dragged);
  if (Merged != Cached) AccessCacheEntry(CacheWrite, gVariableCache, VarIndex::BootOrder, 0, ElementBytes(Merged));
}

void WriteBackTuningMode() {
  if (gTuningModeTouched != NotTouched) gBoardInfo.SetTuningMode(static_cast<TuningPreset>(gTuningMode));
  gTuningModeTouched = NotTouched;
}

void ResetEasyChoices() {
  gDraggedBootOrder.reset();
  gBootPriorityExpanded = false;
  gTuningModeShown = NotTouched;
  gTuningModeTouched = NotTouched;
}
