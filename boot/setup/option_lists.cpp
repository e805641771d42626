#include "boot/setup/option_lists.h"

#include <algorithm>
#include <utility>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/option_names.h"
#include "engine/forms/opcodes.h"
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

// The names of an order's options live in a package list of their own, which every slot of the order offers.
// Written into the question's package one string at a time, a thousand names would cost time that grows with their
// square; here they are published at once, and again only when a name changes or an option is added. An option index
// keeps its token from one publication to the next. The first string is "Disabled", in each language.
class OrderNameCache {
 public:
  OrderNameCache(EFI_HII_HANDLE& Package, const EFI_GUID& Guid) : mPackage(Package), mGuid(Guid) {}

  EFI_STRING_ID GetToken(size_t OptionIndex, size_t OptionCount, std::u16string_view Name) {
    if (mTokens.size() < OptionCount) mTokens.resize(OptionCount, InvalidStringId);
    EFI_STRING_ID& Token = mTokens[OptionIndex];
    if (Token == InvalidStringId) {
      Token = static_cast<EFI_STRING_ID>(FirstNameToken + mNames.size());
      mNames.emplace_back(Name);
      mStale = true;
    } else if (mNames[Token - FirstNameToken] != Name) {
      mNames[Token - FirstNameToken] = Name;
      mStale = true;
    }
    return Token;
  }

  // Null when the database refuses the package.
  EFI_HII_HANDLE Publish() {
    if (!mStale && !GetPackageLanguages(mPackage).empty()) return mPackage;
    if (mPackage) gHiiDatabase->RemovePackageList(gHiiDatabase, std::exchange(mPackage, nullptr));
    std::vector<LanguageTexts> Languages;
    for (const std::string& Language : SetupLanguageCodes()) {
      LanguageTexts& Each =
          Languages.emplace_back(Language, std::vector{GetHiiString(gEngineHiiHandle, Str::Disabled, Language)});
      Each.Texts.insert(Each.Texts.end(), mNames.begin(), mNames.end());
    }
    mPackage = NewTextPackageList(mGuid, Languages);
    mStale = !mPackage;
    return mPackage;
  }

  static constexpr EFI_STRING_ID DisabledToken = 1, FirstNameToken = 2;

 private:
  EFI_HII_HANDLE& mPackage;
  const EFI_GUID mGuid;
  std::vector<EFI_STRING_ID> mTokens;  // By option index.
  std::vector<std::u16string> mNames;  // By token, from FirstNameToken.
  bool mStale = true;
};

OrderNameCache gBootOrderNames{gBootOrderOptionHandle, "B2E7EB9D-F869-4969-ADF4-593377989DD9"_guid};
OrderNameCache gDriverOrderNames{gDriverOrderOptionHandle, "AC762768-1CE6-46DD-B9F5-C42DB919590B"_guid};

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

const OrderNames& LookUpOrderNames(std::span<const BOOT_OPTION> Options, EFI_HII_HANDLE HiiHandle,
                                   EFI_STRING_ID (*GetNameToken)(EFI_HII_HANDLE, size_t), size_t SelectedIndex) {
  static OrderNames Known[2];
  const bool OfDrivers = Options.data() == gDriverOptions.data();
  OrderNames& Last = Known[OfDrivers];
  if (SelectedIndex != 0 && Last.Options == Options.data() && Last.Count == Options.size() &&
      Last.HiiHandle == HiiHandle) {
    return Last;
  }
  OrderNameCache& Cache = OfDrivers ? gDriverOrderNames : gBootOrderNames;
  const EFI_HII_HANDLE& CacheHandle = OfDrivers ? gDriverOrderOptionHandle : gBootOrderOptionHandle;
  const auto Gather = [&](EFI_HII_HANDLE Package) {
    Last.Tokens.clear();
    for (size_t Index = 0; Index < Options.size(); ++Index)
      Last.Tokens.push_back(Options[Index].IsHidden() ? InvalidStringId : GetNameToken(Package, Index));
  };
  Last = {Options.data(), Options.size(), HiiHandle};
  Gather(CacheHandle);
  Last.Package = Cache.Publish();
  Last.Disabled = OrderNameCache::DisabledToken;
  if (!Last.Package) {
    // Without a package of their own the names are shared texts of the question's package.
    Last.Package = HiiHandle;
    Gather(HiiHandle);
    Last.Disabled = GetDisabledToken(HiiHandle);
  }
  return Last;
}

void BuildOrderOptions(CONTROL_RECORD& Control, std::span<const BOOT_OPTION> Options,
                       EFI_STRING_ID (*GetNameToken)(EFI_HII_HANDLE, size_t), size_t SelectedIndex,
                       uint16_t DisabledValue) {
  const OrderNames& Names = LookUpOrderNames(Options, Control.HiiHandle, GetNameToken, SelectedIndex);
  std::vector<LiveOption> Visible;
  Visible.reserve(Options.size() + 1);
  for (size_t Index = 0; Index < Options.size(); ++Index) {
    if (Options[Index].IsHidden()) continue;
    Visible.push_back({Names.Tokens[Index], Options[Index].OptionNumber, Index == SelectedIndex});
  }
  SetOptionsAndDisabled(Control, std::move(Visible), DisabledValue, Names.Disabled);
  Control.OptionsHiiHandle = Names.Package;
}

void PublishLegacyDeviceCount() {
  if (gCurrentLegacyGroup) SetCachedValue(VarIndex::LegacyDeviceCount, 0, gCurrentLegacyGroup->LegacyDeviceCount());
}

}  // namespace

void BuildBootOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, gBootOptions, GetBootOptionNameToken, SelectedIndex, gUnusedBootOptionNumber);
}

void BuildDriverOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, gDriverOptions, GetDriverOptionNameToken, SelectedIndex, gUnusedDriverOptionNumber);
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

// Another package gets shared texts, so that the lists that offer the names there stay bounded however often they
// are built.
EFI_STRING_ID GetBootOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  if (OptionIndex >= gBootOptions.size()) return InvalidStringId;
  const std::u16string Name = GetBootOptionDisplayName(gBootOptions[OptionIndex]);
  if (HiiHandle != gBootOrderOptionHandle) return GetSharedTextToken(HiiHandle, Name);
  return gBootOrderNames.GetToken(OptionIndex, gBootOptions.size(), Name);
}

EFI_STRING_ID GetDriverOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  if (OptionIndex >= gDriverOptions.size()) return InvalidStringId;
  const std::u16string& Name = gDriverOptions[OptionIndex].Description;
  if (HiiHandle != gDriverOrderOptionHandle) return GetSharedTextToken(HiiHandle, Name);
  return gDriverOrderNames.GetToken(OptionIndex, gDriverOptions.size(), Name);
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
