/*
 * Drives question callbacks, page saves, refresh events and date and time edits through the
 * engine, and checks the cached values, the calls that reached the sample driver and the engine's
 * global state. A test publishes forms with Open and then acts on controls found by question id.
 * The driver answers through Driver.OnCallback or asks for an action through Driver.Request.
 * Stored data has to be in place before Open if it is to reach gVariableCache at load.
 */
#include "engine/questions/callbacks.h"

#include "engine/questions/page_values.h"
#include "engine/questions/refresh_events.h"
#include "platform/uefi/event.h"
#include "tests/host/devices/console.h"
#include "tests/unit/engine/fixture.h"

namespace {

using Call = SampleDriver::Call;
constexpr auto Changing = EFI_BROWSER_ACTION_CHANGING, Changed = EFI_BROWSER_ACTION_CHANGED;

class Callbacks : public Engine {
 protected:
  // Plays the user's part in an edit. The old value has to be saved before SetControlNumber
  // overwrites it, because CallQuestionCallback shows it again while the driver runs and returns
  // to it when the edit is refused.
  static EFI_STATUS Edit(const CONTROL_RECORD& Question, uint64_t Value) {
    SaveControlValue(&Question);
    SetControlNumber(Question, Value);
    return CallQuestionCallback(Question, Changing);
  }
};

TEST_F(Callbacks, TheDriverAcceptsChangesOrRefusesAnEdit) {
  Open(Form(1, Numeric<U16>({.Id = 1, .Flags = Callback})));
  // Starting from 1 with 99 typed: success takes the driver's 50, and EFI_UNSUPPORTED counts as
  // consent, so 99 stays. EFI_NOT_FOUND is passed on but the driver's 7 is still cached, while
  // EFI_DEVICE_ERROR drops the 7 and brings back 1.
  const struct {
    EFI_STATUS Answer;
    U16 Left;  // In the value, by the driver.
    EFI_STATUS Result;
    U16 Cached;
    bool ChangedFollows;
  } Cases[] = {
      {EFI_SUCCESS, 50, EFI_SUCCESS, 50, true},
      {EFI_UNSUPPORTED, 99, EFI_SUCCESS, 99, true},
      {EFI_NOT_FOUND, 7, EFI_NOT_FOUND, 7, false},
      {EFI_DEVICE_ERROR, 7, EFI_DEVICE_ERROR, 1, false},
  };
  for (const auto& Case : Cases) {
    SetControlNumber(Control(1), 1);
    Driver.Calls.clear();
    Driver.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE& Value) {
      // The answer to Changed comes too late to undo anything: in the first two cases Edit still
      // returns EFI_SUCCESS.
      if (Action != Changing) return EFI_ABORTED;
      // The cache shows the old 1 during the call, although Edit has already written 99. The new
      // number travels in Value.
      EXPECT_EQ(GetControlNumber(Control(1)), 1u);
      EXPECT_EQ(gCallbackVariableIndex, Control(1).VariableIndex);
      Value.U16 = Case.Left;
      return Case.Answer;
    };
    EXPECT_EQ(Edit(Control(1), 99), Case.Result);
    EXPECT_EQ(gCallbackHandle, nullptr);  // The context ends with the call.
    EXPECT_EQ(GetControlNumber(Control(1)), Case.Cached);
    std::vector Expected{Call{Changing, 1, IfrType::Uint16, 99}};
    if (Case.ChangedFollows) Expected.push_back({Changed, 1, IfrType::Uint16, Case.Left});
    EXPECT_EQ(Driver.Calls, Expected);
  }

  // With no protocol to call, the status is EFI_UNSUPPORTED and the edit is rolled back, unlike
  // the same status given as a driver's answer, which accepts it.
  UninstallProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>(Driver.Handle, Driver);
  EXPECT_EQ(Edit(Control(1), 99), EFI_UNSUPPORTED);
  EXPECT_EQ(GetControlNumber(Control(1)), 1u);
}

