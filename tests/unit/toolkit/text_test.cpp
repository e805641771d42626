/*
 * Checks how text elements wrap, align, colour and trace their text, partly through the laid-out
 * lines and partly through the pixels drawn. The helpers share one Label and its View: WidthOf and
 * Lines replace the label's text, and Lines also changes the view's width, so reference widths are
 * measured before the text under test is set. Ink lets the toolkit settle and then reads the
 * view's cached bitmap, while the transcript cases settle and then read the log.
 */
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/render/bitmap_canvas.h"
#include "gui/toolkit/text/fonts.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/text/tooltip.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/protocols/font_files.h"
#include "platform/uefi/text/print.h"
#include "tests/support/gui.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int LineHeight = 22;

class Text : public ToolkitTest {
 protected:
  Text() {
    View->SetForegroundColour(Gfx::White);
    View->SetSize(400, 300);
  }

  // Measures at the label's current font size and leaves Words behind as its text, so a width has
  // to be taken again after FontSize changes.
  int WidthOf(std::u16string_view Words) {
    Label->SetText(Words);
    return Label->GetLayout().MeasureText();
  }

  std::vector<std::string> Lines(std::u16string_view Words, int Width) {
    View->SetWidth(Width);
    Label->SetText(Words);
    const CTextLayout& Layout = Label->GetLayout();
    std::vector<std::string> Rows;
    for (const CTextLayout::Line& Row : Layout.GetLines()) {
      // Start and End index the display text, not the string given to SetText, and End is
      // exclusive.
      Rows.push_back(ToUtf8(Layout.GetDisplayText().substr(Row.Start, Row.End - Row.Start)));
    }
    return Rows;
  }

  // Settling comes first because the bitmap is only current once pending drawing has run. A view
  // without a bitmap counts as having no ink.
  Gfx::IntRect Ink() {
    Settle();
    return View->GetCacheBitmap() ? View->GetCacheBitmap()->Ink : Gfx::IntRect{};
  }

  // Where the ink of each laid-out line begins, and where the ink of all of them ends.
  std::pair<std::vector<int>, int> InkOfLines() {
    // This call also settles the view, so it has to come before the bitmap is fetched. The bitmap
    // is then used without a check, so the label must have something to draw.
    const int Right = Ink().Right;
    const Gfx::Bitmap& Picture = View->GetCacheBitmap()->Bitmap;
    std::vector<int> Starts;
    for (const CTextLayout::Line& Row : Label->GetLayout().GetLines()) {
      int Left = Picture.Width();
      // The band covers the eleven pixel rows above the baseline, which keeps descenders and the
      // neighbouring lines out of the result.
      for (int Y = Row.Baseline - LineHeight / 2; Y < Row.Baseline; ++Y) {
        const Gfx::Pixel* Pixels = Picture.Row(Y);
        // The search stops at the leftmost ink found so far, so Left can only shrink. A line
        // without ink reports the full picture width.
        Left = std::min<int>(Left, std::find_if(Pixels, Pixels + Left, [](Gfx::Pixel P) { return P != 0; }) - Pixels);
      }
      Starts.push_back(Left);
    }
    return {Starts, Right};
  }

  CTextElement* Label = Create<CTextElement>(Content());
  CView* View = Label->GetView();
};

TEST_F(Text, BreaksAtWordsLineFeedsAndInsideWordsThatAreTooWide) {
  const int Width = WidthOf(u"nnn nnn");
  // The first seven characters fit exactly. "nn nnnnn" is one letter too wide, so it breaks again,
  // and the spaces at both breaks belong to no line.
  EXPECT_THAT(Lines(u"nnn nnn nn nnnnn", Width), ElementsAre("nnn nnn", "nn", "nnnnn"));
  // A line feed at the end opens one more, empty line.
  EXPECT_THAT(Lines(u"n\n\nn\n", Width), ElementsAre("n", "", "n", ""));
  // The width holds six letters and a space, so the word of nine is split after its sixth letter
  // and the rest shares a line with the next word.
  EXPECT_THAT(Lines(u"nnnnnnnnn n", Width), ElementsAre("nnnnnn", "nnn n"));
  // Even at one pixel a line takes one character. The emoji is a surrogate pair in UTF-16, and a
  // split between its halves would give a third line.
  EXPECT_THAT(Lines(u"n\U0001F600", 1), ElementsAre("n", testing::Not(IsEmpty())));
  EXPECT_THAT(Lines(u"n", 0), IsEmpty());

  Label->MultiLine = false;
  EXPECT_THAT(Lines(u"n\nnn\nn", Width), ElementsAre("n"));
  Label->WordWrap = false;
  // Without word wrap the single line is cut at the last character that fits, not at the space.
  EXPECT_THAT(Lines(u"n nnnnnnnnn", Width), ElementsAre("n nnnnn"));
}

