/*
 * Types into edit fields, notes and labels and checks what they show, what they report to their
 * owner and how they size themselves. Most tests focus a control, send keys and then compare the
 * focused text with the reported activations, which need not agree while an edit is open. Pages
 * counts range errors and line warnings, and some tests reset or read those counts between steps.
 */
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/controls/text/edit_box.h"
#include "gui/toolkit/controls/text/label.h"
#include "gui/toolkit/controls/text/multi_line_edit.h"
#include "platform/uefi/text/print.h"
#include "resources/image_ids.h"
#include "tests/unit/controls/controls_test.h"

namespace {

using enum DisplayBase;
using TextControls = ControlsTest;

TEST_F(TextControls, NumberFieldsCheckRangeAndStep) {
  // Limits are stored as unsigned 64-bit words, so -9 is passed as its two's complement.
  constexpr auto Negative = [](int64_t Number) { return static_cast<uint64_t>(Number); };
  // The limits read as minimum, maximum and step, then the base. The first digit typed replaces
  // the old number, while plus and minus step it.
  const struct {
    Binding Field;
    std::u16string_view Keys;
    // A number between steps drops to the step below, counted from the minimum: 21 becomes 10 + 2
    // * 4 = 18, and 7 becomes -30 + 9 * 4 = 6. Stepping stops at the limits: from 0 by 20, two
    // minuses give -20 and then -30, not -40. A letter that is no digit in the base is skipped, so
    // "agf" gives AF.
    std::string_view Shown;
    // Set for numbers outside the range and for a field left empty; the old number then comes
    // back.
    bool Refused = false;
  } Cases[] = {
      {Number(VALUE_U8, 50, {10, 255, 4}), u"7", "50", true},
      {Number(VALUE_U8, 50, {10, 255, 4}), u"21", "18"},
      {Number(VALUE_U8, 50, {10, 255, 4}), u"256", "50", true},
      {Number(VALUE_U8, 0, {0, 0, 1}), u"0", "0"},
      {Number(VALUE_U8, 0, {0, 9, 1}), u"-", "0"},
      {Number(VALUE_U8, 5, {0, 9, 1}), u"\b", "5", true},
      {Number(VALUE_I8, 5, {Negative(-9), 9, 1, SignedDecimal}), u"\b", "5", true},
      {Number(VALUE_U8, 0xA, {0, 255, 1, Hexadecimal}), u"\b", "A", true},
      {Number(VALUE_U8, 1, {0, 255, 1, Hexadecimal}), u"agf", "AF"},
      {Number(VALUE_I8, 9, {Negative(-30), 30, 4, SignedDecimal}), u"7", "6"},
      {Number(VALUE_I8, 0, {Negative(-30), 30, 20, SignedDecimal}), u"--", "-30"},
      {Number(VALUE_U64, 1, {0, UINT64_MAX, 1}), u"18446744073709551615", "18446744073709551615"},
      {Number(VALUE_U64, 1, {0, UINT64_MAX, 1}), u"18446744073709551616", "1", true},
      {Number(VALUE_U64, UINT64_MAX, {0, UINT64_MAX, 1}), u"+", "18446744073709551615"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Narrow(Case.Keys));
    // Pages lives through all cases, so the count has to start afresh.
    Pages.RangeErrors = 0;
    auto* Field = Add<CEditBox>(At(0, 0, 400, 40) + Style{Prop::AutoCommit()}, Case.Field);
    Focus(Field);
    Keyboard().Type(Case.Keys);
    Press(Enter);
    // ASSERT ends the test here, because the Enter below is meant for the message and would go
    // astray without it.
    ASSERT_EQ(Shows("Invalid Input Range"), Case.Refused);
    if (Case.Refused) Press(Enter);
    EXPECT_EQ(Pages.RangeErrors, size_t{Case.Refused});
    EXPECT_EQ(FocusedText(), Case.Shown);
    Field->GetView()->RemoveFromParent();
  }
}

TEST_F(TextControls, LeavingAFieldWithABadNumberComplainsOnce) {
  Focus(Add<CEditBox>(At(0, 0, 200, 40) + Style{Prop::AutoCommit()}, Number(VALUE_U8, 12, {0, 23, 1})));
  Add<CButton>(At(0, 48, 200, 40), Pressable(u"Next"));
  // 25 is above 23, so Down brings up the message, and Enter closes it. The two digits belong to
  // one edit, and coming back with 12 begins no other.
  Press(u'2', u'5', SCAN_DOWN, Enter);
  EXPECT_EQ(Pages.RangeErrors, 1u);
  EXPECT_EQ(Pages.Reported(CONTROL_EVENT_BEGIN_EDIT).size(), 1u);
  EXPECT_TRUE(Shows("12"));
}

TEST_F(TextControls, SteppedNumberShowsAtOnceAndWaitsForEnter) {
  auto* Field = Add<CEditBox>(At(0, 0, 200, 40), Number(VALUE_U8, 0x10, {0, 255, 2, Hexadecimal}));
  Focus(Field);
  Mouse().Click(Field->GetView()->GetBounds());
  EXPECT_EQ(Pages.InputPanel, INPUT_PANEL_MODE::Hexadecimal);
  Press(u'-');
  // 0x10 less the step of 2 is 14, shown as E. The field has no AutoCommit, so the owner hears of
  // it only on Enter, and then in decimal.
  EXPECT_EQ(FocusedText(), "E");
  EXPECT_THAT(Activations(), IsEmpty());
  Press(Enter);
  EXPECT_THAT(Activations(), ElementsAre("14"));
  EXPECT_FALSE(Pages.InputPanel);
}

// Without a value the field shows nothing and takes nothing; a label that fits its text sizes the field around it.
TEST_F(TextControls, FieldWithoutAValueIsEmptyAndALabelThatFitsSizesIt) {
  auto* Field =
      Add<CEditBox>(At(0, 0, 200, 40) + Style{Prop::InsetX(6)}, {VALUE_TEXT, u"abc", LENGTH_RANGE{0, 9}, true});
  Focus(Field);
  Field->SetValue({});
  Press(u'x', Enter);
  EXPECT_FALSE(Shows("abc"));
  EXPECT_FALSE(Shows("x"));
  EXPECT_THAT(Activations(), testing::Not(testing::Contains("x")));

  Field->Text->GetView()->SetFitWidth(true);
  Field->SetValue(u"wide text");
  // The 12 is the inset of 6 on both sides. The next check makes sure that the text had a width at
  // all.
  EXPECT_EQ(Field->GetView()->GetWidth(), Field->Text->GetView()->GetWidth() + 12);
  EXPECT_GT(Field->GetView()->GetWidth(), 12);
}

// A typed field has no horizontal alignment: the key of the labels' horizontal one places its text up and down, and
// without it the text sits at the top.
TEST_F(TextControls, FieldsPlaceTheirTextVerticallyByTheKeyOfTheHorizontalAlignment) {
  const Binding Text{VALUE_TEXT, u"abc", LENGTH_RANGE{0, 9}, true};
  // End is neither the expected Start nor the Centre of the other style, so a field that obeyed
  // this key would be noticed.
  const Style LabelsKey{Prop::AlignY(Alignment::End)};
  const Style FieldsKey{Prop::FieldAlignY(Alignment::Centre)};
  EXPECT_EQ(Add<CEditBox>(At(0, 0, 200, 40) + LabelsKey, Text)->Text->VerticalAlignment, Alignment::Start);
  EXPECT_EQ(Add<CEditBox>(At(0, 48, 200, 40) + FieldsKey, Text)->Text->VerticalAlignment, Alignment::Centre);
  EXPECT_EQ(Add<CMultiLineEdit>(At(0, 96, 200, 80) + LabelsKey, Text)->Text->VerticalAlignment, Alignment::Start);
  EXPECT_EQ(Add<CMultiLineEdit>(At(0, 184, 200, 80) + FieldsKey, Text)->Text->VerticalAlignment, Alignment::Centre);
}

TEST_F(TextControls, TextFieldKeepsToItsLengths) {
  Focus(Add<CEditBox>(At(0, 0, 200, 40), {VALUE_TEXT, u"ab", LENGTH_RANGE{2, 5}, true}));
  // Backspace leaves one character, below the minimum of two, so Enter restores "ab" and reports
  // nothing.
  Press(Backspace, Enter);
  EXPECT_EQ(FocusedText(), "ab");
  // UEFI counts the shift bits only when the valid bit is set with them.
  Keyboard().Press(u'\t', EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED);
  // Here typing appends: "ab" and " -c" make five characters, the maximum, and d is dropped.
  Keyboard().Type(u" -cd\r");
  EXPECT_THAT(Activations(), ElementsAre("ab -c"));
}

TEST_F(TextControls, PasswordIsMaskedAndItsOwnerVetsEachKey) {
  Focus(Add<CEditBox>(At(0, 0, 200, 40), {VALUE_PASSWORD, u"", LENGTH_RANGE{0, 20}, true}));
  Add<CButton>(At(0, 48, 200, 40), Pressable(u"Next"));
  Pages.OnEvent = [](CControl*, ControlEvent& Event) {
    // The event comes by reference, so the field sees the replaced character and drops the key.
    if (Event.Character == u'x') Event.Character = RejectedCharacter;
  };
  // The space and the x are not taken and Backspace removes the c, which leaves a+b behind three
  // asterisks.
  Keyboard().Type(u"a x+bc\b");
  EXPECT_EQ(FocusedText(), "***");
  Press(Enter);
  EXPECT_THAT(Activations(), ElementsAre("a+b"));
  EXPECT_EQ(FocusedText(), "Next");
}

TEST_F(TextControls, NoteTakesNineLinesAndIsStoredOnLeaving) {
  auto* Note = Add<CMultiLineEdit>(At(0, 0, 300, 500), {VALUE_TEXT, u"", LENGTH_RANGE{0, 100}, true});
  Add<CButton>(At(400, 0, 200, 40), Pressable(u"Next"));
  Focus(Note);
  // Eight returns make nine lines. The next Enter would begin a tenth and brings the warning
  // instead.
  Keyboard().Type(u"ab\rcd\r\r\r\r\r\r\r");
  EXPECT_EQ(Pages.LineWarnings, 0u);
  Press(Enter, SCAN_F5);
  EXPECT_EQ(Pages.LineWarnings, 1u);

  Mouse().Click(290, 10);
  // The click puts the caret after "ab". Left and 1 give a1b, as Up finds no line above. Two Lefts
  // and Down lead to the start of "cd", 2 goes in front, Right passes the c and Backspace removes
  // it. Tab leaves the note, which stores the text.
  Press(SCAN_LEFT, SCAN_UP, u'1', SCAN_LEFT, SCAN_LEFT, SCAN_DOWN, u'2', SCAN_RIGHT, Backspace, u'\t');
  EXPECT_EQ(Note->GetValue().Text(), u"a1b\n2d\n\n\n\n\n\n\n");

  Note->SetValue(u"");
  Focus(Note);
  // Backspace in an empty note must do nothing and leave it ready for the z.
  Press(Backspace, u'z');
  EXPECT_EQ(FocusedText(), "z");
}

TEST_F(TextControls, NoteKeepsClearOfItsRightEdgeAndFitsItsText) {
  const Style Insets{Prop::InsetX(5), Prop::InsetY(3), Prop::TextX(7)};
  auto* Note = Add<CMultiLineEdit>(At(0, 0, 200, 40) + Insets, {VALUE_TEXT, u"", LENGTH_RANGE{0, 100}, true});
  EXPECT_EQ(Note->Text->RightInset, 24);
  Note->Text->GetView()->SetFitHeight(true);
  Note->SetValue(u"a note that is long enough to take a few lines");
  const CTextLayout& Layout = Note->Text->GetLayout();
  EXPECT_GT(Layout.CountLines(), 2u);
  // Lines may take 200 less both insets of 5, the text offset of 7 and the right inset of 24,
  // which is 159.
  for (const auto& Line : Layout.GetLines()) EXPECT_LE(Layout.MeasureText(Line.Start, Line.End), 200 - 10 - 7 - 24);
  EXPECT_EQ(Note->GetView()->GetHeight(), Note->Text->GetView()->GetHeight() + 6);
}

TEST_F(TextControls, LabelFitsItsTextAndCollapsesWithoutOne) {
  auto* Label =
      Add<CLabel>({Prop::Width(200), Prop::FitHeight(), Prop::MinHeight(40), Prop::InsetY(2)}, Caption(u"One"));
  // One line is lower than the minimum height, which therefore decides; two lines outgrow it and
  // add only the insets, 2 above and 2 below.
  EXPECT_EQ(Label->GetView()->GetHeight(), 40);
  Label->SetValue(u"One\ntwo");
  EXPECT_EQ(Label->GetView()->GetHeight(), Label->Text->GetView()->GetHeight() + 4);
  // The insets go first, so that an empty label can reach zero. The minimum height of 40 does not
  // hold it open.
  Label->SetInsets(0, 0);
  Label->SetValue(u"");
  EXPECT_EQ(Label->GetView()->GetHeight(), 0);
  EXPECT_THAT(ShownTexts(), IsEmpty());
}

TEST_F(TextControls, ButtonSizesItselfAroundIconAndText) {
  const Style WithIcon = {Prop::Height(40), Prop::FitToText(), Prop::IconSize(32), Prop::Icon(Img::FanStill)};
  auto* Beside = Add<CButton>(WithIcon + Style{Prop::IconPlace(IconPlacement::BeforeText)}, Pressable(u"Beside"));
  const Gfx::IntRect Text = Beside->Text->GetView()->GetBounds();
  // The text begins 5 after the icon of 32, and 4 more follow it: 37 + 4 = 41.
  EXPECT_EQ(Text.Left, 37);
  EXPECT_EQ(Beside->GetView()->GetWidth(), Text.Width() + 41);

  auto* Above = Add<CButton>(WithIcon + Style{Prop::IconPlace(IconPlacement::AboveText), Prop::TextWidth(120)},
                             Pressable(u"Above"));
  EXPECT_EQ(Above->Text->GetView()->GetAbsY(), 32);
  // The width comes from TextWidth and the height from the icon plus one line of text, measured on
  // the other button.
  EXPECT_EQ(Above->GetView()->GetBounds(), Gfx::IntRect::FromSize(0, 0, 120, 32 + Text.Height()));
}

}  // namespace
