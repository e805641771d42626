/*
 * Publishes, updates and withdraws form sets around a running engine and checks the page table,
 * the variable list and the control statuses that result. Changes made after Open wait as
 * notifications until ApplyFormSetNotifications runs, while form sets published earlier go into
 * the tables during Open. Precompile adds ready-made pages to the blob and gSendFormRequest
 * narrows what is built, so both have to be in place before Open.
 */
#include "engine/questions/conditions.h"
#include "tests/unit/engine/fixture.h"

namespace {

class FormSets : public Engine {
 protected:
  // Applies what is queued and reads the count from the variable that the engine publishes, so a
  // missing variable throws here.
  static uint64_t AppliedCount() {
    ApplyFormSetNotifications();
    EXPECT_FALSE(AreFormSetNotificationsPending());
    return NvramVariable{u"DynamicPageCount", DynamicPageCountGuid}.ReadValue<uint64_t>().value();
  }

  // Precompiles a page for Forms, which hold Grayed.
  void Precompile(const SampleDriver& Owner, const Code& Forms, int64_t OffsetError = 0) {
    const Bytes Package = Owner.FormSet(Forms);
    const auto OffsetOf = [&](const Code& Part) {
      return std::ranges::search(Package, Part).begin() - Package.begin();
    };
    // The error moves the recorded offset off the question's opcode, so the page no longer fits
    // the package.
    const int64_t At = OffsetOf(Stored) + OffsetError;
    // Condition is relative to the question, and negative here because GrayOutIf stands before the
    // question it encloses.
    const SetupDataBuilder::Control Row{
        .Type = CONTROL_TYPE_NUMERIC, .QuestionId = 1, .Question = At, .Condition = OffsetOf(Grayed) - At};
    Blob.Pages.push_back({.GuidIndex = Blob.Describe(Owner.Id, Package.size()), .FormId = 1, .Controls = {Row}});
  }