// What the driver writes lands on the graphical screen; the console is given back as it was.
// A submenu has no store of its own. Its driver, setting up the page behind it, reads and writes its form set's store
// without naming it.
TEST_F(Callbacks, ADriverThatNamesNoStoreFromASubmenuMeansItsFormSetsStore) {
  const Code Submenu = Ask(IfrOp::Ref, {.Id = 2, .Store = 0, .Flags = Callback}, U16{2});
  Open(Form(1, Numeric({.Id = 1, .Offset = 3}) + Submenu) + Form(2, Numeric({.Id = 3, .Offset = 4})));
  SetControlNumber(Control(1), 5);
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  Driver.OnCallback = [&](EFI_BROWSER_ACTION, EFI_IFR_TYPE_VALUE&) {
    size_t Size = 0;
    EXPECT_EQ(Browser->BrowserCallback(Browser, &Size, nullptr, true, nullptr, nullptr), EFI_BUFFER_TOO_SMALL);
    std::u16string Held(Size / sizeof(char16_t), u'\0');
    EXPECT_EQ(Browser->BrowserCallback(Browser, &Size, Held.data(), true, nullptr, nullptr), EFI_SUCCESS);
    // VALUE runs from the highest byte to the lowest. Of the 64 digits for 0x20 bytes, 56 cover
    // offsets 31 to 4, then comes the 05 of offset 3, then six digits for offsets 2 to 0.
    EXPECT_THAT(ToUtf8(Held.c_str()), testing::MatchesRegex("OFFSET=0+&WIDTH=0*20&VALUE=[0-9a-f]{56}05[0-9a-f]{6}"));

    // Highest byte first again: 07 lands at offset 3 and 06 at offset 4.
    std::u16string NewEntry = u"OFFSET=3&WIDTH=2&VALUE=0607";
    Size = (NewEntry.size() + 1) * sizeof(char16_t);
    EXPECT_EQ(Browser->BrowserCallback(Browser, &Size, NewEntry.data(), false, nullptr, nullptr), EFI_SUCCESS);
    return EFI_SUCCESS;
  };
  EXPECT_EQ(CallQuestionCallback(Control(2), Changing), EFI_SUCCESS);
  EXPECT_EQ(GetControlNumber(Control(1)), 7u);
  EXPECT_EQ(GetControlNumber(Must(FindQuestion(Page(2).PageIndex, 3))), 6u);
}

// The driver changes its own state while it is called back: what the user left alone shows it, an edit stays.
TEST_F(Callbacks, AfterAnEditTheQuestionsThatTheUserLeftShowWhatTheDriverHolds) {
  Open(Form(1, Numeric({.Id = 1, .Flags = Callback}) + Numeric({.Id = 2, .Offset = 1}) +
                   Numeric({.Id = 3, .Offset = 2}) + Numeric<U16>({.Id = 4, .Offset = 4})));
  // The baseline that tells edits from untouched questions: a value that differs from it is the
  // user's.
  gSetupEntryCache = gVariableCache;
  SetControlNumber(Control(3), 30);
  Driver.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE&) {
    if (Action == Changing) std::ranges::copy(Bytes{1, 20, 3, 0, 0x34, 0x12}, Driver.Store.begin());
    return EFI_SUCCESS;
  };
  EXPECT_EQ(Edit(Control(1), 10), EFI_SUCCESS);
  const auto Numbers = [&] {
    return std::vector{GetControlNumber(Control(1)), GetControlNumber(Control(2)), GetControlNumber(Control(3)),
                       GetControlNumber(Control(4))};
  };
  // Questions 1 and 3 differ from the baseline and keep 10 and 30 over the driver's 1 and 3. The
  // untouched 2 and 4 take the new values.
  EXPECT_THAT(Numbers(), ElementsAre(10, 20, 30, 0x1234));
  // What the driver changed is no edit of the user's, so a discard keeps it.
  gVariableCache = gSetupEntryCache;
  // The driver's 20 and 0x1234 went into the baseline as well. Its 1 and 3 did not, so the edited
  // questions fall back to 0.
  EXPECT_THAT(Numbers(), ElementsAre(0, 20, 0, 0x1234));
}

