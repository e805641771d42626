#include "boot/setup/control_lists.h"

#include <algorithm>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/boot_now.h"
#include "boot/security/security.h"
#include "boot/setup/option_lists.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
#include "engine/services/driver_health.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/system/legacy_bios.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tui/setup/upper_layers.h"

namespace {

// Tells a driver that its list is about to be read.
constexpr uint16_t ListRequestKey = 0xFFFE;

// VarIndex::DriverCallbackList holds a 16-bit count, then these.
struct [[gnu::packed]] DriverListEntry {
  EFI_HII_HANDLE HiiHandle;
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};

bool DescribeDriverEntry(SHOWN_CONTROL& Entry, size_t Index) {
  const auto Listed =
      GetCachedValue<DriverListEntry>(VarIndex::DriverCallbackList, sizeof(uint16_t) + Index * sizeof(DriverListEntry));
  // The variable may name anything; only a handle that has forms is known to be one.
  if (!FindFormSet(Listed.HiiHandle)) return false;
  Entry.HiiHandle = Listed.HiiHandle;
  Entry.PromptText = GetHiiString(Listed.HiiHandle, Listed.Prompt);
  Entry.HelpText = GetHiiString(Listed.HiiHandle, Listed.Help);
  return true;
}

EFI_STRING_ID NameLegacyGroup(const BOOT_OPTION& Group) {
  switch (GetLegacyDeviceType(Group)) {
    case BBS_FLOPPY: return Str::FloppyPriorities;
    case BBS_HARDDISK: return Group.Description == u"USB" ? Str::UsbPriorities : Str::HardDrivePriorities;
    case BBS_CDROM: return Str::OpticalDrivePriorities;
    case BBS_PCMCIA: return Str::PcmciaPriorities;
    case BBS_USB: return Str::UsbPriorities;
    case BBS_EMBED_NETWORK: return Str::NetworkPriorities;
    case BBS_BEV_DEVICE: return Str::BevPriorities;
    default: return Str::UnknownDevicePriorities;
  }
}

std::optional<std::u16string> DescribeLegacyGroup(size_t Index) {
  for (const BOOT_OPTION& Option : gBootOptions) {
    if (Option.IsLegacyGroup() && !Option.IsHidden() && Index-- == 0) return GetHiiString(NameLegacyGroup(Option));
  }
  return std::nullopt;
}

std::u16string FormSetHelp(const PAGE_RECORD& Page) {
  EFI_STRING_ID Title = 0, Help = 0;
  if (EFI_ERROR(GetFormsetTitleAndHelp(Page.HiiHandle, Title, Help))) return {};
  return FindHiiString(Page.HiiHandle, Help).value_or(std::u16string());
}

// What tells a form set from another of the same title: the last bracket of its help, where the network drivers name
// their adapter's MAC address and VLAN.
std::u16string FormSetMark(const std::u16string& Help) {
  const size_t Open = Help.rfind(u'(');
  const size_t Close = Help.rfind(u')');
  return Open != Help.npos && Close != Help.npos && Open < Close ? Help.substr(Open, Close - Open + 1) : u"";
}

struct FormSetEntry {
  PAGE_RECORD* Page;
  std::u16string Title;
  std::u16string Help;
};

// One entry for each form set, even if several of its forms have no link leading to them. The database lists them in
// the order in which drivers published them, which changes from boot to boot; their titles, and what tells equal
// titles apart, give an order that stays.
std::vector<FormSetEntry> ListFormSetEntries() {
  std::vector<FormSetEntry> Entries;
  for (PAGE_RECORD& Page : gPageTable) {
    if (!Page.HiiHandle || !(Page.Flags & PAGE_FLAG_DYNAMIC)) continue;
    if (std::ranges::count(Entries, Page.HiiHandle, [](const FormSetEntry& Entry) { return Entry.Page->HiiHandle; }))
      continue;
    Entries.push_back({&Page, GetHiiString(Page.HiiHandle, Page.Title), FormSetHelp(Page)});
  }
  const auto Folded = [](std::u16string Text) {
    std::ranges::transform(Text, Text.begin(), [](char16_t C) { return C >= u'a' && C <= u'z' ? C - u'a' + u'A' : C; });
    return Text;
  };
  std::ranges::stable_sort(Entries, {}, [&](const FormSetEntry& Entry) {
    return std::pair{Folded(Entry.Title), FormSetMark(Entry.Help)};
  });
  return Entries;
}

bool LinkToFormSet(SHOWN_CONTROL& Entry, size_t Index) {
  const std::vector<FormSetEntry> Entries = ListFormSetEntries();
  if (Index >= Entries.size()) return false;
  const FormSetEntry& Listed = Entries[Index];
  Listed.Page->ParentPage = Entry.PageIndex;
  Entry.DestinationPage = Listed.Page->PageIndex;
  Entry.PromptText = Listed.Title;
  const auto Twins = std::ranges::count(Entries, Listed.Title, &FormSetEntry::Title);
  if (const std::u16string Mark = FormSetMark(Listed.Help); Twins > 1 && !Mark.empty()) {
    *Entry.PromptText += u" " + Mark;
  }
  if (!Listed.Help.empty()) Entry.HelpText = Listed.Help;
  return true;
}

// False when there is no such entry.
bool SetDynamicPromptText(SHOWN_CONTROL& Entry, SpecialKind Kind, size_t Key) {
  switch (Kind) {
    case SpecialKind::DriverCallback: return DescribeDriverEntry(Entry, Key);
    case SpecialKind::FormSetList: return LinkToFormSet(Entry, Key);
    case SpecialKind::BootOption: Entry.PromptText = GetBootNowName(Key); break;
    case SpecialKind::LegacyGroup: Entry.PromptText = DescribeLegacyGroup(Key); break;
    case SpecialKind::DriveSecurity: Entry.PromptText = DescribeSecurityDrive(Key); break;
    case SpecialKind::HealthDriver: Entry.PromptText = GetDriverHealthDriverText(Key); break;
    case SpecialKind::HealthController: Entry.PromptText = GetDriverHealthControllerText(Key); break;
    default: return true;
  }
  return Entry.PromptText.has_value();
}

// The entry edits one slot of an order.
void PrepareOneOfEntry(SHOWN_CONTROL& Entry, SpecialKind Kind, size_t Key, size_t Number, std::u16string_view Prompt) {
  IfrAs<EFI_IFR_QUESTION>(Entry.Question).VarOffset = static_cast<uint16_t>(Key * sizeof(uint16_t));
  Entry.PromptText = NumberPrompt(Prompt, Number);

  if (Kind == SpecialKind::Language) return BuildLanguageOptions(Entry);
  if (Kind == SpecialKind::BootOption && Entry.VariableIndex == VarIndex::BootOrder) {
    BuildBootOrderOptions(Entry, Key);
  } else if (Kind == SpecialKind::DriverOption && Entry.VariableIndex == VarIndex::DriverOrder) {
    BuildDriverOrderOptions(Entry, Key);
  } else if (Kind == SpecialKind::LegacyGroup) {
    BuildLegacyDeviceOptions(Entry, Key);
  } else {
    return;
  }
  // An order's later slots run their value expressions once, over the options that they now offer.
  if (Number > 1) GetControlStatus(Entry);
}

size_t CountEntries(const SpecialQuestion& List) {
  if (std::u16string_view(gVariableList[List.VariableIndex].Name) == u"PlatformLangCodes") return 1;
  if (List.VariableIndex == VarIndex::DriverCallbackList) RefreshCacheEntry(List.VariableIndex);
  return GetCachedValue<uint16_t>(List.VariableIndex);
}

bool IsEntryHidden(const CONTROL_RECORD& Template, uint32_t ListVariable, size_t Index) {
  if (Template.VariableIndex == VarIndex::AddBootOption || Template.VariableIndex == VarIndex::AddDriverOption) {
    return false;
  }
  const auto IsHidden = [&](const std::vector<BOOT_OPTION>& All) {
    return Index < All.size() && All[Index].IsHidden();
  };
  switch (ListVariable) {
    case VarIndex::BootOptionCount: return IsHidden(gBootOptions);
    case VarIndex::DriverOptionCount: return IsHidden(gDriverOptions);
    case VarIndex::BootNowCount: return !GetBootNowName(Index);
    default: return false;
  }
}

void ExpandControlList(ControlList& Controls, const CONTROL_RECORD& Template, const SpecialQuestion& List) {
  if (List.Descriptor->Flags & SPECIAL_FLAG_CALL_DRIVER_FIRST) {
    CallSpecialQuestionCallback(Template.HiiHandle, ListRequestKey, *List.Descriptor);
  }
  if (List.Is(SpecialKind::FormSetList)) gDynamicFormSetListPage = Template.PageIndex;

  const bool OneOf = Template.Type == CONTROL_TYPE_ONE_OF;
  const bool OfBootOptions = List.VariableIndex == VarIndex::BootOptionCount;
  const bool Boots = !OneOf && (OfBootOptions || List.VariableIndex == VarIndex::BootNowCount);
  // The cached orders keep hidden options at their end.
  const bool EditsOrder = OneOf && (OfBootOptions || List.VariableIndex == VarIndex::DriverOptionCount);

  // Looked up once: the entries of a long list would each search the package for it.
  const std::u16string Prompt = OneOf ? SHOWN_CONTROL{Template}.GetPrompt() : std::u16string{};
  const size_t Count = CountEntries(List);
  for (size_t Index = 0, Shown = 0; Index < Count; ++Index) {
    if (IsEntryHidden(Template, List.VariableIndex, Index) || (Boots && IsBootNowEntryDisabled(Index))) continue;
    const size_t Key = EditsOrder ? Shown : Index;
    SHOWN_CONTROL Entry = Template;
    SetSpecialQuestionKey(Entry, static_cast<uint16_t>(Key));
    if (OneOf) PrepareOneOfEntry(Entry, List.Descriptor->Kind, Key, ++Shown, Prompt);
    if (Entry.Type == CONTROL_TYPE_SUBMENU && !SetDynamicPromptText(Entry, List.Descriptor->Kind, Key)) continue;
    Controls.push_back(std::move(Entry));
  }
  gValuesChanged = false;
}

}  // namespace