TEST_F(Text, ChineseAndJapaneseWrapWithoutLosingCharacters) {
  // Sixteen characters on a row each would need 16 * 22 = 352 pixels, more than the fixture's 300.
  View->SetHeight(768);
  for (const std::u16string_view Words : {u"简体中文繁體中文简体中文繁體中文", u"日本語日本語 日本語日本語日本語"}) {
    for (const int Width : {30, 55, 100}) {
      const auto Rows = Lines(Words, Width);
      std::string Joined;
      for (const std::string& Row : Rows) Joined += Row;
      std::string Expected = ToUtf8(Words);
      // A space at a break is dropped, and where the breaks fall depends on the width, so spaces
      // are left out of the comparison on both sides.
      std::erase(Expected, ' ');
      std::erase(Joined, ' ');
      EXPECT_GT(Rows.size(), 1u);
      EXPECT_EQ(Joined, Expected) << Width;
    }
  }
}

// A line of Japanese fills its width before it breaks, also beside Latin words and spaces, and closing punctuation
// stays with the character before it.
TEST_F(Text, ChineseAndJapaneseBreakBetweenCharactersButNotBeforeClosingPunctuation) {
  View->SetHeight(768);
  const int Width = WidthOf(u"日本語日本");
  EXPECT_THAT(Lines(u"BIOS を更新すると日本語", Width), ElementsAre("BIOS を更", "新すると日", "本語"));
  // Five characters would fit, but the full stop may not begin a line, so the character before it
  // moves down with it.
  EXPECT_THAT(Lines(u"日本語日本。続行", Width), ElementsAre("日本語日", "本。続行"));
  // An opening bracket may not end a line, so it moves down although it would fit as the fifth
  // character.
  EXPECT_THAT(Lines(u"日本語日「日本", Width), ElementsAre("日本語日", "「日本"));
  // Korean breaks at spaces: two syllables of the next word would still fit, yet the word stays
  // whole.
  EXPECT_THAT(Lines(u"한국어 한국어 한국어", WidthOf(u"한국어 한국")), ElementsAre("한국어", "한국어", "한국어"));
}

