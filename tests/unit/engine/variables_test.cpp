/*
 * Follows values from the variable cache to where they are stored: NVRAM for the board's own
 * variables, the driver's config routing for those of a form set. Tests edit through
 * SetCachedValue or the control setters, call CommitSetupChanges, and compare the NVRAM variables,
 * the sample driver's Store and Routed, and the message boxes shown. Boot order edits get tests of
 * their own, since the cached order differs from the stored one. The later tests decode config
 * strings and treat the names of a name/value store as separate variables.
 */
#include "boot/options/boot_options.h"
#include "engine/events.h"
#include "engine/questions/page_values.h"
#include "engine/variables/cache.h"
#include "engine/variables/commit.h"
#include "engine/variables/config_strings.h"
#include "engine/variables/orders.h"
#include "platform/uefi/event.h"
#include "tests/unit/engine/fixture.h"

namespace {

using Variables = Engine;
using Numbers = std::vector<uint16_t>;

constexpr NvramVariable BootOrder{u"BootOrder", EFI_GLOBAL_VARIABLE};
// Fills a slot of the edited order that holds no option. HaveBootOptions makes it the engine's
// number for that too, so it must not be the number of a real option.
constexpr uint16_t Off = 0xFF;
constexpr uint32_t Active = 1, Hidden = 8;
// What the message box returns: the fixture hands Answer to the engine as the user's choice.
constexpr uint8_t Yes = 0, No = 1;

// Options 1, 2, ... with these attributes.
void HaveBootOptions(std::initializer_list<uint32_t> Attributes) {
  gUnusedBootOptionNumber = Off;
  for (const uint32_t Bits : Attributes) {
    BOOT_OPTION& Option = gBootOptions.emplace_back();
    // Read after the element is added, so the first option is number 1.
    Option.OptionNumber = gBootOptions.size();
    Option.Attributes = Bits;
    // The 7 after the attributes stands for the rest of the option. Later checks expect it
    // unchanged, which shows that a commit rewrites the attributes alone.
    NvramVariable{BootOptionVariableName(Option.OptionNumber).c_str(), EFI_GLOBAL_VARIABLE}.Write(Pack(Bits, U16{7}));
  }
}

TEST_F(Variables, TheCacheReadsZerosAndGrowsBeyondAStoresEnd) {
  Setup.Write(Bytes{1, 2, 3});
  StartDriver();
  // Offsets 1 and 2 hold 2 and 3, and the two bytes past the end read as zero: 0x00000302.
  EXPECT_EQ(GetCachedValue<uint32_t>(VarIndex::Setup, 1), 0x0302u);
  uint8_t Untouched = 7;
  // A refused read must leave the caller's buffer as it was.
  EXPECT_EQ(GetQuestionValue(VarIndex::Timeout, 0, 1, &Untouched), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Untouched, 7);

  // BootNowCount can be written without marking the setup values as changed, as the flag shows; an
  // edit of Setup does mark them.
  SetCachedValue<uint16_t>(VarIndex::BootNowCount, 0, 1);
  EXPECT_FALSE(gValuesChanged);
  SetCachedValue<uint8_t>(VarIndex::Setup, 4, 9);
  EXPECT_TRUE(gValuesChanged);
  // Writing offset 4 of a three-byte variable fills the gap at offset 3 with zero. NVRAM keeps its
  // old three bytes until a commit.
  EXPECT_EQ(GetCachedVariable(VarIndex::Setup), (Bytes{1, 2, 3, 0, 9}));
  EXPECT_EQ(Setup.Read(), (Bytes{1, 2, 3}));
}

// Active options come first, then the empty slots, then hidden options, so the 4 stays last in
// every result. The slot is given to EditOrderSlot as a byte offset, hence 2 * Slot.
TEST_F(Variables, ChoosingForASlotKeepsTheOrderSorted) {
  HaveBootOptions({Active, Active, Active, Active | Hidden});
  const struct {
    Numbers Before;
    size_t Slot;
    uint16_t Chosen;
    // What the cases show, in order: emptying slot 0 closes the gap, choosing an option placed
    // elsewhere swaps the two, an option chosen behind a gap moves up, one moved to an empty slot
    // leaves no hole, a later option can fill an earlier gap, the unknown number 9 is dropped, and
    // a slot past the end gives no result.
    Numbers After;
  } Cases[] = {
      {{1, 2, 3, 4}, 0, Off, {2, 3, Off, 4}},
      {{2, 1, 3, 4}, 0, 1, {1, 2, 3, 4}},
      {{1, Off, Off, 4}, 2, 3, {1, 3, Off, 4}},
      {{1, 2, Off, 4}, 2, 1, {2, 1, Off, 4}},
      {{1, Off, 3, 4}, 1, 3, {1, 3, Off, 4}},
      {{1, 9, 2, 3, 4}, 0, 2, {2, 1, 3, 4}},
      {{1, 2, 3, 4}, 4, 1, {}},
  };
  for (const auto& Case : Cases) {
    const auto After = EditOrderSlot(OptionKind::Boot, ElementBytes(Case.Before), 2 * Case.Slot, Case.Chosen);
    EXPECT_EQ(ReadArray<uint16_t>(After.value_or(Bytes{})), Case.After) << &Case - Cases;
  }

  // Each group has a type, a length that includes its own two bytes, and the devices: 6 = 2 + 2 *
  // 2. 0xFF02 is a disabled device and becomes Off. The second group claims 40 bytes, more than
  // the data holds, so it must be left as it is.
  Bytes Legacy = Pack(U32{2}, U16{6}, U16{1}, U16{0xFF02}, U32{3}, U16{40}, U16{0xFF03});
  MaskDisabledLegacyDevices(Legacy);
  EXPECT_EQ(Legacy, Pack(U32{2}, U16{6}, U16{1}, Off, U32{3}, U16{40}, U16{0xFF03}));
}

// In the cache an inactive option appears as Off, except a hidden one, which keeps its number. On
// a commit the Off has to become a real option again, with its active bit cleared.
TEST_F(Variables, ACommitTurnsTheEditedOrderBackIntoOptionsAndOrder) {
  HaveBootOptions({Active, 0, Active, Hidden});
  BootOrder.Write(ElementBytes(Numbers{1, 2, 3, 4}));
  Open();
  bool Changed = false;
  const Event Watch = Event::OnProtocol(BootOrderChangedEvent, SetFlagOnEvent, &Changed);
  EXPECT_THAT(ReadArray<uint16_t>(GetCachedVariable(VarIndex::BootOrder)), ElementsAre(1, Off, 3, 4));
  // Nothing was edited, so the listeners for a changed boot order must not be called, although the
  // cached order differs from the stored one.
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_FALSE(Changed);

  // Offsets are in bytes, so this fills slot 1 and gives 1, 2, 3, 4. Emptying slot 0 then gives 2,
  // 3, Off, 4.
  SetCachedValue<uint16_t>(VarIndex::BootOrder, 2, 2);
  SetCachedValue<uint16_t>(VarIndex::BootOrder, 0, Off);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_TRUE(Changed);
  // Option 1, now inactive, takes the place of the Off, so no option is lost from BootOrder.
  EXPECT_THAT(ReadArray<uint16_t>(*BootOrder.Read()), ElementsAre(2, 3, 1, 4));
  for (const auto& [Name, Bits] : {std::pair{u"Boot0001", 0u}, {u"Boot0002", Active}, {u"Boot0004", Hidden}}) {
    EXPECT_EQ((NvramVariable{Name, EFI_GLOBAL_VARIABLE}.Read()), Pack(Bits, U16{7}));
  }
}

// Two flags of the setup data change what a commit does: the reset flag's store receives
// gResetRequired instead of an edit, and a store marked NO_WRITE is never written.
TEST_F(Variables, ACommitKeepsWhatTheBoardSaysAboutItsStores) {
  Blob.Variables[30].VarStoreId = VARIABLE_RECORD::ResetFlagStoreId;
  Blob.Variables[31].Flags |= VARIABLE_FLAG_NO_WRITE;
  const NvramVariable ResetFlag{u"Var30", StoreGuid, VariableAccess::Volatile}, ReadOnly{u"Var31", StoreGuid};
  ResetFlag.WriteValue(U16{0});
  ReadOnly.WriteValue(U8{1});
  Open(EfiVarStore(StoreGuid, "Var30", 2, 2) + EfiVarStore(StoreGuid, "Var31", 1, 3) +
       Form(1, Numeric({.Id = 1, .Store = 3}) + Numeric({.Id = 2, .Offset = 3})));
  SetControlNumber(Control(1), 5);
  SetControlNumber(Control(2), 6);
  gResetRequired = true;

  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_EQ(ResetFlag.ReadValue<U16>(), 1);
  EXPECT_EQ(ReadOnly.ReadValue<U8>(), 1);
  // The edit to 5 was not stored, so after the commit the control shows the 1 that NVRAM holds.
  EXPECT_EQ(GetControlNumber(Control(1)), 1u);
  EXPECT_EQ(Driver.Store[3], 6);
}

// Goes through the ways a save can fail: a rule that forbids the value, a driver that refuses it
// with the user answering No and then Yes, and a driver that is gone. The steps build on each
// other, since Driver.RouteStatus stays set and Boxes keeps growing.
TEST_F(Variables, ACommitThatWouldLoseAnEditSaysSoAndKeepsIt) {
  const Code Rule = Check(IfrOp::NoSubmitIf, Driver.AddText(u"Not 13"), IdIs(1, 13));
  Setup.Write(Bytes(8));
  Open(Form(1, Numeric({.Id = 1}, Rule)));
  SetControlNumber(Control(1), 13);
  EXPECT_EQ(CommitSetupChanges(), EFI_ABORTED);
  // The rule is checked before anything is routed, so a forbidden value does not lead to half a
  // save.
  EXPECT_THAT(Driver.Routed, IsEmpty());

  Driver.RouteStatus = EFI_WRITE_PROTECTED;
  // Back to the stored value, so the driver is not called and its error cannot show.
  SetControlNumber(Control(1), 0);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS) << "nothing was edited, so nothing was lost";

