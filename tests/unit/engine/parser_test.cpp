/*
 * Feeds small hand-built IFR packages to the engine through the shared fixture and checks the page
 * table, controls and caches that come out. A test composes opcodes, has the sample driver publish
 * them, builds the tables, usually through Open, and then reads pages with Page and questions with
 * Control. Malformed form sets, over-long store names and a full variable list are fed in the same
 * way to see what the engine still accepts. The tables and caches are globals, so values that must
 * not change are copied before the step under test.
 */
#include "engine/questions/conditions.h"
#include "tests/unit/engine/fixture.h"

namespace {

using Parser = Engine;

// One form holds a statement of nearly every kind the parser tells apart. Eight control records
// are expected, in the order of the opcodes. ModalTag and SuppressIf make no record of their own:
// the first shows up in the page flags, the second as the condition of the action inside it.
// Locked does take a record, of type NONE.
TEST_F(Parser, MakesAControlOfEachStatement) {
  // This GUID opcode inside the check box's scope is what turns a plain check box into
  // CONTROL_TYPE_MARKED_CHECKBOX.
  const Code Marker = Op(IfrOp::Guid, "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid);
  // The options come in the order 7, 300 but the default names 300, 7, so the check on StdDefault
  // can tell the default opcode from the order of the options. 300 does not fit in a byte, which
  // also shows that the elements are kept at 16 bits.
  const Code List =
      Scope(Ask(IfrOp::OrderedList, {.Id = 4, .Offset = 8}, U8{2}, U8{0}),
            Option(1, U16{7}) + Option(1, U16{300}) + Op(IfrOp::Default, U16{0}, IfrType::Buffer, U16{300}, U16{7}));
  // The check box sits inside the subtitle's scope and still has to become a control beside it,
  // with its default flag counted for itself. The action has no Refresh opcode. What gives it its
  // refresh period of 1 is the condition around it, which compares question 2 with TimedActionKey.
  Open(Form(1, Scope(Op(IfrOp::Subtitle, U16{1}, U16{0}, U8{0}), CheckBox({1}, IfrCheckBoxFlag::Default, Marker)) +
                   Op(IfrOp::Text, U16{1}, U16{1}, U16{1}) + Op(IfrOp::ModalTag) +
                   Numeric<U16>({.Id = 2, .Offset = 2, .Flags = IfrQuestionFlag::ResetRequired},
                                Op(IfrOp::Refresh, U8{60}) + Check(IfrOp::InconsistentIf, 1, Truth(false)), 5, 500) +
                   SuppressIf(IdIs(2, TimedActionKey), Ask(IfrOp::Action, {.Id = 3, .Flags = Callback})) +
                   Op(IfrOp::Locked) + List));

  std::vector<CONTROL_TYPE> Types;
  std::vector<uint16_t> Ordinals;
  for (const CONTROL_RECORD& Entry : Page().Controls) {
    Types.push_back(Entry.Type);
    Ordinals.push_back(Entry.OpcodeOrdinal);
  }
  EXPECT_THAT(
      Types, ElementsAre(CONTROL_TYPE_SUBTITLE, CONTROL_TYPE_MARKED_CHECKBOX, CONTROL_TYPE_TEXT, CONTROL_TYPE_NUMERIC,
                         CONTROL_TYPE_INCONSISTENT, CONTROL_TYPE_ACTION, CONTROL_TYPE_NONE, CONTROL_TYPE_ORDERED_LIST));
  // The check box's scope holds two opcodes, the numeric's six; the statements of a subtitle are not in its scope.
  EXPECT_THAT(Ordinals, ElementsAre(0, 0, 2, 2, 8, 8, 8, 8));
  EXPECT_EQ(Page().Flags, PAGE_FLAG_HIDDEN | PAGE_FLAG_MODAL | PAGE_FLAG_DYNAMIC);
  EXPECT_EQ(Page().Controls[0].DefaultsWidth, 0) << "a subtitle must not take its questions' defaults";
  EXPECT_EQ(Control(2).Flags, CONTROL_FLAG_VISIBLE | CONTROL_FLAG_RESET_REQUIRED | CONTROL_FLAG_REFRESH_MASK);
  EXPECT_EQ(GetMaximum(Control(2).Question), 500u);
  EXPECT_EQ(Control(3).RefreshPeriod(), 1);
  // The list's question header sets no flags of its own; the Locked opcode stands directly before
  // it.
  EXPECT_TRUE(Control(4).Flags & CONTROL_FLAG_READ_ONLY);
  EXPECT_EQ(Control(4).StdDefault, Pack(U16{300}, U16{7}));
}

// Question 1 names store 0 and question 2 names store 77, which the form set does not declare.
// Question 1 must still work as a value: it reads its default 3, then the 4 written to it.
TEST_F(Parser, AQuestionWithoutAStoreNeverTouchesTheCache) {
  Setup.Write(Bytes(8));
  Open(Form(1, Numeric({.Id = 1, .Offset = 0xFFFF, .Store = 0}, Default(U8{3})) + Numeric({.Id = 2, .Store = 77})));
  // Copied before the first read, so that a read which changes the cache fails the test just as a
  // write does.
  const VARIABLE_CACHE Before = gVariableCache;
  EXPECT_EQ(GetControlNumber(Control(1)), 3u);
  SetControlNumber(Control(1), 4);
  SetControlNumber(Control(2), 5);
  EXPECT_EQ(GetControlNumber(Control(1)), 4u);
  EXPECT_EQ(gVariableCache, Before);
  // The default 3 must not land in the defaults of the Setup variable either, which stay eight
  // zero bytes.
  EXPECT_EQ(gStdDefaultsCache[VarIndex::Setup], Bytes(8));
}

// Form 2 refers to itself and back to form 1, and forms 4 and 5 refer to each other without being
// reachable from form 1. Following ParentPage from any of the five must still end at the root,
// whose form id is 0: 5 leads to 4, 4 to 1, and 1 to 0.
TEST_F(Parser, ReferencesGiveEachPageAParentAndNoCycle) {
  Open(Form(1, Ref(2) + Ref(9)) + Form(2, Ref(3) + Ref(2) + Ref(1)) + Form(3, {}) + Form(4, Ref(5)) + Form(5, Ref(4)));
  const auto ParentForm = [&](U16 FormId) { return gPageTable[Page(FormId).ParentPage].FormId; };
  EXPECT_THAT((std::array{ParentForm(1), ParentForm(2), ParentForm(3), ParentForm(4), ParentForm(5)}),
              ElementsAre(0, 1, 2, 1, 4));
  EXPECT_EQ(Page().Controls[0].DestinationPage, Page(2).PageIndex);
  // Form 9 does not exist, so its reference leads to the root page.
  EXPECT_EQ(Page().Controls[1].DestinationPage, RootPage);
}

// A reference can name its target by form set GUID, by a default value of type Ref, or by device
// path text. The same foreign question is also read in an expression, once by path and once by
// GUID.
TEST_F(Parser, ReferencesLeadIntoOtherFormSets) {
  static EFI_DEVICE_PATH_TO_TEXT_PROTOCOL Converter{
      .ConvertDevicePathToText = Host::Service<[](const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN, BOOLEAN) {
        // Makes the text from the first byte after the node header, so the sample driver numbered
        // 2 is found under "Driver2", while "None" matches no driver.
        return CopyToPool(Format(u"Driver%d", DevicePathBytes(Path)[sizeof *Path]));
      }>};
  InstallOnNewHandle(Converter);
  SampleDriver Other{2};
  const auto ByValue = [&](U16 QuestionId) {
    // The reference itself names no target. Its default does, in the order question, form, form
    // set and device path.
    return Scope(Ask(IfrOp::Ref, {.Store = 0}),
                 Op(IfrOp::Default, U16{0}, IfrType::Ref, QuestionId, U16{2}, Other.Id, U16{0}));
  };
  const auto ByPath = [&](const char16_t* Path) { return Ref(1, U16{0}, EFI_GUID{}, Driver.AddText(Path)); };
  // Question 7 of the other form set holds 3, so the sum is 3 + 3 = 6 and the condition is true.
  // The numeric it grays out has the id 7 too, so a lookup in the wrong form set would read that
  // one instead.
  const Code Foreign = Number(7) + Op(IfrOp::QuestionRef3, Driver.AddText(u"Driver2")) + Number(7) +
                       Op(IfrOp::QuestionRef3, U16{0}, Other.Id) + Op(IfrOp::Add) + Number(6) + Op(IfrOp::Equal);
  // A form set that is not loaded leaves a reference within its own form set, where the form id may exist.
  const EFI_GUID Absent = "0E3C2A61-55D2-4B0C-9C1E-6A2B4C8D9F10"_guid;
  const Code ToAbsent = Ref(1, U16{0}, Absent) + Ref(9, U16{0}, Absent);
  Driver.Publish(Form(1, Ref(2, U16{7}, Other.Id) + ByValue(7) + ByValue(8) + ByPath(u"Driver2") + ByPath(u"None") +
                             ToAbsent + GrayOutIf(Foreign, Numeric({.Id = 7}))));
  Other.Store[0] = 3;
  Other.Publish(Form(1, {}) + Form(2, Numeric({.Id = 7}) + Ref(1, U16{0}, Driver.Id)));
  Open();

  const uint16_t Own = Page().PageIndex, First = Page(Other, 1).PageIndex, Second = Page(Other, 2).PageIndex;
  std::vector<uint16_t> Destinations;
  for (const CONTROL_RECORD& Entry : Page().Controls) Destinations.push_back(Entry.DestinationPage);
  // In order: by GUID, by value with question 7, by value with question 8, which the other form
  // does not have, by known path, by unknown path, the absent form set with form 1 and with form
  // 9, and the numeric, which leads nowhere.
  EXPECT_THAT(Destinations, ElementsAre(Second, Second, Own, First, Own, Own, RootPage, NoPage));
  EXPECT_EQ(Page().Controls[1].TargetQuestionId, 7);
  EXPECT_EQ(Page(Other, 2).ParentPage, Own);
  EXPECT_EQ(Page().ParentPage, RootPage) << "the way back must not become a circle";
  EXPECT_EQ(GetControlStatus(Control(7)), CONTROL_STATUS_GRAYED_OUT);
}

// Each broken form set belongs to a driver of its own, so that refusing one must not cost the
// sample driver its page.
TEST_F(Parser, RefusesMalformedFormSetsAndKeepsTheOthers) {
  // An IFR opcode starts with its number and a byte with the length in the low seven bits and the
  // scope flag in the top one. The first two entries therefore claim lengths of 0 and 127 bytes.
  // Further down, a value list announces 50 values and has none, a form lies within a form, and a
  // scope is opened before the form and not closed.
  const Code Broken[] = {
      Form(1, Code{Bytes{0x03, 0x00}}),
      Form(1, Code{Bytes{0x03, 0x7F}}),
      Form(1, Ask(IfrOp::Numeric, {}, IfrType::Uint64, U8{0})),
      Form(1, Op(IfrOp::EqIdValList, U16{1}, U16{50})),
      Form(1, Op(IfrOp::SuppressIf)),
      Form(1, Form(2, {})),
      Code{Bytes{0x0A, 0x82}} + Form(1, {}),
      Scope(Op(IfrOp::FormMap, U16{1})),
  };
  // A deque does not move its elements as it grows, so the drivers already published stay at their
  // addresses.
  std::deque<SampleDriver> Others;
  for (const Code& Forms : Broken) ASSERT_EQ(Others.emplace_back(Others.size() + 2).Publish(Forms), EFI_SUCCESS);
  // This form set is well formed but has another class, and it gets no page either.
  Others.emplace_back(99).PublishPackages(FormSet(StoreGuid, Form(1, {}), /*Class=*/StoreGuid));
  Open(Form(1, Numeric({.Id = 1})));

  EXPECT_EQ(gDynamicPageCount, 1u);
  // The root page and the sample driver's form.
  EXPECT_EQ(gPageTable.size(), 2u);
  EXPECT_EQ(SetControlNumber(Control(1), 1), EFI_SUCCESS);
}

TEST_F(Parser, AStoreNameTooLongForItsRecordCostsOnlyItsOwnQuestions) {
  // Cut to fit, the second name would be the first store's.
  const U16 LongName = Driver.AddText(std::u16string(40, u'v'));
  // Exactly as long as a record can hold, so store 2 is accepted, while store 3 with one more
  // character is not.
  const std::string Longest(VARIABLE_RECORD::MaxNameLength, 'f');
  Open(VarStore(StoreGuid, Longest, 1, 2) + VarStore(StoreGuid, Longest + "n", 1, 3) +
       Op(IfrOp::VarStoreNameValue, U16{4}, Driver.Id) +
       Form(1, Numeric({.Id = 1, .Store = 2}) + Numeric({.Id = 2, .Store = 3}) +
                   Numeric({.Id = 3, .Offset = LongName, .Store = 4}) + Numeric({.Id = 4})));

  EXPECT_EQ(Control(1).VariableIndex, FindVariable(Widen(Longest), StoreGuid));
  const VARIABLE_CACHE Before = gVariableCache;
  // Both questions end up without a variable, and writing to them must not reach the cache.
  for (const U16 Cut : {2, 3}) {
    EXPECT_EQ(Control(Cut).VariableIndex, VarIndex::None) << Cut;
    SetControlNumber(Control(Cut), 1);
  }
  EXPECT_EQ(gVariableCache, Before);
  EXPECT_EQ(SetControlNumber(Control(4), 1), EFI_SUCCESS);
}

// For each store from the limit on.
TEST_F(Parser, TheVariableLimitOnlyWarns) {
  Code Stores;
  for (U16 Id = 2; Id < 247; ++Id) Stores += VarStore(StoreGuid, FormatAscii("S%d", Id), 1, Id);
  Driver.Publish(Stores + Form(1, {}));
  StartDriver();
  // Replaced after StartDriver and before the tables are built, so the boxes counted are those the
  // build shows.
  gPostManager.ShowPostInfoBox = Host::Service<[](const char16_t*, const char16_t* Text, size_t, EFI_EVENT*) {
    Boxes.push_back(ToUtf8(Text));
    return EFI_SUCCESS;
  }>;
  BuildSetupTables();
  ASSERT_GT(gVariableList.size(), 300);
  // The first box appears as the list reaches 300 entries and one more follows for each further
  // entry: a list of 302 would give 302 - 299 = 3 boxes.
  EXPECT_EQ(Boxes.size(), gVariableList.size() - 299);
  EXPECT_THAT(Boxes, testing::Each(testing::StrEq("Reached STEN Maximum supported variables")));
  // The last store declared is still found, so going past the limit drops nothing at the end.
  EXPECT_TRUE(FindVariable(u"S246", StoreGuid));
}

// Detaching has to give the copy its own condition as well as its own options. The test changes
// the copy's condition and looks at both controls, then frees the form set and reads the copy
// again.
TEST_F(Parser, ADetachedControlOutlivesItsFormSet) {
  Open(Form(1, Numeric({.Id = 1}) + GrayOutIf(IdIs(1, 0), OneOf({.Id = 2}, Option(1, U8{1})))));
  CONTROL_RECORD Copy = Control(2);
  DetachControlOpcodes(Copy, Option(1, U8{8}) + Option(1, U8{9}));
  // Question 1 holds 0. Comparing it with 1 instead of 0 makes the copy's condition false, while
  // the table's control keeps its own and stays grayed out.
  IfrAs<EFI_IFR_EQ_ID_VAL>(FindInScope(Copy.Condition, IfrOp::EqIdVal)).Value = 1;
  EXPECT_EQ(GetControlStatus(Copy), CONTROL_STATUS_ACTIVE);
  EXPECT_EQ(GetControlStatus(Control(2)), CONTROL_STATUS_GRAYED_OUT);
  CleanupSetupEngine(EFI_SUCCESS);
  EXPECT_EQ(GetOptionList(Copy).Options.at(1).Value, 9u);
  // A search for an opcode that is not there must end with the copied condition and not run on
  // past its bytes.
  EXPECT_EQ(FindInScope(Copy.Condition, IfrOp::Date), nullptr);
}

}  // namespace