  const Code Stored = Numeric({.Id = 1, .Offset = 1, .Store = SetupStoreId});
  const Code Grayed = GrayOutIf(IdIs(1, 7), Stored);
};

TEST_F(FormSets, TheTablesFollowADriverThatAddsUpdatesAndRemovesItsForms) {
  Open();
  Driver.Store[0] = 9;
  const Code Absent = EfiVarStore(Driver.Id, "Absent", 1, 2);
  const Code Unchanged = Form(1, Numeric({1}, Default(U8{5})) + Numeric({.Id = 2, .Store = 2}, Default(U8{6})) +
                                     Ref(2) + Numeric({.Id = 4, .Store = 0}));
  Driver.Publish(Absent + Unchanged + Form(2, {}));
  EXPECT_EQ(AppliedCount(), 1u);
  EXPECT_EQ(GetControlNumber(Control(1)), 9u) << "a stored value is not replaced by its default";
  EXPECT_EQ(GetControlNumber(Control(2)), 6u);
  EXPECT_EQ(gStdDefaultsCache[Control(1).VariableIndex][0], 5);

  const CONTROL_RECORD* Row = &Control(1);
  const uint16_t OldSecond = Page(2).PageIndex;
  const size_t Variables = gVariableList.size();
  SetControlNumber(*Row, 10);
  SetControlNumber(Control(4), 42);  // Such as a driver's RETRIEVE gives to a question without a store.
  // Form 1 is byte for byte the same, so its page stays in place with the edit to 10. Form 2 has
  // changed and gets a new page, which the link and the parent have to follow.
  Driver.Update(Absent + Unchanged + Form(2, CheckBox({3, 1})) + Form(3, {}));
  EXPECT_EQ(AppliedCount(), 1u);
  EXPECT_EQ(&Control(1), Row);
  EXPECT_EQ(GetControlNumber(*Row), 10u);
  EXPECT_EQ(GetControlNumber(Control(4)), 42u) << "nothing can read it back from a store";
  EXPECT_EQ(gVariableList.size(), Variables);
  // The old page keeps its slot in the table as an emptied entry.
  EXPECT_EQ(gPageTable[OldSecond].HiiHandle, nullptr);
  EXPECT_EQ(Page().Controls[2].DestinationPage, Page(2).PageIndex);
  EXPECT_EQ(Page(2).ParentPage, Page().PageIndex);
  EXPECT_EQ(FindPageByGuidAndForm(Driver.Id, 3), nullptr);

  Driver.Withdraw();
  EXPECT_EQ(AppliedCount(), 0u);
  EXPECT_EQ(FindPageByFormSetGuid(Driver.Id), nullptr);
  // The record is cleared rather than removed, so the pointer taken earlier can still be read.
  EXPECT_FALSE(Row->Question || Row->Condition || Row->HiiHandle);
}

TEST_F(FormSets, OnlyTheOutcomeOfQueuedChangesIsApplied) {
  Open();
  SampleDriver Fleeting{2};
  Fleeting.Publish(Form(1, {}));
  Fleeting.Withdraw();
  Driver.Publish(Form(1, {}));
  // Fleeting's arrival and removal cancel out, and an update to a form set that is still queued
  // counts once, with its latest form.
  Driver.Update(Form(1, Numeric({1})));
  EXPECT_EQ(AppliedCount(), 1u);
  EXPECT_EQ(gPageTable.size(), 2u);
  EXPECT_EQ(Page().Controls.size(), 1u);

  // The newest record is found like any other, and a refused update takes its form set out of the count only once.
  Driver.Update(Form(1, Form(2, {})));
  // A form inside a form is refused and takes the whole form set out. The next update brings it
  // back.
  EXPECT_EQ(AppliedCount(), 0u);
  Driver.Update(Form(1, {}) + Form(2, {}));
  EXPECT_EQ(AppliedCount(), 1u);
  EXPECT_EQ(Page(2).ParentPage, Page().PageIndex);
}

TEST_F(FormSets, PrecompiledPagesAreKeptWhileTheyFitTheirPackage) {
  const Code Forms = Form(1, Grayed) + Form(2, {});
  SampleDriver Longer{2}, Shifted{3};
  Precompile(Longer, Forms);
  Precompile(Shifted, Forms, /*OffsetError=*/1);
  Precompile(Driver, Forms);
  auto& Kept = Blob.Pages.back();
  // Page 2 of the blob is the one precompiled for Shifted. The engine has to translate such an
  // index when the pages before it take up more room.
  Kept.Parent = 2;
  Kept.Controls.push_back(
      {.Type = CONTROL_TYPE_PAGE_LINK, .Destination = 2, .Flags = CONTROL_FLAG_ACCESS_HIDDEN_FOR_USER});
  Longer.Publish(Forms + Form(3, {}));
  Shifted.Publish(Forms);
  // Question 1 reads offset 1, and 7 there is the value that grays it out.
  Setup.Write(Bytes{0, 7});
  Open(Forms);

  EXPECT_EQ(gDynamicPageCount, 0u);
  EXPECT_TRUE(FindPageByGuidAndForm(Longer.Id, 3) && FindPageByGuidAndForm(Shifted.Id, 2));
  EXPECT_EQ(FindPageByGuidAndForm(Driver.Id, 2), nullptr) << "a kept form set is not parsed";
  EXPECT_EQ(GetControlStatus(Control(1)), CONTROL_STATUS_GRAYED_OUT);

  // The two parsed form sets have taken more pages than the blob had for them.
  const CONTROL_RECORD& Link = Page().Controls[1];
  // Longer has three pages and Shifted two where the blob had one each, so this page moves from
  // index 3 to 6.
  EXPECT_EQ(Page().PageIndex, 6);
  EXPECT_EQ(Link.PageIndex, 6);
  EXPECT_EQ(Link.DestinationPage, Page(Shifted).PageIndex);
  EXPECT_EQ(Page().ParentPage, Page(Shifted).PageIndex);

  EXPECT_EQ(GetControlStatus(Link), CONTROL_STATUS_ACTIVE);
  gSystemAccessLevel = AccessLevel::User;
  EXPECT_EQ(GetControlStatus(Link), CONTROL_STATUS_SUPPRESSED);
}

TEST_F(FormSets, SendFormBuildsOnlyItsHandlesAndShowsTheRequestedOne) {
  SampleDriver Second{2}, Unlisted{3};
  for (SampleDriver* Owner : {&Driver, &Second, &Unlisted}) Owner->Publish(Form(1, Numeric({1})));
  gSendFormRequest = {{Driver.HiiHandle, Second.HiiHandle}, Second.Id};
  Open();
  // Listed by handle but not the form set to show, so it is built and hidden.
  EXPECT_EQ(Page().Flags, PAGE_FLAG_HIDDEN);
  EXPECT_EQ(Page(Second).Flags, 0u);
  EXPECT_EQ(FindPageByFormSetGuid(Unlisted.Id), nullptr);
}

// A driver that presents its own form lets a user work that form, and no other that its call happens to bring.
TEST_F(FormSets, AUserWorksOnlyTheFormSetsThatTheSendFormCallAskedFor) {
  SampleDriver Second{2}, Late{3};
  for (SampleDriver* Owner : {&Driver, &Second}) Owner->Publish(Form(1, Numeric({1})));
  const auto Status = [](const SampleDriver& Owner) {
    return GetControlStatus(Must(FindQuestion(Page(Owner).PageIndex, 1)));
  };
  struct Case {
    const char* Name;
    // Without a GUID, the form sets named by handle all count as asked for.
    std::optional<EFI_GUID> Asked;
    CONTROL_STATUS First, Second;
  };
  for (const Case& Case : {Case{"by GUID", Second.Id, CONTROL_STATUS_GRAYED_OUT, CONTROL_STATUS_ACTIVE},
                           Case{"by handles", std::nullopt, CONTROL_STATUS_ACTIVE, CONTROL_STATUS_ACTIVE}}) {
    SCOPED_TRACE(Case.Name);
    gSendFormRequest = {{Driver.HiiHandle, Second.HiiHandle}, Case.Asked};
    gSystemAccessLevel = AccessLevel::Administrator;
    Open();
    EXPECT_EQ(Status(Driver), CONTROL_STATUS_ACTIVE);
    gSystemAccessLevel = AccessLevel::User;
    EXPECT_EQ(Status(Driver), Case.First);
    EXPECT_EQ(Status(Second), Case.Second);
  }
  // A form set that comes while the call runs was not asked for.
  Late.Publish(Form(1, Numeric({1})));
  ApplyFormSetNotifications();
  EXPECT_EQ(Status(Late), CONTROL_STATUS_GRAYED_OUT);
  EXPECT_TRUE(Page(Late).Flags & PAGE_FLAG_HIDDEN);
  gSendFormRequest.reset();
  // The user's leave to work Second came from the request and ends with it.
  EXPECT_EQ(Status(Second), CONTROL_STATUS_GRAYED_OUT);
}

}  // namespace