  // The user keeps the refused form's changes, and stays; the rest is saved all the same.
  SetControlNumber(Control(1), 14);
  SetCachedValue<U8>(VarIndex::Setup, 0, 1);
  Answer = No;
  EXPECT_EQ(CommitSetupChanges(), EFI_WRITE_PROTECTED);
  EXPECT_EQ(GetControlNumber(Control(1)), 14u);
  EXPECT_EQ(Setup.Read()->front(), 1);
  EXPECT_THAT(Boxes, ElementsAre("Submit error: Not 13", AllOf(HasSubstr("(Write Protected): Sample\n"),
                                                               HasSubstr("Drop the changes on these forms?"))));

  // Or drops them, and the save is done.
  Answer = Yes;
  SetCachedValue<U8>(VarIndex::Setup, 0, 2);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  // The dropped edit is replaced by the driver's own value, 0, so the next commit has nothing to
  // ask.
  EXPECT_EQ(GetControlNumber(Control(1)), 0u);
  EXPECT_EQ(Setup.Read()->front(), 2);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  // One box for the rule and one for each of the two refusals; the last commit added none.
  EXPECT_EQ(Boxes.size(), 3u);

  SetControlNumber(Control(1), 14);
  // The driver leaves while its question still holds an edit. Once the notification is applied,
  // its store is gone and the edit must no longer hold up a save.
  Driver.Withdraw();
  ApplyFormSetNotifications();
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
}