TEST_F(Callbacks, TheConsoleIsWatchedOnlyWhileADriverRuns) {
  Open(Form(1, Numeric<U16>({.Id = 1, .Flags = Callback})));
  auto& Console = Host::Console();
  const auto OwnOutput = Console.OutputString;
  const auto OwnClear = Console.ClearScreen;
  Driver.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE&) {
    EXPECT_NE(Console.OutputString, OwnOutput);
    if (Action == Changing) {
      EXPECT_EQ(Console.OutputString(&Console, u"Invalid input!"), EFI_SUCCESS);
    }
    Console.EnableCursor(&Console, true);
    return EFI_SUCCESS;
  };
  // Gives the cursor a known state, which the driver's EnableCursor call must not outlast.
  Console.EnableCursor(&Console, false);
  EXPECT_EQ(Edit(Control(1), 5), EFI_SUCCESS);
  EXPECT_EQ(Console.OutputString, OwnOutput);
  EXPECT_EQ(Console.ClearScreen, OwnClear);
  EXPECT_FALSE(Console.Mode->CursorVisible) << "a driver's popup leaves no cursor behind";
}

TEST_F(Callbacks, OpeningRetrievingAndClosingDamageNoValue) {
  const Bytes Encoded = Pack(U16{0x1234}, U16{0}, Bytes(PasswordVariableSize - 4, 0xAB));
  NvramVariable{u"Var5", StoreGuid}.Write(Encoded);
  Driver.Store[0] = 5;
  Open(EfiVarStore(StoreGuid, "Var5", PasswordVariableSize, 2) +
       Form(1, Numeric({.Id = 1, .Flags = Callback}) +
                   Ask(IfrOp::Password, {.Id = 2, .Store = 2, .Flags = Callback}, U16{0}, U16{20})));
  Driver.OnCallback = [](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE& Value) {
    // Zeroing the value on open and close shows that the engine ignores what a driver leaves
    // there. RETRIEVE is spared because its result would be taken over.
    if (Action != EFI_BROWSER_ACTION_RETRIEVE) Value.U8 = 0;
    return EFI_SUCCESS;
  };
  for (const auto Action : {EFI_BROWSER_ACTION_FORM_OPEN, EFI_BROWSER_ACTION_RETRIEVE, EFI_BROWSER_ACTION_FORM_CLOSE}) {
    CallAllQuestionCallbacks(Action);
    EXPECT_EQ(GetControlNumber(Control(1)), 5u);
    EXPECT_EQ(GetCachedVariable(VarIndex::Passwords), Encoded);
  }
  EXPECT_EQ(Driver.Calls.size(), 6u);
  EXPECT_FALSE(gValuesChanged || gBrowserCallbackAllowed || gInConfigCallback);
}

