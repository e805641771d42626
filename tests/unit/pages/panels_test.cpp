/*
 * Drives the graphical setup with simulated keys, pointer and time, and checks what its popups,
 * hints, monitor and default favourites do. The fixture enters the setup in its constructor, so a
 * test starts with the main frame on the screen. Results are read from the shown texts, the
 * focused text, the bounds of views or the stored variables. The tests that replace
 * gBoardInfo.GetSensorText put the old function back at their end, because that table is global
 * and outlives them.
 */
#include "board/forms/stores.h"
#include "engine/forms/tables.h"
#include "engine/strings/languages.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/default_favourites.h"
#include "gui/pages/panels/setting_popups.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/tools/favourites.h"
#include "gui/toolkit/controls/choices/list_box.h"
#include "gui/toolkit/text/tooltip.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/text/print.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using namespace std::chrono_literals;

constexpr NvramVariable PlatformLang{u"PlatformLang", EFI_GLOBAL_VARIABLE};

Gfx::IntRect FrameArea(NodeId Id) { return FindFrameNode(Id)->GetView()->GetBounds(); }

// A variable that is not there is passed on as empty bytes, so the optional is never read while it
// is empty.
std::string StoredLanguage() { return LanguageCodeOf(PlatformLang.Read().value_or(Bytes{})); }

// Compares whole texts. The LED button's "OFF | ON" contains both words, but it counts neither as
// "ON" nor as "OFF".
bool ShowsWhole(std::string_view Text) { return std::ranges::count(ShownTexts(), Text) > 0; }

const CView* Hint() { return CRootElement::GetInstance().GetTooltip()->GetView(); }

class Panels : public SetupTest {
 protected:
  Panels() { EnterGraphicalSetup(); }
};

// The popup has to be open and hold a list box, since the node that the search finds is used
// directly.
size_t HighlightedRow(const NodeRef& Popup) {
  const PAGE_NODE* List =
      FindNode(Popup.Get(), [](PAGE_NODE& Node) { return Node.LayoutType == LAYOUT_TYPE::ListBox; });
  return List->As<CListBox>()->GetHighlightIndex();
}

TEST_F(Panels, TheLanguagePopupMarksTheLanguageAndSwitchesAtOnce) {
  Mouse().Click(FrameArea(FrameId::LanguageButton));
  ASSERT_EQ(gLanguageTable.size(), 9u);
  for (const LANGUAGE_ENTRY& Language : gLanguageTable) EXPECT_TRUE(Shows(ToUtf8(Language.DisplayName)));
  EXPECT_EQ(HighlightedRow(gLanguagePopupTree), 0u);
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("Deutsch"));
  EXPECT_EQ(FocusedText(), "English") << "the button";

  // Escape gave the focus back to the button, so Enter alone opens the popup again.
  PressEnter();
  ClickText("Deutsch");
  EXPECT_FALSE(Shows("Español"));
  EXPECT_EQ(StoredLanguage(), "de-DE") << "before any save";
  EXPECT_EQ(gPlatformLangCache, "de-DE");

  Mouse().Click(FrameArea(FrameId::LanguageButton));
  // Rows count from 0, so Deutsch is the sixth of the nine languages, where English was row 0
  // before.
  EXPECT_EQ(HighlightedRow(gLanguagePopupTree), 5u) << "the current one is marked";
}

TEST_F(Panels, TheLedChoiceWaitsForTheSave) {
  Keyboard().Press(SCAN_F4);
  EXPECT_EQ(FocusedText(), "OFF | ON");
  const Gfx::IntRect Button = FrameArea(FrameId::LedButton);
  // The popup hangs below its button: its text starts at the button's left edge plus the row
  // inset, give or take 4 pixels.
  EXPECT_NEAR(FindText("OFF")->Left, Button.Left + Theme::RowTextInset, 4);
  EXPECT_GT(FindText("OFF")->Top, Button.Bottom);

  ClickText("OFF");
  // The row "ON" is gone, which shows that the popup has closed.
  EXPECT_FALSE(ShowsWhole("ON"));
  // So far the choice is only an edit, and the variable still holds 1.
  EXPECT_EQ(Board::LedsVariable.ReadValue<Board::LedsLayout>()->Effects, 1);
  Keyboard().Press(SCAN_F10);
  EXPECT_TRUE(Shows("Lighting Effects [Enabled]->[Disabled]"));
  PressEnter();
  ASSERT_TRUE(Cpu().RunToEnd());
  // Read again only after the run has ended, when the save is done. The one choice must reach both
  // fields, Effects and its copy.
  const auto Stored = Board::LedsVariable.ReadValue<Board::LedsLayout>();
  EXPECT_EQ(Stored->Effects, 0);
  EXPECT_EQ(Stored->EffectsCopy, 0);
}