// A driver may act on every configuration handed to it (one adds a boot option each time), so it gets its store only
// when the store holds an edit. The board's own stores are written on every save.
TEST_F(Variables, ACommitHandsADriverItsStoreOnlyWhenItHoldsAnEdit) {
  Setup.Write(Bytes(8));
  Open(Form(1, Numeric({.Id = 1})));
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_THAT(Driver.Routed, IsEmpty());
  // Changes NVRAM behind the cache's back. The cache still holds eight zeros, and the commit
  // writes those over the ones.
  Setup.Write(Bytes(8, 1));
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_EQ(Setup.Read(), Bytes(8)) << "the board's store is written all the same";

  SetControlNumber(Control(1), 5);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  EXPECT_EQ(Driver.Store[0], 5);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  // One edit, one call: the commit after the save must not route the same value again.
  EXPECT_EQ(Driver.Routed.size(), 1u);
}

// Some drivers can neither read their store back nor take it. Their form holds an edit only while it shows something
// else than it did as setup started.
TEST_F(Variables, AStoreThatCannotBeReadBackHoldsAnEditOnlyUntilItIsSetBack) {
  Setup.Write(Bytes(8));
  Driver.Store[0] = 3;
  Open(Form(1, Numeric({.Id = 1})));
  // The snapshot of how setup started. It has to be taken after Open, once the 3 has been read,
  // because it is what an edit is compared with when the driver cannot be asked.
  gSetupEntryCache = gVariableCache;
  // From here on the driver fails both ways, so a commit can no longer learn the stored value from
  // it.
  Driver.ExtractStatus = Driver.RouteStatus = EFI_NOT_FOUND;
  Answer = No;

  SetControlNumber(Control(1), 5);
  EXPECT_EQ(CommitSetupChanges(), EFI_NOT_FOUND);
  // Equal to the snapshot again, so there is nothing left to hand over and the commit succeeds
  // without a question.
  SetControlNumber(Control(1), 3);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);

  // The form's own discard, as its driver may ask for it, brings back what it showed.
  SetControlNumber(Control(1), 5);
  RestorePageVariables(Page().PageIndex);
  EXPECT_EQ(GetControlNumber(Control(1)), 3u);
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  // From the first commit alone; neither setting the value back nor discarding it makes the user
  // answer.
  EXPECT_EQ(Boxes.size(), 1u);
}

