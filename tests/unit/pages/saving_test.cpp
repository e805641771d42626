/*
 * Edits settings in the simulated setup, saves or discards them, and checks the popup, the stored
 * variables, the log of changes and the reset. Saving enters the graphical setup in its
 * constructor, while SavePopup leaves that to the test, which can first add boot options or a
 * driver. Failed writes are staged with Variables().BeforeWrite, which gives the status for a
 * write by the variable's name. The last two tests work on the log alone, without the graphical
 * setup.
 */
#include "board/forms/stores.h"
#include "engine/state.h"
#include "gui/pages/actions/change_list.h"
#include "platform/uefi/text/print.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"
#include "tests/support/workbench.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::MatchesRegex;

std::vector<std::string> InUtf8(const std::vector<std::u16string>& Lines) {
  std::vector<std::string> Texts;
  for (const std::u16string& Line : Lines) Texts.push_back(ToUtf8(Line));
  return Texts;
}

class Saving : public SetupTest {
 protected:
  Saving() { EnterGraphicalSetup(); }

  // Reads the stored variable and not the values being edited, so it shows only what a save has
  // written.
  static Board::SetupLayout Stored() { return Board::SetupVariable.ReadValue<Board::SetupLayout>().value(); }
  static void Command(std::string_view Row) {
    OpenPath("Exit", {Row});
    PressEnter();
  }
  static void SetName(std::u16string_view Name) {
    OpenTab("Tool");
    // The tab may still have Inventory open from an earlier call. The path is walked only when its
    // heading is not on the screen.
    if (FindText("Tool\\Inventory") == std::nullopt) OpenPath("Tool", {"Inventory"});
    TypeValue("System Name", Name);
  }
  // Relies on Inventory being open in the tab already, so SetName has to come first in a test.
  static std::string Name() {
    OpenTab("Tool");
    return RowValue("System Name");
  }
};

TEST_F(Saving, ListsOnlyWhatDiffersAndLogsIt) {
  OpenPath("Advanced", {"Onboard Devices", "Wireless Module", "Wireless Module"});
  ChooseOption("Front Panel Type", "AC97");
  FocusRow("I/O Address");
  Keyboard().Type(u"2f8");  // Not entered: F10 must still take it.
  Keyboard().Press(SCAN_F10);
  EXPECT_TRUE(Shows("I/O Address [3f8]->[2f8]"));
  EXPECT_EQ(FocusedText(), "Ok");
  PressEnter();

  Cpu().RunToEnd();
  EXPECT_EQ(Cpu().WasReset(), EfiResetCold);
  // The log starts with the time of the save, followed by one line for each setting that differs,
  // with the old value before the new. The last digit of the minutes and the seconds are left
  // open.
  EXPECT_THAT(InUtf8(ReadChangeLog()), ElementsAre(MatchesRegex(R"(\[2026/03/14 09:2.:..\])"),
                                                   "Front Panel Type [HD Audio]->[AC97]", "I/O Address [3f8]->[2f8]"));
}

// Those the board writes besides its questions' own: the slots of the boot order exist only as the Boot page shows
// them.
class SavePopup : public SetupTest {};

TEST_F(SavePopup, ListsTheBootOrderBesideTheSettings) {
  SampleOptions Options{{u"First"}, {u"Second"}, {u"Third"}};
  EnterGraphicalSetup();
  OpenTab("Boot");
  // Choosing Third for the first slot swaps two entries: First, Second, Third becomes Third,
  // Second, First. Slot 2 stays the same, so the lines below are those of slots 1 and 3.
  ChooseOption("Boot Option #1", "Third");
  OpenPath("Advanced", {"CPU Configuration", "Virtualization"});
  Keyboard().Press(SCAN_F10);
  for (const char* Line :
       {"Boot Option #1 [First]->[Third]", "Boot Option #3 [Third]->[First]", "Virtualization [Enabled]->[Disabled]"}) {
    EXPECT_TRUE(Shows(Line)) << Line;
  }
  Screen().Save("save_popup");
  ClickText("Ok");
  EXPECT_TRUE(Cpu().RunToEnd() && Cpu().WasReset());
  EXPECT_THAT(InUtf8(ReadChangeLog()), testing::Contains("Boot Option #1 [First]->[Third]"));
}