TEST_F(Text, FieldsOfATableLineStandInTheirColumnsAndTheLastWrapsInsideItsOwn) {
  // Both widths are taken at the default font size and without columns, before the next lines
  // change the size. They serve the later cases that return to that size.
  const int Plain = WidthOf(u"wide wide  name"), Rest = WidthOf(u"b  c");
  Label->FontSize = 14;
  const int Name = WidthOf(u"name");
  // A time, a size padded to the end of its column, and a name, as a file list prints them.
  Label->Columns = {{0}, {200, Alignment::End}, {240}};
  for (const std::u16string_view Line :
       {u"01/01/2026 00:00          7        name", u"01/01/2026 00:00     1234567890        name",
        u"01/01/2026 00:00          <DIR>        name", u"   01/01/2026 00:00  7  name"}) {
    Label->SetText(Line);
    // However many spaces separate the fields, the name starts at 240. A single space, as between
    // date and time, does not end a field.
    EXPECT_NEAR(Ink().Right, 240 + Name, 2) << ToUtf8(Line);
    EXPECT_NEAR(Label->GetTextExtent().Right, Ink().Right, 2);
  }
  Label->Columns = {{0}, {200, Alignment::End}};
  for (const std::u16string_view Line : {u"x     7", u"x  7777"}) {
    Label->SetText(Line);
    EXPECT_NEAR(Ink().Right, 200, 2) << ToUtf8(Line);
  }
  // The last field keeps its spaces; a field wider than its column pushes the next along, two spaces behind it.
  Label->FontSize = Theme::DefaultFontSize;
  Label->Columns = {{0}, {100}};
  Label->SetText(u"a  b  c");
  // Two columns and three fields: the second column takes all of "b  c", so the ink ends where
  // that text would end if it began at 100.
  EXPECT_NEAR(Ink().Right, 100 + Rest, 2);
  Label->Columns = {{0}, {20}};
  Label->SetText(u"wide wide     name");
  EXPECT_NEAR(Ink().Right, Plain, 2);
  // A name too long for its column goes on below, in that column; so does a word too long for it.
  Label->FontSize = 14;
  Label->Columns = {{0}, {200, Alignment::End}, {240}};
  for (const std::u16string_view Line : {u"01/01/2026 00:00     1234567890        a name too long for its column.cap",
                                         u"01/01/2026 00:00          <DIR>        AFolderNameThatIsFarTooLong"}) {
    // The last column gets room for three times the width of "name", too little for either long
    // name.
    View->SetWidth(240 + Name * 3);
    Label->SetText(Line);
    const auto [Starts, Right] = InkOfLines();
    ASSERT_GE(Starts.size(), 2u) << ToUtf8(Line);
    EXPECT_LE(Starts[0], 2);
    for (size_t Below = 1; Below < Starts.size(); ++Below) EXPECT_NEAR(Starts[Below], 240, 2) << ToUtf8(Line);
    EXPECT_LE(Right, 240 + Name * 3);
    EXPECT_NEAR(Label->GetTextExtent().Right, Right, 2);
  }
  // Fields that do not fit side by side are plain text, which wraps.
  Label->FontSize = Theme::DefaultFontSize;
  Label->Columns = {{0}, {300}};
  EXPECT_THAT(Lines(u"wide wide  name", Plain + 10), ElementsAre("wide wide  name"));
  EXPECT_THAT(Lines(u"wide wide  name", Plain - 10), testing::SizeIs(2));
}

TEST_F(Text, ColourEscapesHoldAcrossLinesAndAdjacentOnesAllCount) {
  Label->FontSize = 40;
  Label->VerticalAlignment = Alignment::Start;
  // "H H" is wider than this by a space, so each H below lands on a line of its own.
  const int Width = WidthOf(u"HH");
  // The second H follows two escapes in a row and the third has none of its own. The fourth
  // follows an escape spelled out as a backslash and letters, and the fifth keeps the fourth's
  // colour.
  EXPECT_THAT(Lines(u"H \x1B[;31;m\x1B[;44;mH H \\x1b[;40;mH \x1B[42mH \x1B[;99;mH", Width), testing::SizeIs(6));
  Settle();
  const Gfx::Bitmap& Picture = View->GetCacheBitmap()->Bitmap;
  std::vector<uint32_t> Colours;
  for (const CTextLayout::Line& Row : Label->GetLayout().GetLines()) {
    const Gfx::Pixel* Pixels = Picture.Row(Row.Baseline - 2);
    // Fully covered pixels have the largest value, above the blended ones at the edges of a
    // letter, so the maximum along a row through the stems is the plain text colour.
    Colours.push_back(*std::max_element(Pixels, Pixels + Width));
  }
  EXPECT_THAT(Colours, ElementsAre(Gfx::White, 0xFFFFFF10, 0xFFFFFF10, 0xFF10FF10, 0xFF10FF10, Gfx::Black));
}