TEST(ConfigStrings, AnswersAreDecodedToExactlyTheWidthAskedFor) {
  const std::u16string Header = ConstructConfigHeader(EFI_GLOBAL_VARIABLE, u"Boot", Bytes{0x7F, 0xFF, 4, 0});
  // The GUID and the path are written byte by byte as they lie in memory, and the name as four
  // digits for each character, so B is 0042.
  EXPECT_EQ(Header, u"GUID=61dfe48bca93d211aa0d00e098032b8c&NAME=0042006f006f0074&PATH=7fff0400");
  // Values run the other way, as one number with the highest byte first.
  EXPECT_EQ(BufferToHexString(Bytes{0xA, 0xB, 0xC}), u"0C0B0A");

  // Bytes 2 to 5 are asked for. In the third case the block at 5 supplies the 7 for the last place
  // and the block at 1 the 2 for the first; what lies outside is cut off and gaps are zero. The
  // answer ends where ALTCFG begins, so the 09 is not used. WIDTH must come before VALUE, and an
  // offset so large that adding the width would overflow is refused.
  const std::pair<const char16_t*, std::optional<Bytes>> Cases[] = {
      {u"&OFFSET=2&WIDTH=4&VALUE=0D0c0B0a", Bytes{0xA, 0xB, 0xC, 0xD}},
      {u"&OFFSET=2&WIDTH=4&VALUE=1", Bytes{1, 0, 0, 0}},
      {u"&OFFSET=5&WIDTH=2&VALUE=0807&OFFSET=0001&WIDTH=2&VALUE=0201", Bytes{2, 0, 0, 7}},
      {u"&OFFSET=2&WIDTH=1&VALUE=01&GUID=00&NAME=00&PATH=00&ALTCFG=0000&OFFSET=2&WIDTH=1&VALUE=09", Bytes{1, 0, 0, 0}},
      {u"&OFFSET=2&VALUE=01&WIDTH=1", std::nullopt},
      {u"&OFFSET=2&WIDTH=1&VALUE=zz", std::nullopt},
      {u"&OFFSET=ffffffffffffffff&WIDTH=4&VALUE=01", std::nullopt},
  };
  for (const auto& [Blocks, Expected] : Cases) {
    EXPECT_EQ(DecodeBufferResult(Header + Blocks, 2, 4), Expected) << ToUtf8(Blocks);
  }
}

TEST_F(Variables, EachNameOfANameValueStoreIsAVariableOfItsOwn) {
  // The first name also occurs in the answer's header, and in the second name.
  const U16 Short = Driver.AddText(u"ID"), Long = Driver.AddText(u"LongID");
  Driver.Answer = u"&LongID=00480069&ID=0201";
  Open(Op(IfrOp::VarStoreNameValue, U16{2}, Driver.Id) +
       Form(1, Numeric<U16>({.Id = 1, .Offset = Short, .Store = 2}) + String({.Id = 2, .Offset = Long, .Store = 2}, 6) +
                   Numeric({.Id = 3, .Offset = 5})));
  // A search for "ID=" that ignored where a name begins would find LongID first and give
  // 0x00480069.
  EXPECT_EQ(GetControlNumber(Control(1)), 0x0201u);
  EXPECT_EQ(GetControlText(Control(2)), u"Hi");
  // Room for the six characters the question allows, at two bytes each.
  EXPECT_EQ(gVariableList[Control(2).VariableIndex].Size, 12);
  EXPECT_STREQ(Narrow(gVariableList[Control(3).VariableIndex].Name).c_str(), "Sample");
  EXPECT_EQ(GetQuestionOffset(Control(3)), 5);

  SetControlText(Control(2), u"Full!!");
  EXPECT_EQ(CommitSetupChanges(), EFI_SUCCESS);
  // The text fills the variable completely, so all six characters go out, four digits each in
  // reading order, with no terminator behind them.
  EXPECT_THAT(ToUtf8(Driver.Routed.back()), testing::EndsWith("&LongID=00460075006C006C00210021&"));
}

}  // namespace
