#include "boot/setup/option_lists.h"

#include <algorithm>
#include <utility>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/option_names.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "engine/services/special_questions.h"
#include "engine/services/upper_layers.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "resources/string_ids.h"

EFI_HII_HANDLE gBootOrderOptionHandle = nullptr;
EFI_HII_HANDLE gDriverOrderOptionHandle = nullptr;

namespace {

// A group's type and length come before its devices in "LegacyDevOrder".
constexpr size_t LegacyGroupHeadSize = sizeof(uint32_t) + sizeof(uint16_t);

EFI_STRING_ID GetDisabledToken(EFI_HII_HANDLE HiiHandle) {
  return GetSharedTextToken(HiiHandle, GetHiiString(Str::Disabled));
}

void SetOptionsAndDisabled(CONTROL_RECORD& Control, std::vector<LiveOption> Options, uint16_t DisabledValue,
                           EFI_STRING_ID DisabledToken) {
  Options.push_back({DisabledToken, DisabledValue});
  CloneQuestionOpcode(Control, Options);
}

// The names of an order's options live in a package list of their own, which every slot of the order offers, and so
// does the question that deletes an option. Written into the question's package one string at a time, a thousand
// names would cost time that grows with their square; here they are published at once, and again only when a name
// changes or an option is added. An option index keeps its token from one publication to the next. The other texts
// of those lists ("Disabled", the delete question's first option) are copied in, in each language.
class OrderNameCache {
 public:
  OrderNameCache(EFI_HII_HANDLE& Package, const EFI_GUID& Guid) : mPackage(Package), mGuid(Guid) {}

  EFI_HII_HANDLE Package() const { return mPackage; }

  EFI_STRING_ID GetToken(size_t OptionIndex, size_t OptionCount, std::u16string_view Name) {
    if (mTokens.size() < OptionCount) mTokens.resize(OptionCount, InvalidStringId);
    EFI_STRING_ID& Token = mTokens[OptionIndex];
    if (Token == InvalidStringId) {
      Token = Add({std::u16string{Name}});
    } else if (mTexts[Token - 1].Name != Name) {
      mTexts[Token - 1].Name = Name;
      mStale = true;
    }
    return Token;
  }

  EFI_STRING_ID CopyToken(EFI_HII_HANDLE From, EFI_STRING_ID Id) {
    const auto Known =
        std::ranges::find_if(mTexts, [&](const Text& Each) { return Each.From == From && Each.Id == Id; });
    return Known != mTexts.end() ? static_cast<EFI_STRING_ID>(Known - mTexts.begin() + 1) : Add({{}, From, Id});
  }

  // Null when the database refuses the package.
  EFI_HII_HANDLE Publish() {
    if (!mStale && !GetPackageLanguages(mPackage).empty()) return mPackage;
    if (mPackage) gHiiDatabase->RemovePackageList(gHiiDatabase, std::exchange(mPackage, nullptr));
    std::vector<LanguageTexts> Languages;
    for (const std::string& Language : SetupLanguageCodes()) {
      LanguageTexts& Each = Languages.emplace_back(LanguageTexts{Language, {}});
      for (const Text& Listed : mTexts)
        Each.Texts.push_back(Listed.From ? GetHiiString(Listed.From, Listed.Id, Language) : Listed.Name);
    }
    mPackage = NewTextPackageList(mGuid, Languages);
    mStale = !mPackage;
    return mPackage;
  }

 private:
  struct Text {
    std::u16string Name;
    EFI_HII_HANDLE From = nullptr;  // Else a copy of this string of another package.
    EFI_STRING_ID Id = 0;
  };

  EFI_STRING_ID Add(Text Listed) {
    mTexts.push_back(std::move(Listed));
    mStale = true;
    return static_cast<EFI_STRING_ID>(mTexts.size());
  }

