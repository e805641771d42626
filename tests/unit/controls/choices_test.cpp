#include "gui/toolkit/containers/row_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/choices/drop_down_list.h"
#include "gui/toolkit/controls/choices/pickers.h"
#include "gui/toolkit/controls/choices/toggle_switch.h"
#include "gui/toolkit/controls/text/label.h"
#include "tests/unit/controls/controls_test.h"

namespace {

using Choices = ControlsTest;

TEST_F(Choices, DropDownNearTheBottomOpensUpwardPagesAndSteps) {
  auto* List = Add<CVerticalListContainer>(At(0, 0, 600, 480));
  CDropDownList* Box = nullptr;
  for (int Index = 0; Index < 14; ++Index) {
    auto* Row = Pages.Add<CRowContainer>(List, {Prop::Width(600), Prop::FitHeight()});
    auto* Each = Pages.Add<CDropDownList>(Row, At(0, 0, 200, 40), Choice(Index == 10 ? 15 : 2));
    if (Index == 10) Box = Each;
  }
  Focus(Box);
  const Gfx::IntRect Place = Box->GetView()->GetBounds();

  Press(Enter);
  EXPECT_LE(Box->List->GetView()->GetBounds().Bottom, Place.Top);
  EXPECT_FALSE(gUiSettled);
  EXPECT_FALSE(Shows("Option 13"));
  Press(SCAN_PAGE_DOWN, SCAN_UP);
  EXPECT_TRUE(Shows("Option 13"));
  Press(Enter, u'+', u'+', u'-');
  EXPECT_THAT(Activations(), ElementsAre("13", "14", "0", "14"));
  EXPECT_FALSE(Box->IsOpen());
  EXPECT_TRUE(gUiSettled);
  EXPECT_EQ(Box->GetView()->GetBounds(), Place);

  // It opens on its selection, and a dismissed highlight does not count.
  Press(Enter);
  EXPECT_TRUE(Shows("Option 12"));
  Press(SCAN_HOME, SCAN_ESC, u'-');
  EXPECT_EQ(Box->Text->GetText(), u"Option 13");
}

// A page of a thousand boot-order slots, each offering every option, must not build a million rows.
TEST_F(Choices, ClosedDropDownsBuildNoRowsYetStepAndOpenOnTheirSelection) {
  auto* List = Add<CVerticalListContainer>(At(0, 0, 600, 480));
  std::vector<CDropDownList*> Boxes;
  for (int Index = 0; Index < 50; ++Index) {
    auto* Row = Pages.Add<CRowContainer>(List, {Prop::Width(600), Prop::FitHeight()});
    Boxes.push_back(Pages.Add<CDropDownList>(Row, At(0, 0, 200, 40), Choice(50, 30)));
  }
  Settle();
  for (const CDropDownList* Box : Boxes) EXPECT_EQ(Box->List->GetContentView()->GetFirstChild(), nullptr);

  Focus(Boxes[1]);
  Press(Enter);
  EXPECT_TRUE(Shows("Option 29"));
  Press(Enter);
  Focus(Boxes[2]);
  Press(u'+');
  EXPECT_EQ(Boxes[2]->List->GetContentView()->GetFirstChild(), nullptr);
  EXPECT_THAT(Activations(), ElementsAre("30", "31"));
}

TEST_F(Choices, DropDownFollowsThePointerAndKeepsItsPlaceInTheKeyboardOrder) {
  auto* Box = Add<CDropDownList>(At(0, 0, 200, 40), Choice(3));
  Add<CButton>(At(0, 48, 200, 40), Pressable(u"Covered"));
  Add<CButton>(At(0, 400, 200, 40), Pressable(u"Last"));
  Focus(Box);
  Mouse().Click(Box->Button->GetView()->GetBounds());
  ClickText("Option 2");
  EXPECT_THAT(Activations(), ElementsAre("2"));

  Mouse().Click(Box->GetView()->GetBounds());
  EXPECT_TRUE(Box->IsOpen());
  Mouse().Click(700, 700);
  EXPECT_FALSE(Box->IsOpen());
  Press(SCAN_DOWN);
  EXPECT_EQ(FocusedText(), "Covered");
}

TEST_F(Choices, GrayedControlsIgnoreKeysAndClicksEvenWithTheFocus) {
  CControl* const Controls[] = {
      Add<CDropDownList>(At(0, 0, 200, 40), Choice(3)), Add<CButton>(At(0, 200, 200, 40), Pressable(u"Go")),
      Add<CToggleSwitch>(At(0, 300, 120, 28), Switch(false)), Add<CListBox>(At(0, 400, 200, 0), Choice(3))};
  for (CControl* Control : Controls) {
    Focus(Control);
    Control->SetState(ITEM_STATE_GRAYED);
    Mouse().Click(10, Control->GetView()->GetAbsY() + 10);
    Press(u'+', u'-');
    Control->GetView()->OnKey(InputAction::Enter);
    EXPECT_TRUE(gUiSettled);
  }
  EXPECT_THAT(Activations(), IsEmpty());
}

TEST_F(Choices, OwnerMayDestroyAControlFromItsCallback) {
  Pages.OnEvent = [this](CControl* Sender, ControlEvent& Event) {
    if (Event.Code == CONTROL_EVENT_ACTIVATE && Sender != Page) Sender->GetView()->RemoveFromParent();
  };
  Focus(Add<CDropDownList>(At(0, 0, 200, 40), Choice(3)));
  Press(Enter);
  ClickText("Option 1");
  Focus(Add<CDropDownList>(At(0, 0, 200, 40), Choice(3)));
  Press(u'+');
  Focus(Add<CToggleSwitch>(At(0, 0, 120, 28), Switch(false)));
  Press(Enter);
  Add<CButton>(At(0, 0, 200, 40), Pressable(u"Go"));
  ClickText("Go");
  Focus(Add<CTimePicker>(At(0, 0, 200, 40), {VALUE_TIME, EFI_TIME{}, {}, true}));
  Press(Enter);
  ClickText("Set");
  Mouse().MoveTo(300, 300);
  Press(SCAN_DOWN);
  EXPECT_EQ(Activations().size(), 5u);
  EXPECT_THAT(ShownTexts(), IsEmpty());
  EXPECT_TRUE(gUiSettled);
}

TEST_F(Choices, ShortenedListDropsItsLeftoverRows) {
  auto* List = Add<CListBox>(At(0, 0, 200, 0), Choice(15, 14));
  Focus(List);
  Press(SCAN_END);
  List->SetFormat(Choice(2).Format);
  Settle();
  EXPECT_THAT(ShownTexts(), ElementsAre("Option 0", "Option 1"));
  Press(SCAN_ESC, Enter, u'+', Enter);
  EXPECT_THAT(Activations(), ElementsAre("1", "0", "0"));
}

TEST_F(Choices, LockTagIsNoOptionAndTakesOverTheText) {
  auto* Box = Add<CDropDownList>(At(0, 0, 200, 40),
                                 {VALUE_OPTION, 1, OPTION_LIST{{u"No", u"Yes", u"[:L,03,RED__]Offline"}}, true});
  Focus(Box);
  EXPECT_EQ(Box->Text->GetText(), u"Off");
  EXPECT_EQ(Box->Text->GetView()->GetForegroundColour(), Theme::LockedAlertText);
  EXPECT_FALSE(Box->Button->GetView()->IsVisible());

  Box->SetFormat(OPTION_LIST{{u"No", u"Yes", u"[:N,03,RED__]Offline"}});
  Press(u'+');
  EXPECT_EQ(Box->Text->GetText(), u"No");
  EXPECT_EQ(Box->Text->GetView()->GetForegroundColour(), Theme::Text);
}

TEST_F(Choices, ToggleActsOnTheOtherHalfAndWaitsForItsOwner) {
  Pages.AcceptsValues = false;
  auto* Toggle = Add<CToggleSwitch>(At(0, 0, 200, 28), Switch(true));
  for (const int X : {50, 100, 150}) Mouse().Click(X, 10);
  EXPECT_THAT(Activations(), ElementsAre("0"));
  EXPECT_TRUE(Toggle->IsOn());
}

TEST_F(Choices, DatePickerWrapsItsFieldsAndClampsTheDay) {
  Focus(Add<CDatePicker>(At(0, 0, 200, 0), {VALUE_DATE, EFI_TIME{.Year = 2100, .Month = 1, .Day = 1}, {}, true}));
  Press(Enter, SCAN_DOWN, SCAN_RIGHT, SCAN_UP, Enter);
  EXPECT_THAT(ShownTexts(), ElementsAre("02/28/2100"));
  Press(Enter, SCAN_LEFT, SCAN_UP, SCAN_UP, SCAN_UP, SCAN_RIGHT, SCAN_UP);
  ClickText("Set");
  EXPECT_THAT(Activations(), ElementsAre("02/28/2100 00:00:00", "02/29/1992 00:00:00"));
}

TEST_F(Choices, EveryWayOfClosingAPickerIsReported) {
  auto* Picker = Add<CTimePicker>(At(0, 0, 200, 0), {VALUE_TIME, EFI_TIME{}, {}, true});
  Focus(Picker);
  Press(Enter, SCAN_DOWN);
  EXPECT_EQ(FocusedText(), " 23 ");
  Mouse().Click(28, 12);
  EXPECT_EQ(FocusedText(), " 00 ");
  // The last field has no blanks around it.
  Press(SCAN_LEFT);
  EXPECT_EQ(FocusedText(), "00");
  Press(SCAN_RIGHT);
  Press(SCAN_UP, SCAN_ESC, Enter);
  ClickText("Cancel");
  Press(Enter);
  Mouse().Click(700, 700);
  EXPECT_THAT(Pages.Reported(CONTROL_EVENT_PANEL), ElementsAre("1", "2", "1", "2", "1", "2"));
  EXPECT_THAT(Activations(), ElementsAre("none"));
  EXPECT_EQ(FocusedText(), "00:00:00");

  // Tab takes the focus out of the panel; then the picker goes while its panel is open.
  Add<CButton>(At(0, 300, 200, 40), Pressable(u"Next"));
  Press(Enter, u'\t');
  EXPECT_FALSE(Picker->IsOpen());
  EXPECT_THAT(FocusedText(), testing::Not(testing::HasSubstr(":")));
  Focus(Picker);
  Press(Enter);
  Picker->GetView()->RemoveFromParent();
  EXPECT_THAT(Pages.Reported(CONTROL_EVENT_PANEL), ElementsAre("1", "2", "1", "2", "1", "2", "1", "2", "1", "2"));
  EXPECT_THAT(Activations(), ElementsAre("none"));
}

// A row too long for its list wraps between words; only a word wider than the row breaks inside.
TEST_F(Choices, ListRowsWrapBetweenWords) {
  OPTION_LIST Options;
  Options.Options = {u"TPM2 HierarchyControl (TPM_RH_OWNER YES, TPM_RH_ENDORSEMENT YES)"};
  auto* Box = Add<CListBox>(At(0, 0, 300, 0), {VALUE_OPTION, size_t{0}, Options, true});
  Settle();
  auto* Row = static_cast<CListRow*>(Box->GetContentView()->GetFirstChild()->GetElement());
  const std::u16string& Text = Row->Text->GetText();
  const auto& Lines = Row->Text->GetLayout().GetLines();
  ASSERT_GT(Lines.size(), 1u);
  for (const auto& Line : Lines) {
    EXPECT_TRUE(Line.Start == 0 || Text[Line.Start - 1] == u' ') << Line.Start;
  }
}

}  // namespace