TEST_F(Text, ViewsFitTheirText) {
  const int Width = WidthOf(u"two words");
  Label->MarginX = 5;
  Label->MarginY = 3;
  View->SetFitBoth(true);
  Label->SetText(u"two \x1B[;44;mwords");
  // The escape adds no width. The height is one line of 22, twice the margin of 3, and 4 more: 32.
  EXPECT_EQ(View->GetBounds(), (Gfx::IntRect{0, 0, Width + 10, LineHeight + 10}));
  EXPECT_EQ(Label->GetLayout().GetLines().size(), 1u);

  View->SetFitBoth(false);
  View->SetFitHeight(true);
  View->SetWidth(Width - 1);
  Label->SetText(u"two words");
  EXPECT_EQ(View->GetHeight(), 2 * LineHeight + 10);
  // Empty text still takes the height of one line.
  Label->SetText(u"");
  EXPECT_EQ(View->GetHeight(), LineHeight + 10);

  CTooltip* Tooltip = CRootElement::GetInstance().GetTooltip();
  Tooltip->GetView()->SetWidth(140);
  Tooltip->SetText(u"one\ntwo");
  // The tooltip keeps its width of 140. Its lines are 16 high, so two of them come to 32 + 4 + 6 =
  // 42.
  EXPECT_EQ(Tooltip->GetView()->GetBounds(), (Gfx::IntRect{0, 0, 140, 2 * 16 + 4 + 6}));
}

TEST_F(Text, TextIsInItsParentsColourUntilGivenOne) {
  CView* Parent = CView::Create(Content());
  Parent->SetForegroundColour(Theme::Accent);
  EXPECT_EQ(Create<CTextElement>(Parent)->GetView()->GetForegroundColour(), Theme::Accent);
}

TEST_F(Text, AlignmentIgnoresTheMarginsAndGlowSurroundsTheText) {
  Label->MarginX = 30;
  Label->HorizontalAlignment = Label->VerticalAlignment = Alignment::End;
  Label->SetText(u"HH HH");
  EXPECT_NEAR(Ink().Right, 400, 2);
  EXPECT_NEAR(Ink().Top, 300 - 17, 2);
  Label->HorizontalAlignment = Label->VerticalAlignment = Alignment::Centre;
  // Only the alignment members were assigned since the last drawing, so a new one is asked for
  // before the ink is read.
  View->RequestRender();
  const Gfx::IntRect Plain = Ink();
  // Left plus right is twice the centre, hence 400 for a centre at 200.
  EXPECT_NEAR(Plain.Left + Plain.Right, 400, 2);
  EXPECT_NEAR(Plain.Top + Plain.Bottom, 300, 2);
  View->SetPaintGlow(true);
  EXPECT_TRUE(Ink().Contains(Plain) && Ink().Right >= Plain.Right + 2);
}

TEST_F(Text, CaretAndHitTestsAgreeOnPositions) {
  const int Letter = WidthOf(u"0");
  Label->VerticalAlignment = Alignment::Start;
  Lines(u"000\n00\n", 400);
  const CTextLayout& Layout = Label->GetLayout();
  // The second line starts at index 4, after three digits and a line feed. Left of a digit's
  // middle the nearest position is before it, from the middle on after it, and far to the right it
  // is 6, before the line feed.
  EXPECT_EQ(Layout.NearestIndexAtX(1, Letter / 2 - 1), 4u);
  EXPECT_EQ(Layout.NearestIndexAtX(1, (Letter + 1) / 2), 5u);
  EXPECT_EQ(Layout.NearestIndexAtX(1, 400), 6u);
  EXPECT_EQ(Layout.IndexAtX(CTextLayout::Side::Before, 0, Letter + 1), 1u);
  EXPECT_EQ(Layout.IndexAtX(CTextLayout::Side::After, 0, Letter + 1), 2u);
  EXPECT_THAT((std::array{Layout.LineOfIndex(3), Layout.LineOfIndex(4), Layout.LineOfIndex(7)}), ElementsAre(0, 1, 2));

  Label->CaretShown = true;
  Label->CaretIndex = 3;
  const int Spaces = WidthOf(u" ");
  Label->SetText(u" \n  ");
  // The text is only spaces, so the caret is the only ink. Index 3 lies after the first space of
  // the second line.
  EXPECT_EQ(Ink().Left, Spaces);
  EXPECT_NEAR(Ink().Bottom, Layout.GetLines()[1].Baseline, 1);
  // CaretIndex is still 3, past the end of the empty text, and the caret is drawn all the same.
  Label->SetText(u"");
  EXPECT_NEAR(Ink().Height(), Theme::CaretHeight, 1);
}