ControlList ListPageControls(const PAGE_RECORD& Page) {
  const BootNowWalk Walk;
  ControlList Controls;
  for (SHOWN_CONTROL Control : Page.Controls) {
    if (Control.IsCheck() || Control.Type == CONTROL_TYPE_RULE) continue;
    if (Control.Type == CONTROL_TYPE_ONE_OF && Control.DeletesOption()) {
      BuildDeleteOptions(Control, Control.VariableIndex == VarIndex::DeleteBootOption);
    } else if (const auto List = FindSpecialCondition(Control); List && List->Key == ListTemplateKey) {
      ExpandControlList(Controls, Control, *List);
      continue;
    }
    Controls.push_back(std::move(Control));
  }
  return Controls;
}

// The text-mode controls read their texts from the opcodes.
std::vector<CONTROL_RECORD> ListPageRows(const PAGE_RECORD& Page) {
  std::vector<CONTROL_RECORD> Rows;
  for (SHOWN_CONTROL& Control : ListPageControls(Page)) {
    if (Control.IsSeparator()) {
      DetachControlOpcodes(Control);
      Control.PromptText = u" ";
    }
    if (Control.PromptText) Control.Prompt = GetSharedTextToken(Control.HiiHandle, *Control.PromptText);
    if (Control.HelpText) Control.Help = GetSharedTextToken(Control.HiiHandle, *Control.HelpText);
    if (Control.PromptText) IfrAs<EFI_IFR_STATEMENT>(Control.Question).Prompt = Control.Prompt;
    if (Control.HelpText) IfrAs<EFI_IFR_STATEMENT>(Control.Question).Help = Control.Help;
    Rows.push_back(std::move(Control));
  }
  return Rows;
}

std::u16string NumberPrompt(std::u16string_view Prompt, size_t Number) {
  for (size_t Start = Prompt.find(u'%'); Start != Prompt.npos; Start = Prompt.find(u'%', Start + 1)) {
    constexpr size_t MaxWidthDigits = 2;
    const size_t End = Prompt.find_first_not_of(u"0123456789", Start + 1);
    if (End == Prompt.npos) break;
    if (End - Start > MaxWidthDigits + 1 || std::u16string_view(u"diuxX").find(Prompt[End]) == Prompt.npos) continue;
    return std::u16string(Prompt).replace(Start, End + 1 - Start,
                                          Format(Prompt.substr(Start, End + 1 - Start), Number));
  }
  return std::u16string(Prompt);
}