TEST_F(Panels, F4ActsOnlyOnTheMainFrame) {
  Keyboard().Press(SCAN_F1);
  EXPECT_TRUE(Shows("F10: Save & Exit"));
  Keyboard().Press(SCAN_F4);
  EXPECT_FALSE(ShowsWhole("OFF"));
  // Closes what F1 opened, so that the main frame gets the next F4.
  PressEnter();
  Keyboard().Press(SCAN_F4);
  Keyboard().Press(SCAN_F4);
  EXPECT_EQ(FocusedText(), "OFF | ON") << "no second popup over the first";
}

TEST_F(Panels, HintsStayOnTheScreen) {
  Mouse().MoveTo(FindText("Search(F9)").value());
  SettleSetup();
  EXPECT_TRUE(Hint()->IsVisible());
  EXPECT_TRUE(Shows("Search"));
  // Nothing at this point has a hint, so moving there must hide the one that is shown.
  Mouse().MoveTo(500, 300);
  EXPECT_FALSE(Hint()->IsVisible());
  Mouse().MoveTo(FindText("Airo Control(F6)").value());
  EXPECT_TRUE(Shows("Adjust your CPU & chassis fan"));
  Mouse().MoveTo(500, 300);
  EXPECT_FALSE(Hint()->IsVisible());

  // The footer is too low for a hint below the pointer.
  Mouse().MoveTo(FindText("Hot Keys").value());
  EXPECT_TRUE(Hint()->IsVisible());
  EXPECT_TRUE(Shows("Display the hot keys list."));
  EXPECT_LE(Hint()->GetBounds().Bottom, static_cast<int32_t>(Screen().Height()));

  Mouse().MoveTo(FindText("Search on FAQ").value());
  EXPECT_TRUE(Shows("Search for more answers in the FAQ page."));
  Mouse().MoveTo(500, 300);
  EXPECT_FALSE(Shows("Search for more answers in the FAQ page."));
}

TEST_F(Panels, TheFaqCardStaysWhileItsButtonHasTheFocus) {
  // The button is reached by keyboard alone, so the card that opens cannot come from a pointer
  // resting on it.
  Keyboard().Type(u"\t\t");
  for (int Step = 0; Step < 3; ++Step) Keyboard().Press(SCAN_RIGHT);
  EXPECT_EQ(FocusedText(), "Search on FAQ");
  PressEnter();
  EXPECT_TRUE(Shows("Search for more answers in the FAQ page."));
  Keyboard().Press(SCAN_LEFT);
  EXPECT_FALSE(Shows("Search for more answers in the FAQ page."));
}

// Each reading is the sensor's number, and sensor 9 has none. The CPU clock's is raised by gClockStep.
int gClockStep = 0;
std::optional<SENSOR_READING> NumberedReading(SensorText Sensor) {
  if (Sensor == SensorText::MemoryClock) return std::nullopt;
  const int Step = Sensor == SensorText::CpuClock ? gClockStep : 0;
  return SENSOR_READING{.Text = Format(u"reading %d", static_cast<int>(Sensor) + Step)};
}

