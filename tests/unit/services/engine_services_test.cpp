// What the engine offers other drivers and the front ends: the form browser, the setup services, special questions.
#include "boot/setup/option_lists.h"
#include "engine/forms/opcodes.h"
#include "engine/services/setup_services.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/pool.h"
#include "resources/string_ids.h"
#include "tests/support/sample_options.h"
#include "tests/unit/services/services_test.h"

namespace Host {
namespace {

using testing::ElementsAre;
using testing::StartsWith;
using Workbench::BenchVariable;

using FormBrowser = ServicesTest;
using SetupServices = ServicesTest;
using SpecialQuestions = ServicesTest;

EFI_STATUS BrowserCallback(size_t& Size, char16_t* Text, bool Retrieve, const char16_t* Name = nullptr) {
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  return Browser->BrowserCallback(Browser, &Size, Text, Retrieve, Name ? &BenchVariable.Guid : nullptr, Name);
}

EFI_STATUS StoreThroughBrowser(std::u16string Text, const char16_t* Name = nullptr) {
  size_t Size = 0;
  return BrowserCallback(Size, Text.data(), false, Name);
}

TEST_F(FormBrowser, ADriverReadsAndWritesItsStoreInsideACallback) {
  mDriver.Stored.Offset = 7;
  LoadSetup();
  EXPECT_EQ(StoreThroughBrowser(u"OFFSET=0&WIDTH=1&VALUE=01"), EFI_UNSUPPORTED);

  mDriver.OnCallback = [](EFI_BROWSER_ACTION) {
    size_t Size = 0;
    EXPECT_EQ(BrowserCallback(Size, nullptr, true), EFI_BUFFER_TOO_SMALL);
    std::vector<char16_t> Text(Size / sizeof(char16_t));
    EXPECT_EQ(BrowserCallback(Size, Text.data(), true, BenchVariable.Name), EFI_SUCCESS);
    EXPECT_THAT(ToUtf8(Text.data()), testing::MatchesRegex("OFFSET=0+&WIDTH=0*43&VALUE=[0-9a-f]{132}07"));

    EXPECT_EQ(
        StoreThroughBrowser(u"OFFSET=d&WIDTH=2&VALUE=0901&OFFSET=42&WIDTH=ffffff&VALUE=5&OFFSET=43&WIDTH=1&VALUE=1"),
        EFI_SUCCESS);
    EXPECT_EQ(StoreThroughBrowser(u"OFFSET=0&WIDTH=1"), EFI_INVALID_PARAMETER);
    EXPECT_EQ(StoreThroughBrowser(u"OFFSET=0&WIDTH=1&VALUE=01", u"Other"), EFI_NOT_FOUND);
    return EFI_SUCCESS;
  };
  CallQuestionCallback(FindControl(u"Speed"), EFI_BROWSER_ACTION_RETRIEVE);

  const auto Edited = mDriver.Edited();
  EXPECT_EQ(std::tuple(Edited.Offset, Edited.Lamp, Edited.Brightness, Edited.Row30), std::tuple(7, 1, 9, 5));
  EXPECT_EQ(GetCachedVariable(mDriver.VariableIndex()).size(), sizeof(Edited));
}

TEST_F(FormBrowser, SendFormRefusesWhatItCannotShow) {
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  const auto Send = [&](const EFI_HII_HANDLE* Handle) {
    return Browser->SendForm(Browser, Handle, 1, nullptr, 0, nullptr, nullptr);
  };
  EXPECT_EQ(Send(nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Send(&gEngineHiiHandle), EFI_NOT_FOUND);
  gInSetup = true;
  EXPECT_EQ(Send(&mDriver.HiiHandle), EFI_UNSUPPORTED);
  EXPECT_THAT(Boxes, ElementsAre(StartsWith("SendForm Unsupported: ")));
}

TEST_F(SetupServices, OtherDriversEditTheLiveCache) {
  LoadSetup();
  InstallSetupServices();
  auto& Services = *LocateProtocol<SETUP_SERVICES_PROTOCOL>();

  void* Data = nullptr;
  size_t Size = 0;
  EXPECT_EQ(Services.FindCachedVariable(BenchVariable.Name, &MainFormSetGuid, &Data, &Size), EFI_NOT_FOUND);
  ASSERT_EQ(Services.FindCachedVariable(BenchVariable.Name, &BenchVariable.Guid, &Data, &Size), EFI_SUCCESS);
  static_cast<Workbench::BenchLayout*>(Data)->Offset = 3;
  EXPECT_EQ(mDriver.Edited().Offset, 3);

  const uint32_t Index = mDriver.VariableIndex();
  VARIABLE_TABLES Tables{};
  Services.GetVariableTables(&Tables);
  const auto* Record = reinterpret_cast<const uint8_t*>(Tables.List) + Tables.List[1 + Index];
  EXPECT_TRUE(reinterpret_cast<const VARIABLE_RECORD*>(Record)->Is(BenchVariable.Name, BenchVariable.Guid));
  EXPECT_EQ(Tables.Cache[Index].Data, Data);

  EXPECT_EQ(Services.WriteVariableToStore(Index, Data, Size), EFI_SUCCESS);
  EXPECT_EQ(*PoolPtr<int8_t>{static_cast<int8_t*>(Services.ReadVariableFromStore(Index, &Size))}, 3);
  Services.LoadDefaults();
  EXPECT_EQ(mDriver.Edited().Offset, 0);

  const CONTROL_RECORD& Offset = FindControl(u"Offset");
  const MESSAGE_BOX_DATA Message{.TitleId = Offset.Prompt, .HiiHandle = Offset.HiiHandle, .MessageId = Offset.Help};
  Answer = 1;
  EXPECT_EQ(Services.ShowMessageBoxRecord(&Message, MessageBoxType::YesNo), 1);
  const auto Profile = Service<[](ProfileOperation, uint64_t*, void**) { return ProfileResult::Applied; }>;
  EXPECT_EQ(Services.LaunchUserProfile(Profile), EFI_LOAD_ERROR);
  EXPECT_THAT(Boxes, ElementsAre("Offset: A signed byte.", StartsWith("Unable to launch VORLAN User Profile")));
}

TEST_F(SpecialQuestions, AreFoundThroughAnyConditionAroundThem) {
  LoadSetup();
  EXPECT_EQ(GetSpecialQuestionKey(FindControl(u"Lamp")), std::nullopt);
  EXPECT_EQ(GetSpecialQuestionKey(FindControl(u"Brightness")), std::nullopt);
  EXPECT_EQ(GetSpecialQuestionKey(FindControl(u"System Language")), ListTemplateKey);

  // hide-if TRUE { gray-if (Commands == 7) {}  hide-if not (Commands in [3]) { the row } }
  CONTROL_RECORD Row = FindControl(u"Save Changes");
  const uint16_t Commands = IfrAs<EFI_IFR_EQ_ID_VAL>(FindSpecialCondition(Row).value().Comparison).QuestionId;
  ByteWriter Code;
  const auto Op = [&](IfrOp Which, uint8_t Length, bool Scope = false) -> auto& {
    return Code.Write(EFI_IFR_OP_HEADER{Which, Length, Scope});
  };
  Op(IfrOp::SuppressIf, 2, true), Op(IfrOp::True, 2);
  Op(IfrOp::GrayOutIf, 2, true), Op(IfrOp::EqIdVal, 6).U16(Commands).U16(7), Op(IfrOp::End, 2);
  Op(IfrOp::SuppressIf, 2, true), Op(IfrOp::Not, 2), Op(IfrOp::EqIdValList, 8).U16(Commands).U16(1).U16(3);
  const size_t QuestionAt = Code.Size();
  Op(IfrOp::Ref, 13).Zeros(11), Op(IfrOp::End, 2), Op(IfrOp::End, 2);
  Row.Opcodes = std::make_shared<Bytes>(Code.Take());
  Row.Condition = reinterpret_cast<EFI_IFR_OP_HEADER*>(Row.Opcodes->data());
  Row.Question = reinterpret_cast<EFI_IFR_OP_HEADER*>(Row.Opcodes->data() + QuestionAt);
  EXPECT_EQ(GetSpecialQuestionKey(Row), 3);

  CONTROL_RECORD Copy = Row;
  SetSpecialQuestionKey(Copy, 9);
  EXPECT_EQ(std::pair(GetSpecialQuestionKey(Copy), GetSpecialQuestionKey(Row)),
            std::pair(std::optional<uint16_t>{9}, std::optional<uint16_t>{3}));
}

// Counts, while it lives, the strings written one at a time into any package and the package lists made.
class StringWrites {
 public:
  StringWrites() : mStrings(*gHiiString), mDatabase(*gHiiDatabase) {
    Kept = {mStrings, mDatabase};
    Strings = Lists = 0;
    gHiiString->NewString =
        Service<[](EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const char* Language,
                   const char16_t* Name, const char16_t* Text, const void* Font) {
          ++Strings;
          return Kept.Strings.NewString(This, Handle, Id, Language, Name, Text, Font);
        }>;
    gHiiString->SetString = Service<[](EFI_HII_STRING_PROTOCOL* This, EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                                       const char* Language, const char16_t* Text, const void* Font) {
      ++Strings;
      return Kept.Strings.SetString(This, Handle, Id, Language, Text, Font);
    }>;
    gHiiDatabase->NewPackageList =
        Service<[](EFI_HII_DATABASE_PROTOCOL* This, const void* List, EFI_HANDLE Driver, EFI_HII_HANDLE* Handle) {
          ++Lists;
          return Kept.Database.NewPackageList(This, List, Driver, Handle);
        }>;
  }
  StringWrites(const StringWrites&) = delete;
  ~StringWrites() { *gHiiString = mStrings, *gHiiDatabase = mDatabase; }

  static inline int Strings = 0, Lists = 0;

 private:
  static inline struct {
    EFI_HII_STRING_PROTOCOL Strings;
    EFI_HII_DATABASE_PROTOCOL Database;
  } Kept{};
  const EFI_HII_STRING_PROTOCOL mStrings;
  const EFI_HII_DATABASE_PROTOCOL mDatabase;
};

// Each string written into a package costs as much as the package holds: a thousand names written one by one take
// time that grows with their square.
TEST_F(SpecialQuestions, AnOrdersNamesArePublishedAtOnceAndAgainOnlyWhenOneChanges) {
  SampleOptions Sample{{u"First"}};
  LoadSetup();
  for (int Number = 1; Number < 1000; ++Number) {
    gBootOptions.push_back(gBootOptions.front());
    gBootOptions.back().Description = Format(u"Option %d", Number);
  }
  // The Boot page: its first slots, and the question that deletes an option, which offers the same names.
  const auto BuildPage = [](size_t Slots) {
    std::vector<OPTION_VECTOR> Lists;
    for (size_t Index = 0; Index < Slots; ++Index) {
      CONTROL_RECORD Slot = FindControl(u"Boot Option #%d");
      BuildBootOrderOptions(Slot, Index);
      Lists.push_back(GetOptionList(Slot));
    }
    CONTROL_RECORD Delete = FindControl(u"Delete Boot Option");
    BuildDeleteOptions(Delete, true);
    Lists.push_back(GetOptionList(Delete));
    return Lists;
  };
  const auto Text = [](const OPTION_VECTOR& List, size_t Index, std::string_view Language = "en-US") {
    return ToUtf8(GetHiiString(List.HiiHandle, List.Options.at(Index).Token, Language));
  };

  StringWrites Writes;
  const std::vector<OPTION_VECTOR> Lists = BuildPage(3);
  EXPECT_EQ(std::pair(Writes.Strings, Writes.Lists), std::pair(0, 2));  // The slots' names, the delete question's.
  for (size_t Slot = 0; Slot < 3; ++Slot) EXPECT_EQ(Lists[Slot].HiiHandle, gBootOrderOptionHandle);
  EXPECT_THAT((std::vector{Text(Lists[2], 0), Text(Lists[2], 999), Text(Lists[2], 1000)}),
              ElementsAre("First", "Option 999", "Disabled"));
  EXPECT_THAT((std::vector{Text(Lists[3], 0), Text(Lists[3], 1000)}), ElementsAre("Select an option", "Option 999"));
  for (const std::string& Language : SetupLanguageCodes()) {
    EXPECT_EQ(Text(Lists[0], 1000, Language), ToUtf8(GetHiiString(gEngineHiiHandle, Str::Disabled, Language)));
    EXPECT_EQ(Text(Lists[0], 5, Language), "Option 5");
  }

  BuildPage(2);  // The page built again.
  EXPECT_EQ(std::pair(Writes.Strings, Writes.Lists), std::pair(0, 2));

  gBootOptions[5].Description = u"Renamed";
  const OPTION_VECTOR Renamed = BuildPage(1).front();
  EXPECT_EQ(std::pair(Writes.Strings, Writes.Lists), std::pair(0, 4));
  EXPECT_EQ(Renamed.Options[5].Token, Lists.front().Options[5].Token);
  EXPECT_EQ(Text(Renamed, 5), "Renamed");
  EXPECT_THAT(GetPackageLanguages(Lists.front().HiiHandle), testing::IsEmpty());  // Unless its handle came again.
}

TEST_F(SpecialQuestions, TheBootOrderListsVisibleOptionsWithoutPilingUpStrings) {
  SampleOptions Options{{u"First"}, {u"Unseen", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}, {u"Third"}};
  LoadSetup();
  const auto Build = [] {
    CONTROL_RECORD Slot = FindControl(u"Boot Option #%d");
    BuildBootOrderOptions(Slot, 0);
    return GetOptionList(Slot);
  };

  const OPTION_VECTOR List = Build();
  std::vector<std::pair<std::string, uint64_t>> Listed;
  for (const auto& [Token, Value] : List.Options)
    Listed.push_back({ToUtf8(GetHiiString(List.HiiHandle, Token)), Value});
  EXPECT_THAT(Listed, ElementsAre(std::pair{"First", 0}, std::pair{"Third", 2},
                                  std::pair{"Disabled", gUnusedBootOptionNumber}));
  EXPECT_EQ(Build().Options[0].Token, List.Options[0].Token);
}

}  // namespace
}  // namespace Host