// The order is no question's own bytes, and before it was refused in silence: Ok did nothing.
TEST_F(SavePopup, ABootOrderThatCannotBeWrittenIsNamedByItsPage) {
  SampleOptions Options{{u"First"}, {u"Second"}};
  EnterGraphicalSetup();
  OpenTab("Boot");
  ChooseOption("Boot Option #1", "Second");
  // Only the write of BootOrder fails, so the message has one page to name.
  Variables().BeforeWrite = [](const VariableName& Id) {
    return Id.Name == u"BootOrder" ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  };
  Keyboard().Press(SCAN_F10);
  PressEnter();
  EXPECT_THAT(ShownTexts(), testing::Contains("These settings could not be saved (Out of Resources): Boot"));
  PressEnter();
  // The machine is still running after two seconds, so the failed save has not led to a reset.
  EXPECT_FALSE(Cpu().RunToEnd(2s));
}

// The list does not name them, but the save writes them.
TEST_F(SavePopup, ChangesOnlyInAnotherDriversFormAreNotCalledNone) {
  Workbench::Driver Driver;
  Driver.Publish();
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Workbench", "Checked"});
  FocusRow("Other");
  PressEnter();
  // Makes sure that the key press reached the driver's own edited copy. Otherwise the popup below
  // would have nothing to report.
  ASSERT_TRUE(Driver.Edited().Other);
  Keyboard().Press(SCAN_F10);
  EXPECT_TRUE(Shows("Settings on the pages of other drivers have changed and will be saved."));
  EXPECT_FALSE(Shows("You have not made any changes"));
  ClickText("Ok");
  EXPECT_TRUE(Cpu().RunToEnd() && Cpu().WasReset());
  EXPECT_TRUE(Driver.Stored.Other);
}

TEST_F(Saving, WithoutChangesTheOldLogStays) {
  const std::u16string Earlier[] = {u"Earlier"};
  WriteChangeLog(Earlier);
  ClickText("Last Modified");
  EXPECT_TRUE(Shows("Earlier"));
  ClickText("Cancel");
  Keyboard().Press(SCAN_F10);
  EXPECT_TRUE(Shows("You have not made any changes"));
  ClickText("Ok");
  EXPECT_TRUE(Cpu().WasReset());
  // Ok resets the machine even without changes, but no new log is written, so the last line is
  // still the earlier one.
  EXPECT_EQ(ReadChangeLog().back(), u"Earlier");
}

TEST_F(Saving, AFailedWriteKeepsSetupAndTheEdits) {
  SetName(u"lab-7");
  Variables().BeforeWrite = [](const VariableName& Id) { return Id.Name == u"Setup" ? EFI_DEVICE_ERROR : EFI_SUCCESS; };
  // Every one of these commands must fail and leave setup running, so that the next starts from
  // the same unsaved name.
  for (const char* Row : {"Save Changes & Reset", "Save Changes & Exit", "Save Changes"}) {
    Command(Row);
    EXPECT_TRUE(Shows("could not be saved")) << Row;
    PressEnter();
    ASSERT_TRUE(Cpu().IsRunning()) << Row;
  }
  // After three failed saves neither flag may be set and the log must still be empty, as nothing
  // was saved.
  EXPECT_FALSE(gChangesSaved || gResetRequired);
  EXPECT_TRUE(ReadChangeLog().empty());
  EXPECT_EQ(Name(), "lab-7");
}