TEST_F(Panels, TheMonitorShowsARoundOfReadingsAtOnce) {
  // The fixture has already entered the setup with the board's own readings. It is left and
  // entered again so that the first round comes from the replacement.
  LeaveGraphicalSetup();
  const auto Board = std::exchange(gBoardInfo.GetSensorText, NumberedReading);
  // Keeps the order in which the texts are shown, so the check below covers the places of the
  // readings as well as their values. The sensor without a reading must appear as "N/A" and not be
  // left out.
  const auto Readings = [] {
    std::vector<std::string> Found;
    for (const std::string& Text : ShownTexts()) {
      if (Text.starts_with("reading ") || Text == "N/A") Found.push_back(Text);
    }
    return Found;
  };
  // The frame arrives with the whole first round.
  EnterGraphicalSetup();
  EXPECT_THAT(Readings(), ElementsAre("reading 2", "reading 6", "reading 3", "reading 4", "reading 5", "N/A",
                                      "reading 10", "reading 12", "reading 15", "reading 14", "reading 13"));

  // The rounds after it are shown as each ends; only a reading that changed is drawn again, and it is.
  gClockStep = 100;
  // After one second the round is still under way and the old text must stand. Within four more it
  // has ended, and the CPU clock has gone from 2 to 2 + 100 = 102.
  Cpu().RunFor(1s);
  EXPECT_TRUE(Shows("reading 2"));
  Cpu().RunFor(4s);
  EXPECT_TRUE(Shows("reading 102"));
  EXPECT_FALSE(Shows("reading 2"));
  gBoardInfo.GetSensorText = Board;
}

TEST_F(Panels, TheMonitorWaitsForDialogs) {
  size_t Calls = 0;
  // The lambda captures nothing, as a conversion to a plain function pointer requires, so it
  // reaches the counter through this static pointer.
  static size_t* Counter = &Calls;
  const auto Board = std::exchange(gBoardInfo.GetSensorText, [](SensorText) -> std::optional<SENSOR_READING> {
    ++*Counter;
    return std::nullopt;
  });
  Keyboard().Press(SCAN_F1);
  const size_t Before = Calls;
  Cpu().RunFor(2s);
  // Two seconds with a dialog open must not ask a single sensor. Once the dialog is closed, one
  // second is enough for the calls to resume.
  EXPECT_EQ(Calls, Before);
  PressEnter();
  Cpu().RunFor(1s);
  EXPECT_GT(Calls, Before);
  gBoardInfo.GetSensorText = Board;
}

TEST_F(Panels, DefaultFavouritesAreTheListedQuestionsOfTheirForms) {
  // A question is known here by its form and its prompt together, so the right prompt on the wrong
  // form does not match.
  std::vector<std::pair<uint16_t, EFI_STRING_ID>> Found;
  for (const CONTROL_RECORD* Control : ListDefaultFavourites()) {
    Found.emplace_back(gPageTable[Control->PageIndex].FormId, Control->Prompt);
  }
  EXPECT_THAT(Found, testing::Contains(std::pair{SetupForm::Storage, SetupPrompt::SataMode}));
  EXPECT_THAT(Found, testing::Contains(std::pair{SetupForm::Boot, SetupPrompt::BootLogo}));
  EXPECT_THAT(Found,
              testing::Each(testing::Field(&std::pair<uint16_t, EFI_STRING_ID>::first,
                                           testing::AnyOf(SetupForm::Tuning, SetupForm::Storage, SetupForm::Advanced,
                                                          SetupForm::Boot, SetupForm::Compatibility))));

  ASSERT_EQ(Found.size(), 16u) << "the board has each question of the list";

  // Without a Pinboard of the user's, setup started with the suggestions; "Recover Default" adds none twice.
  EXPECT_FALSE(HasStoredFavourites());
  ASSERT_TRUE(gFavouriteList);
  EXPECT_EQ(gFavouriteList->size(), Found.size());
  // Runs on top of the suggestions that are already in the list, and the count must stay at 16.
  BuildDefaultFavourites(true);
  EXPECT_EQ(gFavouriteList->size(), Found.size());

  // Emptied first, so that whatever is in the list after the rebuild could only be a suggestion.
  gFavouriteList->clear();
  const uint8_t Record[6] = {};
  NvramVariable{u"Pinbd", SetupToolsGuid}.Write(Record);
  EXPECT_TRUE(HasStoredFavourites());
  BuildDefaultFavourites();
  EXPECT_TRUE(gFavouriteList->empty()) << "the user's Pinboard gets no suggestions";
}

}  // namespace