  EFI_HII_HANDLE& mPackage;
  const EFI_GUID mGuid;
  std::vector<EFI_STRING_ID> mTokens;  // By option index.
  std::vector<Text> mTexts;            // By token, from 1.
  bool mStale = true;
};

// The delete questions keep packages of their own, so that building one list never takes the names of another.
OrderNameCache gBootOrderNames{gBootOrderOptionHandle, "B2E7EB9D-F869-4969-ADF4-593377989DD9"_guid};
OrderNameCache gDriverOrderNames{gDriverOrderOptionHandle, "AC762768-1CE6-46DD-B9F5-C42DB919590B"_guid};
EFI_HII_HANDLE gBootDeletePackage = nullptr, gDriverDeletePackage = nullptr;
OrderNameCache gBootDeleteNames{gBootDeletePackage, "4B45C7CE-335B-490E-84E6-B5016DB765D8"_guid};
OrderNameCache gDriverDeleteNames{gDriverDeletePackage, "71441BF1-D092-46AD-A4D5-C4818E0520C9"_guid};

std::u16string GetBootOptionName(size_t Index) { return GetBootOptionDisplayName(gBootOptions[Index]); }
std::u16string GetDriverOptionName(size_t Index) { return gDriverOptions[Index].Description; }

struct Order {
  std::span<const BOOT_OPTION> Options;
  std::u16string (*GetName)(size_t);
  uint16_t UnusedNumber;
  OrderNameCache& Slots;
  OrderNameCache& Delete;
};

Order BootOrder() {
  return {gBootOptions, GetBootOptionName, gUnusedBootOptionNumber, gBootOrderNames, gBootDeleteNames};
}
Order DriverOrder() {
  return {gDriverOptions, GetDriverOptionName, gUnusedDriverOptionNumber, gDriverOrderNames, gDriverDeleteNames};
}

// Another package gets shared texts, so that lists that offer the names there stay bounded however often they are
// built.
EFI_STRING_ID GetNameToken(const Order& Of, OrderNameCache& Names, EFI_HII_HANDLE Package, size_t Index) {
  if (Index >= Of.Options.size()) return InvalidStringId;
  const std::u16string Name = Of.GetName(Index);
  if (Package != Names.Package()) return GetSharedTextToken(Package, Name);
  return Names.GetToken(Index, Of.Options.size(), Name);
}

// A string of another package, in the package that a list's tokens are gathered in.
EFI_STRING_ID CopyText(OrderNameCache& Names, EFI_HII_HANDLE Package, EFI_HII_HANDLE From, EFI_STRING_ID Id) {
  if (Package == Names.Package()) return Names.CopyToken(From, Id);
  return Package == From ? Id : GetSharedTextToken(Package, GetHiiString(From, Id));
}

// Gathers a list's tokens in its own package and publishes it. When the database refuses the package they are
// gathered again in the question's package, as shared texts. Gives the package of the tokens.
EFI_HII_HANDLE GatherTokens(OrderNameCache& Names, EFI_HII_HANDLE QuestionPackage, const auto& Gather) {
  Gather(Names.Package());
  if (const EFI_HII_HANDLE Package = Names.Publish()) return Package;
  Gather(QuestionPackage);
  return QuestionPackage;
}

// Every slot of an order offers the same names: they are gathered for the first slot of a list, and the others take
// them over.
struct OrderNames {
  const BOOT_OPTION* Options = nullptr;
  size_t Count = 0;
  EFI_HII_HANDLE HiiHandle = nullptr;  // Of the question.
  EFI_HII_HANDLE Package = nullptr;    // Of the tokens.
  std::vector<EFI_STRING_ID> Tokens;
  EFI_STRING_ID Disabled = InvalidStringId;
};

const OrderNames& LookUpOrderNames(const Order& Of, EFI_HII_HANDLE HiiHandle, size_t SelectedIndex) {
  static OrderNames Known[2];
  OrderNames& Last = Known[&Of.Slots == &gDriverOrderNames];
  if (SelectedIndex != 0 && Last.Options == Of.Options.data() && Last.Count == Of.Options.size() &&
      Last.HiiHandle == HiiHandle) {
    return Last;
  }
  Last = {Of.Options.data(), Of.Options.size(), HiiHandle};
  Last.Package = GatherTokens(Of.Slots, HiiHandle, [&](EFI_HII_HANDLE Package) {
    Last.Tokens.clear();
    for (size_t Index = 0; Index < Of.Options.size(); ++Index)
      Last.Tokens.push_back(Of.Options[Index].IsHidden() ? InvalidStringId
                                                         : GetNameToken(Of, Of.Slots, Package, Index));
    Last.Disabled = CopyText(Of.Slots, Package, gEngineHiiHandle, Str::Disabled);
  });
  return Last;
}

void BuildOrderOptions(CONTROL_RECORD& Control, const Order& Of, size_t SelectedIndex) {
  const OrderNames& Names = LookUpOrderNames(Of, Control.HiiHandle, SelectedIndex);
  std::vector<LiveOption> Visible;
  Visible.reserve(Of.Options.size() + 1);
  for (size_t Index = 0; Index < Of.Options.size(); ++Index) {
    if (Of.Options[Index].IsHidden()) continue;
    Visible.push_back({Names.Tokens[Index], Of.Options[Index].OptionNumber, Index == SelectedIndex});
  }
  SetOptionsAndDisabled(Control, std::move(Visible), Of.UnusedNumber, Names.Disabled);
  Control.OptionsHiiHandle = Names.Package;
}

void PublishLegacyDeviceCount() {
  if (gCurrentLegacyGroup) SetCachedValue(VarIndex::LegacyDeviceCount, 0, gCurrentLegacyGroup->LegacyDeviceCount());
}

}  // namespace

void BuildBootOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, BootOrder(), SelectedIndex);
}

void BuildDriverOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, DriverOrder(), SelectedIndex);
}

void BuildDeleteOptions(CONTROL_RECORD& Control, bool OfBootOptions) {
  const std::vector<OPTION_ENTRY> Given = GetOptionList(Control).Options;
  if (Given.empty()) return;
  const Order Of = OfBootOptions ? BootOrder() : DriverOrder();
  std::vector<LiveOption> Offered;
  Control.OptionsHiiHandle = GatherTokens(Of.Delete, Control.HiiHandle, [&](EFI_HII_HANDLE Package) {
    Offered = {{CopyText(Of.Delete, Package, Control.HiiHandle, Given.front().Token), Of.UnusedNumber}};
    for (size_t Index = 0; Index < Of.Options.size(); ++Index) {
      const BOOT_OPTION& Option = Of.Options[Index];
      if (!Option.IsHidden() && !Option.IsLegacyGroup())
        Offered.push_back({GetNameToken(Of, Of.Delete, Package, Index), Option.OptionNumber});
    }
  });
  CloneQuestionOpcode(Control, Offered);
}

void BuildLegacyDeviceOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  if (!IsLegacyGroupBeingEdited()) return;
  std::vector<LiveOption> Options;
  for (const LEGACY_DEVICE& Device : gCurrentLegacyGroup->LegacyDevices) {
    const bool IsSelected = Options.size() == SelectedIndex;
    Options.push_back({GetSharedTextToken(Control.HiiHandle, Device.Name), Device.BbsIndex, IsSelected});
  }
  SetOptionsAndDisabled(Control, std::move(Options), gUnusedBootOptionNumber, GetDisabledToken(Control.HiiHandle));
  if (Control.Is(IfrOp::OneOf)) {
    IfrAs<EFI_IFR_QUESTION>(Control.Question).VarOffset += gCurrentLegacyGroup->LegacyOrderOffset + LegacyGroupHeadSize;
  }
}

EFI_STRING_ID GetBootOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  return GetNameToken(BootOrder(), gBootOrderNames, HiiHandle, OptionIndex);
}

EFI_STRING_ID GetDriverOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  return GetNameToken(DriverOrder(), gDriverOrderNames, HiiHandle, OptionIndex);
}

void EditLegacyGroup(size_t Position) {
  SelectLegacyGroup(Position);
  PublishLegacyDeviceCount();
}

bool IsLegacyGroupBeingEdited() {
  return std::ranges::any_of(gBootOptions, [](const BOOT_OPTION& Option) { return &Option == gCurrentLegacyGroup; });
}

KeptLegacyGroup::KeptLegacyGroup() {
  if (IsLegacyGroupBeingEdited()) mNumber = gCurrentLegacyGroup->OptionNumber;
}

KeptLegacyGroup::~KeptLegacyGroup() {
  gCurrentLegacyGroup = mNumber ? FindBootOption(*mNumber) : nullptr;
  PublishLegacyDeviceCount();
}