TEST_F(Callbacks, TextsTravelAsTemporaryStringsAndLongListsWhole) {
  // Three entries of eight bytes make a 24-byte value, whose last byte has index 23.
  const Code List =
      Scope(Ask(IfrOp::OrderedList, {.Id = 3, .Offset = 8, .Flags = Callback}, U8{3}, U8{0}), Option(1, uint64_t{1}));
  Open(Form(1, String({.Id = 1, .Flags = Callback}, 2) + Numeric({2, 4}) + List +
                   Ask(IfrOp::Password, {.Id = 4, .Store = 0, .Flags = Callback}, U16{0}, U16{8})));
  std::vector<std::u16string> Seen;
  Driver.OnCallback = [&](EFI_BROWSER_ACTION, EFI_IFR_TYPE_VALUE& Value) {
    Seen.push_back(GetHiiString(Driver.HiiHandle, Value.String));
    NewStringAllLanguages(Driver.HiiHandle, Value.String, u"XYZ");
    return EFI_SUCCESS;
  };
  // Question 1 has room for two characters, bytes 0 to 3, and question 2 follows at offset 4. XYZ
  // is cut to XY, and the 'n' shows that nothing spilled over.
  SetControlNumber(Control(2), 'n');
  SetControlText(Control(1), u"ab");
  CallQuestionCallback(Control(1), EFI_BROWSER_ACTION_RETRIEVE);
  EXPECT_EQ(GetControlText(Control(1)), u"XY");
  EXPECT_EQ(GetControlNumber(Control(2)), U8{'n'});

  SavePasswordText(&Control(4), u"secret");
  CallQuestionCallback(Control(4), Changing);
  // The password edit makes two calls: Changing with the typed text, then Changed with the XYZ
  // that the driver put in its place.
  EXPECT_THAT(Seen, ElementsAre(u"ab", u"secret", u"XYZ"));
  // The string is emptied after the call, so the password does not stay readable in the driver's
  // strings.
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, Driver.Calls.back().Value), u"");

  Driver.OnCallback = [](EFI_BROWSER_ACTION, EFI_IFR_TYPE_VALUE& Value) {
    reinterpret_cast<uint8_t*>(&Value)[23] = 7;
    return EFI_SUCCESS;
  };
  CallQuestionCallback(Control(3), EFI_BROWSER_ACTION_RETRIEVE);
  EXPECT_EQ(GetControlValue(Control(3)).at(23), 7);
}

TEST_F(Callbacks, APageIsSavedAndRestoredWithItsSubmenusAlone) {
  const NvramVariable BootOrder{u"BootOrder", EFI_GLOBAL_VARIABLE};
  BootOrder.WriteValue(U16{1});
  Setup.Write(Bytes(2));
  const Code Unsafe = Numeric<U16>({.Id = 5, .Store = 3}) + Numeric({.Id = 6, .Offset = 7, .Store = SetupStoreId}) +
                      Ask(IfrOp::Date, {.Id = 7, .Offset = 8}, IfrClockStorage::Clock);
  // Forms 1 and 2 link to each other, so the walk over submenus has to end on a page it has
  // already seen. Form 3 is linked from neither.
  Open(DeclareSetup() + EfiVarStore(EFI_GLOBAL_VARIABLE, "BootOrder", 2, 3) +
       Form(1, Numeric({.Id = 1, .Flags = Callback}) + Ref(2) + Unsafe) + Form(2, Numeric({2, 1}) + Ref(1)) +
       Form(3, Numeric({3, 2})));
  for (const U16 Id : {1, 2, 3, 6, 7}) SetControlNumber(Control(Id), Id);
  gVariableCache[VarIndex::BootOrder] = Pack(U16{0xFF});

  EXPECT_EQ(SavePageVariables(Page().PageIndex), EFI_SUCCESS);
  EXPECT_EQ(Driver.Store, Pack(Bytes{1, 2}, Bytes(Driver.StoreSize - 2)));
  EXPECT_EQ(Setup.Read(), Bytes(2));
  EXPECT_EQ(BootOrder.ReadValue<U16>(), 1);

  SetControlNumber(Control(2), 20);
  gCurrentPageIndex = Page().PageIndex;
  Driver.Request = EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD;
  Edit(Control(1), 10);
  // The discard turns 10 back into the saved 1 and 20 into the saved 2, and leaves the unsaved 3
  // of form 3. Lowest byte first, that is 0x030201.
  EXPECT_EQ(GetCachedValue<U32>(Control(1).VariableIndex), 0x030201u);
}

TEST_F(Callbacks, APageSaveThatADriverAsksForSaysWhenItFailed) {
  Open(Form(1, Numeric({.Id = 1, .Flags = Callback})));
  gCurrentPageIndex = Page().PageIndex;
  Driver.RouteStatus = EFI_WRITE_PROTECTED;
  for (const auto Request : {EFI_BROWSER_ACTION_REQUEST_FORM_APPLY, EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT}) {
    Driver.Request = Request;
    EXPECT_EQ(Edit(Control(1), 10), EFI_SUCCESS) << "the edit stands";
  }
  EXPECT_THAT(Boxes, ElementsAre(HasSubstr("Write Protected"), HasSubstr("Write Protected")));
  EXPECT_EQ(GetControlNumber(Control(1)), 10u);
}