TEST_F(Text, DamagedFontsAreSkippedAndWithoutAnyTheBuiltInOneDraws) {
  const auto Heading = FindTypeface(HeadingFontGuid);
  EXPECT_NE(Heading, FindTypeface(std::nullopt));
  EXPECT_EQ(FindTypeface(EFI_GUID{}), FindTypeface(TextFontGuid));

  // One font file is cut short and another removed, so loading again leaves a single entry in the
  // table.
  Volume().Files[TextFontGuid].front().Data.resize(100);
  Volume().Files.erase(FigureFontGuid);
  LoadSetupFonts();
  EXPECT_EQ(gFontTable.size(), 1u);
  FreeSetupFonts();
  Label->SetText(u"Text");
  EXPECT_FALSE(Ink().IsEmpty());
}

TEST_F(Text, TranscriptTracesWhatCanBeSeenButNoSecret) {
  auto* Password = Create<CTextElement>(Content());
  Password->Secret = true;
  Password->GetView()->SetSize(100, 30);
  Password->SetText(u"hunter2");
  Label->SetText(u"Two\n\x1B[;44;mlines");
  // The label has to be traced as visible before the black view covers it, or there would be no
  // line for its disappearance.
  Settle();
  AddView(Content(), 0, 0, 400, 300, Gfx::Black);
  Settle();
  EXPECT_THAT(Log().Lines, ElementsAre("screen: + 0,0,400,300 Two lines", "screen: end",
                                       "screen: - 0,0,400,300 Two lines", "screen: end"));
}

// One line too wide for its view, three lines in a view of two, and a caption wider than its button.
TEST_F(Text, TranscriptTellsOfEachTextThatItsBoxCuts) {
  const auto AddText = [this](int Y, int Width, int Height, std::u16string_view Words) {
    auto* Added = Create<CTextElement>(Content());
    Added->GetView()->SetPosition(0, Y);
    Added->GetView()->SetSize(Width, Height);
    Added->GetView()->SetForegroundColour(Gfx::White);
    Added->SetText(Words);
    return Added;
  };
  AddText(0, 400, LineHeight, u"Fits");
  // MultiLine is cleared after the text is set but before anything is drawn. The line then cannot
  // wrap and is cut at 40 pixels.
  AddText(30, 40, LineHeight, u"Too wide by far")->MultiLine = false;
  // This box ends at 60 + 44 = 104, above the button at 120, so no box covers another.
  AddText(60, 60, 2 * LineHeight, u"one two three four five");
  auto* Button = Create<CButton>(Content());
  Button->GetView()->SetPosition(0, 120);
  Button->GetView()->SetSize(50, 30);
  Button->SetText(u"A long caption");
  Settle();
  std::vector<std::string> Cut;
  for (const std::string& Line : Log().Lines) {
    if (Line.starts_with("screen: cut ")) Cut.push_back(Line);
  }
  EXPECT_THAT(Cut, testing::UnorderedElementsAre(testing::EndsWith(" Too wide by far"),
                                                 testing::EndsWith(" one two three four five"),
                                                 testing::EndsWith(" A long caption")));
}

TEST_F(Text, TranscriptSaysOnceThatAPageMovesAndTracesItWhereItComesToRest) {
  auto* Page = Create<CPageContainer>(Content());
  Page->GetView()->SetSize(400, 300);
  auto* Title = Create<CTextElement>(Page->GetView());
  Title->GetView()->SetSize(100, 30);
  Title->SetText(u"Title");
  Settle();
  // Drops the title's first trace, so that only what the transition writes is compared.
  Log().Lines.clear();

  Page->StartTransition(PageTransition::SlideIn);
  Settle(200ms);
  EXPECT_THAT(Log().Lines, ElementsAre("screen: moving"));
  // The title comes to rest where it was traced before, so only the end of the pass is added.
  Settle(1s);
  EXPECT_THAT(Log().Lines, ElementsAre("screen: moving", "screen: end"));
}

}  // namespace