// A full store refuses whatever the save writes: the user reads one true message that names, as setup shows them, the
// pages of the settings that were lost. The count of saves is setup's own record, which the user never hears of.
TEST_F(Saving, OneMessageNamesThePagesOfEverySettingThatTheSaveCouldNotWrite) {
  SetName(u"lab-7");
  OpenTab("Boot");
  ChooseOption("Page Animation", "Disabled");
  // The cases build on each other. The first is refused the settings themselves, so the edits stay
  // and setup goes on. The second lets them through and refuses only the log and the Pinboard,
  // which is reported but does not hold back the reset.
  const struct {
    std::vector<std::u16string_view> Refused;
    const char* Message;
    bool Resets;
  } Cases[] = {
      {{u"Setup", u"SetUpdateCountVar"},
       "These settings could not be saved (Out of Resources): Boot, Inventory",
       false},
      {{u"BiosEventLog", u"Pinbd"},
       "These settings could not be saved (Out of Resources): Last modified, Pinboard & Shortcut",
       true},
  };
  for (const auto& [Refused, Message, Resets] : Cases) {
    Variables().BeforeWrite = [&](const VariableName& Id) {
      return std::ranges::count(Refused, Id.Name) ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
    };
    Keyboard().Press(SCAN_F10);
    PressEnter();
    EXPECT_THAT(ShownTexts(), testing::Contains(Message));
    PressEnter();
    EXPECT_FALSE(Shows("could not be saved")) << "one message";
    if (Resets) {
      EXPECT_TRUE(Cpu().RunToEnd() && Cpu().WasReset());
    }
  }
}

TEST_F(Saving, EachKindOfEarlierValuesComesBack) {
  // Sets up three values to tell apart: "saved" in the variable, "mine" in the user defaults, and
  // the empty name of setup's own defaults. Discarding brings back the first, F5 the empty one and
  // the user defaults the second.
  SetName(u"saved");
  Command("Save Changes");
  SetName(u"mine");
  Command("Save as User Defaults");
  Command("Discard Changes");
  EXPECT_EQ(Name(), "saved");
  Keyboard().Press(SCAN_F5);
  PressEnter();
  EXPECT_EQ(Name(), "");
  Command("Restore User Defaults");
  EXPECT_EQ(Name(), "mine");
  // Restoring the user defaults is only an edit, so the variable still begins with the s of
  // "saved".
  EXPECT_EQ(Stored().SystemName[0], u's');
}

TEST_F(Saving, DiscardingResetsOnlyForWhatWasSaved) {
  OpenPath("Advanced", {"CPU Configuration", "Virtualization"});
  Command("Save Changes");
  // Nothing is left to discard, but the save before it still calls for a reset, and the saved
  // value must not be taken back.
  Command("Discard Changes & Exit");
  EXPECT_TRUE(Cpu().WasReset());
  EXPECT_FALSE(Stored().Virtualization);
}

TEST(ChangeLog, TakesAnyBytes) {
  // A line ends at a zero unit of two bytes. The bytes a 0, 0 0, b 0 give "a" and "b", although
  // nothing ends the second. A lone byte is half a unit and gives no line. In the last case the
  // empty line at the start and the odd byte at the end are both dropped.
  const std::pair<Bytes, std::vector<std::string>> Cases[] = {
      {{}, {}}, {{'a'}, {}}, {{'a', 0, 0, 0, 'b', 0}, {"a", "b"}}, {{0, 0, 'a', 0, 'b'}, {"a"}}};
  for (const auto& [Log, Lines] : Cases) EXPECT_EQ(InUtf8(ParseChangeLog(Log)), Lines);
}

TEST(ChangeLog, OneThatIsTooLongStillReplacesTheLast) {
  WriteChangeLog(std::vector<std::u16string>{u"Earlier"});
  // With a zero unit after each line this is 400 * 100 * 2 = 80000 bytes. However much of it is
  // kept, the last line read back must be whole, with all its 99 characters.
  WriteChangeLog(std::vector(400, std::u16string(99, u'x')));
  EXPECT_EQ(ReadChangeLog().back(), std::u16string(99, u'x'));
}

}  // namespace
