/*
 * Checks where default values come from and which source wins, from the raw record image up to
 * saved user defaults. Record lays out one record, Named and Checksummed build on it, and the
 * results are joined into images that are parsed directly or written as the StdDefaults variable.
 * Stored variables have to be written before Open, which fills the defaults caches and the
 * variable cache.
 */
#include <numeric>

#include "engine/questions/page_values.h"
#include "engine/variables/commit.h"
#include "engine/variables/store_image.h"
#include "tests/unit/engine/fixture.h"

namespace {

using Defaults = Engine;

// Flags for the top byte of a record's last header word. The lower 24 bits are the distance to the
// next record, and all of them set means there is none.
enum : U8 { Ascii = 0x02, OwnGuid = 0x04, DataOnly = 0x08, Extended = 0x10, Valid = 0x80 };
constexpr U32 NoNext = 0xFFFFFF;
constexpr EFI_GUID Owner = SetupDataBuilder::StoreGuid;
constexpr NvramVariable Passwords{u"Var5", Owner};

// Chained: the next record of the image holds newer data.
Bytes Record(U8 Flags, const Bytes& Body, bool Chained = false) {
  const U16 Size = 10 + Body.size();
  return Pack(Bytes{'V', 'R', 'E', 'C'}, Size, U32((Chained ? Size : NoNext) | Flags << 24), Body);
}

Bytes Named(const std::string& Name, const Bytes& Data, bool Chained = false) {
  return Record(Valid | OwnGuid | Ascii, Pack(Owner, Name, Data), Chained);
}

Bytes Checksummed(const Bytes& Data, U8 Error) {
  Bytes Result = Record(Valid | DataOnly | Extended, Pack(Data, U8{1}, U8{0}, U16{4}));
  // The third byte from the end makes the size, the flags at offset 9 and all that follows sum to
  // Error modulo 256. For data {2} the rest is 15 + 0x98 + 2 + 1 + 4 = 174, so 82 brings the sum
  // to 0.
  Result.rbegin()[2] = Error - std::accumulate(Result.begin() + 9, Result.end(), Result[4]);
  return Result;
}

TEST(StoreImage, GivesTheNewestSoundDataOfAVariable) {
  const Bytes Other = Named("B", {0});
  // In order: GUID index 1 counts back from the end of the image to Owner; the end of a chain
  // wins; a good checksum is accepted, while a wrong one or an extended size of 500 falls back to
  // the older data; a record without Valid and one with all flags set are passed over. Nothing is
  // found behind a gap of 0xFF bytes, for GUID index 200, for a name with no end, or for AB when A
  // is wanted.
  const std::pair<Bytes, std::optional<Bytes>> Cases[] = {
      {Pack(Other, Record(Valid, Pack(U8{1}, std::u16string{u"A"}, U8{1})), Owner, EFI_GUID{}), Bytes{1}},
      {Pack(Named("A", {1}, true), Record(Valid | DataOnly, {2}, true), Record(Valid | DataOnly, {3, 4})), Bytes{3, 4}},
      {Pack(Named("A", {1}, true), Checksummed({2}, 0)), Bytes{2}},
      {Pack(Named("A", {1}, true), Checksummed({2}, 1)), Bytes{1}},
      {Pack(Named("A", {1}, true), Record(Valid | DataOnly | Extended, Pack(U16{500}))), Bytes{1}},
      {Pack(Record(OwnGuid | Ascii, Pack(Owner, std::string{"A"}, U8{1})), Record(0xFF, {0}), Named("A", {2})),
       Bytes{2}},
      {Pack(Other, Bytes(16, 0xFF), Named("A", {1})), std::nullopt},
      {Record(Valid | Ascii, Pack(U8{200}, std::string{"A"}, U8{1})), std::nullopt},
      {Record(Valid | OwnGuid | Ascii, Pack(Owner, U8{'A'})), std::nullopt},
      {Named("AB", {1}), std::nullopt},
  };
  for (const auto& Case : Cases) {
    const auto Found = GetStoreVariable(InitStoreImage(Case.first), u"A", Owner);
    EXPECT_EQ(Found ? std::optional{Bytes(Found->begin(), Found->end())} : std::nullopt, Case.second) << &Case - Cases;
  }
}

TEST_F(Defaults, ComeFromTheStoreThenTheFormsThenTheImages) {
  Setup.Write(Bytes(8, 9));
  Passwords.Write(Bytes(PasswordVariableSize, 1));
  NvramVariable{u"StdDefaults", DefaultsImageGuid}.Write(
      Pack(Named("Setup", {20}, true), Record(Valid | DataOnly, {30}), Named("Var5", Bytes(PasswordVariableSize, 2))));
  DefaultBootOrder.WriteValue(U16{3});
  const auto At = [](U16 Offset) { return Question{.Id = U16(Offset + 1), .Offset = Offset, .Store = SetupStoreId}; };
  const Code Options = Option(1, U8{5}, IfrOptionFlag::Default) + Option(1, U8{6}, IfrOptionFlag::MfgDefault);
  const Code Text = Op(IfrOp::Default, U16{0}, IfrType::String, Driver.AddText(u"A"));
  Open(DeclareSetup() +
       Form(1, Numeric(At(0), Default(U8{10})) + OneOf(At(1), Options) +
                   Numeric(At(2), Default(U8{7}, 1) + Default(uint64_t{8}, 0x20)) +
                   CheckBox(At(3), IfrCheckBoxFlag::Default) + String(At(4), 1, Text) + Numeric(At(6))));

  // The image's newest 30 beats the form's 10. Offset 2 has defaults for other ids than the
  // standard one and becomes 0, while offset 6 without a default, and offset 7 without a question,
  // keep the stored 9.
  EXPECT_EQ(gStdDefaultsCache[VarIndex::Setup], (Bytes{30, 5, 0, 1, 'A', 0, 9, 9}));
  EXPECT_EQ(gMfgDefaultsCache[VarIndex::Setup], (Bytes{0, 6, 8, 0, 0, 0, 9, 9}));
  // The passwords come from the stored variable, and the byte behind them comes from the image.
  EXPECT_EQ(gStdDefaultsCache[VarIndex::Passwords], Pack(Bytes(SetupPasswordsSize, 1), U8{2}));
  EXPECT_EQ(gStdDefaultsCache[VarIndex::BootOrder], Pack(U16{3}));
  EXPECT_EQ(GetCachedVariable(VarIndex::Setup), Bytes(8, 9));
}

TEST_F(Defaults, AResetButtonLoadsItsOwnIdAndComputedDefaultsKeepToTheirQuestion) {
  const Code Sum = Op(IfrOp::Uint8, U8{2}) + Op(IfrOp::Uint8, U8{3}) + Op(IfrOp::Add);
  const Code Computed = Scope(Op(IfrOp::Default, U16{0}, IfrType::Other), Scope(Op(IfrOp::Value), Sum));
  Driver.Store.assign(Driver.StoreSize, 9);
  Open(Form(1,
            Numeric({1, 0}, Default(U8{4}, 1) + Default(U8{6}, 0x101)) + Numeric({2, 1}, Computed) + Numeric({3, 2})));
  EXPECT_EQ(LoadPageDefaults(Control(1), 1), EFI_SUCCESS);
  // Question 1 takes 4, as id 0x101 is not mistaken for 1. Question 2 has 2 + 3 = 5, and question
  // 3 has no default and keeps 9.
  EXPECT_EQ(GetCachedValue<U32>(Control(1).VariableIndex), 0x09090504u);
  EXPECT_EQ(gStdDefaultsCache[Control(1).VariableIndex][1], 5);
}

TEST_F(Defaults, UserDefaultsSurviveShiftedIndexesAndLeavePasswordsAlone) {
  SampleDriver Earlier{2};
  Earlier.Publish(Form(1, {}));
  Passwords.Write(Bytes(PasswordVariableSize, 0x77));
  Open(Form(1, Numeric({.Id = 1})));
  SetControlNumber(Control(1), 42);
  ASSERT_EQ(SaveUserDefaults(), EFI_SUCCESS);
  // Of the 0x77 bytes just the one behind the passwords is saved, so the passwords themselves are
  // not in the user defaults.
  EXPECT_EQ(std::ranges::count(ReadVariableFromStore(VarIndex::UserDefaults), 0x77), 1);

  Earlier.Withdraw();
  Passwords.Write(Bytes(PasswordVariableSize, 3));
  BuildSetupTables();
  LoadVariableCache();
  // The count claims more records than there are.
  SetCachedValue<U32>(VarIndex::UserDefaults, 0, 0xFFFFFFFF);
  RestoreUserDefaults();
  EXPECT_EQ(GetControlNumber(Control(1)), 42u);
  EXPECT_EQ(GetCachedVariable(VarIndex::Passwords), Pack(Bytes(SetupPasswordsSize, 3), U8{0x77}));
  EXPECT_TRUE(gResetRequired);
}

TEST_F(Defaults, UserDefaultsThatDoNotFitAreReportedAndSpoilNoLaterSave) {
  Setup.Write(Bytes(30'000));
  Open();
  EXPECT_TRUE(EFI_ERROR(SaveUserDefaults()));
  EXPECT_THAT(Boxes, ElementsAre(HasSubstr("user defaults")));
  // The refused save must leave nothing behind that would make the next commit fail.
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
}

TEST_F(Defaults, AShortPasswordVariableIsUpgraded) {
  Passwords.Write(Bytes(SetupPasswordsSize, 1));
  StartDriver();
  EXPECT_EQ(UpgradePasswordVariable(), EFI_SUCCESS);
  EXPECT_EQ(Passwords.Read(), Pack(Bytes(SetupPasswordsSize, 1), U8{0}));
}

}  // namespace