TEST_F(Callbacks, ARefreshEventWaitsForTheLoopAndIsNoEdit) {
  Open(Form(1, Numeric({1}, Op(IfrOp::RefreshId, Driver.Id)) + Numeric({.Id = 2, .Offset = 1, .Flags = Callback})));
  gCurrentPageIndex = Page().PageIndex;
  Driver.Store[0] = 8;
  SignalEventGroup(Driver.Id);
  // Signalling marks the refresh as due. The store is read again when ProcessRefreshEvents runs.
  EXPECT_EQ(GetControlNumber(Control(1)), 0u);
  EXPECT_TRUE(ProcessRefreshEvents());
  EXPECT_EQ(GetControlNumber(Control(1)), 8u);
  EXPECT_FALSE(gValuesChanged || ProcessRefreshEvents());

  RefreshControlValue(Control(2));
  EXPECT_THAT(Driver.Calls, ElementsAre(Call{EFI_BROWSER_ACTION_RETRIEVE, 2, IfrType::Uint8, 0}));
}

TEST_F(Callbacks, OutOfRangeDateAndTimeFieldsNeverReachAVariable) {
  Driver.Store = Pack(EFI_HII_TIME{10, 20, 99}, EFI_HII_DATE{2000, 44, 5}, Bytes(Driver.StoreSize - 7));
  Open(Form(1, Ask(IfrOp::Time, {1, 0}, U8{0}) + Ask(IfrOp::Date, {2, 3}, U8{0})));
  const EFI_TIME Wild{.Year = 2030, .Month = 13, .Day = 32, .Hour = 24, .Minute = 59, .Second = 60};
  SetDateTimeValue(Control(1), Wild);
  SetDateTimeValue(Control(2), Wild);
  // Hour 24 is refused and the stored 10 stays, 59 is taken, and second 60 becomes 0 because the
  // stored 99 is out of range too.
  EXPECT_EQ(GetControlValue(Control(1)), Pack(EFI_HII_TIME{10, 59, 0}));
  // Month 13 meets a stored 44 and becomes 1, and day 32 gives way to the stored 5.
  EXPECT_EQ(GetControlValue(Control(2)), Pack(EFI_HII_DATE{2030, 1, 5}));
}

TEST_F(Callbacks, OnlyAClockStoredTimeSetsTheClock) {
  Open(Form(1, Ask(IfrOp::Time, {1, 0}, U8{0}) + Ask(IfrOp::Time, {.Id = 2, .Offset = 3}, IfrClockStorage::Clock)));
  const EFI_TIME Before = Host::Clock().Calendar();
  const EFI_TIME Edited{.Year = 2096, .Month = 2, .Day = 29, .Hour = 7, .Minute = 8, .Second = 9};
  const auto ClockReads = [] {
    const EFI_TIME Now = Host::Clock().Calendar();
    return std::tuple{Now.Year, Now.Month, Now.Day, Now.Hour, Now.Minute};
  };

  EXPECT_EQ(SetDateTimeValue(Control(1), Edited), EFI_SUCCESS);
  EXPECT_EQ(GetControlValue(Control(1)), Pack(EFI_HII_TIME{7, 8, 9}));
  EXPECT_EQ(ClockReads(), (std::tuple{Before.Year, Before.Month, Before.Day, Before.Hour, Before.Minute}));

  EXPECT_EQ(SetDateTimeValue(Control(2), Edited), EFI_SUCCESS);
  // The date goes to the clock along with the time, although the question is a time. 2096 is a
  // leap year, so February 29 is valid.
  EXPECT_EQ(ClockReads(), (std::tuple<uint16_t, uint8_t, uint8_t, uint8_t, uint8_t>{2096, 2, 29, 7, 8}));
}

}  // namespace
