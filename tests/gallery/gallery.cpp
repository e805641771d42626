/*
 * Builds a book of sample sheets that show the toolkit's controls, and turns its sheets by tab or
 * function key. The Book constructor makes the page, the tab strip and the sheets, and hands each
 * sheet to one Fill function, which adds its samples through the shared Pages. Events come back
 * through Pages to OnEvent, which passes the chosen index to Show. That index is common to tabs,
 * sheets, names and Fill functions, and mShown holds the current one. Reachability for the focus
 * is read from mShown, so it has to change before the focus chain is rebuilt.
 */
#include "tests/gallery/gallery.h"

#include <algorithm>

#include "gui/toolkit/charts/fan_curve.h"
#include "gui/toolkit/charts/fan_curve_chart.h"
#include "gui/toolkit/charts/graph.h"
#include "gui/toolkit/containers/grid_containers.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/row_container.h"
#include "gui/toolkit/containers/sliding_panel.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/choices/drop_down_list.h"
#include "gui/toolkit/controls/choices/pickers.h"
#include "gui/toolkit/controls/choices/toggle_switch.h"
#include "gui/toolkit/controls/gauges/busy_indicator.h"
#include "gui/toolkit/controls/gauges/clock.h"
#include "gui/toolkit/controls/gauges/progress_bar.h"
#include "gui/toolkit/controls/gauges/scale.h"
#include "gui/toolkit/controls/line_element.h"
#include "gui/toolkit/controls/pictures/fade_image_button.h"
#include "gui/toolkit/controls/pictures/image_button.h"
#include "gui/toolkit/controls/removable_item.h"
#include "gui/toolkit/controls/separator.h"
#include "gui/toolkit/controls/text/edit_box.h"
#include "gui/toolkit/controls/text/multi_line_edit.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/values/value_converter.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/devices/console.h"
#include "resources/image_ids.h"

namespace Gallery {
namespace {

using namespace Prop;

constexpr int32_t TabHeight = 56;
constexpr int32_t Margin = 32;
// A fixed moment, so the date and time pickers start with the same values on each run.
constexpr EFI_TIME SampleTime{.Year = 2024, .Month = 1, .Day = 31, .Hour = 7, .Minute = 30, .Second = 9};

Style Small() { return {FontSize(14)}; }
Style Centred() { return Small() + Style{AlignX(Alignment::Centre), AlignY(Alignment::Centre)}; }
Style Framed() { return Centred() + Style{PaintOutline(), PaintFill()}; }
Style Panel() { return {Background(Theme::Panel)}; }
// An edit box keeps its text at the top unless told otherwise.
Style Typed() { return Small() + Style{FieldAlignY(Alignment::Centre)}; }

// Focus wins over hover: with both, the text stays in the accent colour on the focus fill, and the
// hover fill appears for hover alone.
Style Lit() {
  return {FocusTextColour(Theme::Accent),    HoverFocusTextColour(Theme::Accent),    HoverTextColour(Theme::Text),
          FocusBackground(Theme::FocusFill), HoverFocusBackground(Theme::FocusFill), HoverBackground(Theme::HoverFill)};
}

void AddHeading(Owner& Pages, CControl* Sheet, int32_t X, int32_t Y, std::u16string Text) {
  Pages.Add<CLabel>(Sheet, At(X, Y, 152, 20) + Style{FontSize(12), TextColour(Theme::SecondaryText)},
                    Caption(std::move(Text)));
}

// One row for each control, one column for each look.
class LookTable {
 public:
  LookTable(Owner& Pages, CControl* Sheet) : mPages(Pages), mSheet(Sheet) {
    // The names are indexed by the value of Look, so their order must follow its enumerators, and
    // a new look needs a name here.
    constexpr std::u16string_view Names[] = {u"Normal", u"Focus", u"Disabled", u"Hover", u"Hover and focus"};
    for (const Look Which : AllLooks)
      AddHeading(Pages, Sheet, ColumnOf(Which), 20, std::u16string(Names[static_cast<size_t>(Which)]));
  }

  // Adds the same control once for each look, all in one row, and puts each copy into its look by
  // hand. mY then moves down, so rows appear in the order of the calls.
  template <typename T>
  void AddRow(std::u16string Name, int32_t Width, int32_t Height, const Style& Properties, Binding Bound,
              std::function<void(T*)> Prepare = {}) {
    // The heading is placed near the row's middle: for the first row, 48 + 24 - 8 = 64.
    AddHeading(mPages, mSheet, Margin, mY + RowHeight / 2 - 8, std::move(Name));
    // Bound is this function's own copy, so the caller's binding is untouched. The samples are
    // there to be looked at, and their looks are forced below.
    Bound.Interactive = false;
    for (const Look Which : AllLooks) {
      T* Control =
          mPages.Add<T>(mSheet, At(ColumnOf(Which), mY + (RowHeight - Height) / 2, Width, Height) + Properties, Bound);
      // Prepare runs on each of the copies, before the state and the looks are applied to it.
      if (Prepare) Prepare(Control);
      Control->SetState(Which == Look::Disabled ? ITEM_STATE_GRAYED : ITEM_STATE_NORMAL);
      // The view is told directly that it has the focus, without going through the application, so
      // several samples can look focused at the same time.
      if (Which == Look::Focus || Which == Look::HoverFocus) Control->GetView()->GainFocus();
      if (Which == Look::Hover || Which == Look::HoverFocus) Control->GetView()->OnPointerEnter({});
    }
    mY += RowHeight;
  }

 private:
  static constexpr int32_t RowHeight = 48;
  // Columns are 168 apart, which leaves 16 between samples of the greatest width used, 152. The
  // first starts at 168, and the fifth at 168 + 168 * 4 = 840, so it ends at 992.
  static int32_t ColumnOf(Look Which) { return 168 + 168 * static_cast<int32_t>(Which); }

  Owner& mPages;
  CControl* const mSheet;
  // The top of the next row. It starts below the column headings, which take up 20 to 40.
  int32_t mY = 48;
};

void FillLooks(Owner& Pages, CControl* Sheet) {
  const Style Indented = Small() + Lit() + Style{InsetX(8), AlignY(Alignment::Centre)};
  const Style Icons = {IconPlace(IconPlacement::BeforeText),
                       IconSize(16),
                       Icon(Img::DropDownArrow),
                       FocusIcon(Img::DropDownArrowActive),
                       HoverIcon(Img::DropDownArrow),
                       HoverFocusIcon(Img::DropDownArrowActive),
                       DisabledIcon(Img::DropDownArrowDisabled)};
  const Style Pictures = {Image(Img::ToggleOff), FocusImage(Img::ToggleOffFocus), HoverImage(Img::ToggleOn),
                          HoverFocusImage(Img::ToggleOnHover)};
  // The 0 chooses the first option, so in the coloured row it is the coloured text that is chosen.
  const auto Options = [](std::vector<std::u16string> Texts) {
    return Binding{VALUE_OPTION, 0, OPTION_LIST{std::move(Texts)}};
  };

  LookTable Table(Pages, Sheet);
  Table.AddRow<CLabel>(u"Label", 152, 32, Indented, Caption(u"Fast Boot"));
  Table.AddRow<CButton>(u"Button", 152, 36, Framed(), Caption(u"Save"));
  Table.AddRow<CButton>(u"Button with icon", 152, 32, Indented + Icons, Caption(u"Details"));
  Table.AddRow<CDropDownList>(u"Drop-down", 152, 36, Small(), Choice(4, 1));
  Table.AddRow<CDropDownList>(u"Coloured option", 152, 36, Small(),
                              Options({u"[:C,06,FFFFF100,22FFF100]1.45 V", u"Auto"}));
  Table.AddRow<CDropDownList>(u"Locked", 152, 36, Small(), Options({u"Off", u"On", u"[:L,06,RED__]Frozen"}));
  Table.AddRow<CEditBox>(u"Edit box", 152, 36, Typed(), Number(VALUE_U16, 3200, {800, 6400, 100}));
  Table.AddRow<CEditBox>(u"Password", 152, 36, Typed(), {VALUE_PASSWORD, u"secret", LENGTH_RANGE{0, 20}});
  Table.AddRow<CToggleSwitch>(u"Toggle, on", 120, 28, {}, Switch(true));
  Table.AddRow<CToggleSwitch>(u"Toggle, off", 120, 28, {LabelMode(ToggleLabels::PwmDc)}, Switch(false));
  Table.AddRow<CImageButton>(u"Image button", 120, 28, Pictures, {});
  Table.AddRow<CImageButton>(u"Selected", 120, 28, Pictures, {}, [](CImageButton* Button) { Button->Selected = true; });
  Table.AddRow<CRemovableItem>(
      u"Removable item", 152, 32,
      Small() + Lit() +
          Style{TextX(8), AlignY(Alignment::Centre), DeleteImage(Img::ItemDelete), HoverDeleteImage(Img::ItemDelete)},
      Caption(u"Favourite"));
}

// The kind of field follows from the index, so the kinds take turns: question 5 gives 5 % 4 = 1,
// an edit box. Left margin and row width, 16 + 624, add up to the 640 of the list that holds the
// rows.
void AddQuestion(Owner& Pages, CControl* List, int32_t Index) {
  auto* Row = Pages.Add<CRowContainer>(List, {Width(624), FitHeight(), LeftMargin(16), TopMargin(4),
                                              FocusBackground(Theme::FocusFill), HoverBackground(Theme::Fill)});
  Pages.Add<CLabel>(Row, Small() + Style{Width(384), FitHeight(), MinHeight(36), AlignY(Alignment::Centre)},
                    Caption(u"Question " + FormatDecimal(Index)));
  const Style Field = Small() + Style{Width(208), Height(36)};
  const Style TypedField = Field + Typed();
  switch (Index % 4) {
    case 0: Pages.Add<CDropDownList>(Row, Field, Choice(15)); break;
    case 1: Pages.Add<CEditBox>(Row, TypedField, Number(VALUE_U8, 50, {10, 255, 4})); break;
    case 2: Pages.Add<CToggleSwitch>(Row, {Width(128), Height(36), InsetX(4), InsetY(4)}, Switch(true)); break;
    default:
      // The limits are passed as unsigned 64-bit numbers, so the negative one needs a cast. It
      // wraps to 2^64 - 30, whose low 16 bits still read as -30 in a signed 16-bit value.
      Pages.Add<CEditBox>(Row, TypedField + Style{AutoCommit()},
                          Number(VALUE_I16, -12, {uint64_t(-30), 30, 1, DisplayBase::SignedDecimal}));
  }
}

void FillValues(Owner& Pages, CControl* Sheet) {
  AddHeading(Pages, Sheet, Margin, 20, u"Vertical list of rows");
  auto* List = Pages.Add<CVerticalListContainer>(Sheet, At(Margin, 48, 640, 632) + Panel());
  // Each label is at least 36 high, so sixty rows need 2160 or more. The list is 632 high and has
  // to scroll.
  for (int32_t Index = 0; Index < 60; ++Index) AddQuestion(Pages, List, Index);

  AddHeading(Pages, Sheet, 704, 20, u"List box");
  Pages.Add<CListBox>(Sheet, At(704, 48, 288, 0) + Small() + Panel(), Choice(15, 2));
  AddHeading(Pages, Sheet, 704, 300, u"Date picker");
  Pages.Add<CDatePicker>(Sheet, At(704, 328, 288, 0) + Small(), {VALUE_DATE, SampleTime, {}, true});
  AddHeading(Pages, Sheet, 704, 468, u"Time picker");
  Pages.Add<CTimePicker>(Sheet, At(704, 496, 288, 0) + Small(), {VALUE_TIME, SampleTime, {}, true});
}

// Adds three nodes and, while Depth lasts, three more under each of them. A Depth of 2 gives 3 + 9
// + 27 = 39 nodes, and each level extends the name of its parent, as in "Node 1.2.3".
void AddTree(Owner& Pages, CControl* Parent, const std::u16string& Prefix, int Depth) {
  for (int Index = 1; Index <= 3; ++Index) {
    const std::u16string Name = Prefix + FormatDecimal(Index);
    auto* Node = Pages.Add<CTreeNodeContainer>(
        Parent,
        Small() + Style{Width(224), FitHeight(), Expandable(Depth > 0), CollapsedImage(Img::TreeCollapsed),
                        ExpandedImage(Img::TreeExpanded), ActionImage(Img::TreeAdd), HoverActionImage(Img::TreeAdd)},
        Pressable(Name));
    if (Depth > 0) AddTree(Pages, Node, Name + u'.', Depth - 1);
    // The first node of each level is opened after its children were added. At the start the tree
    // thus shows nine nodes: the top three, those under 1 and those under 1.1.
    if (Index == 1) Node->Expand();
  }
}

void FillContainers(Owner& Pages, CControl* Sheet) {
  AddHeading(Pages, Sheet, Margin, 20, u"Scrolled grid");
  auto* Column =
      Pages.Add<CScrollGridContainer>(Sheet, At(Margin, 48, 208, 384) + Panel() + Style{StartMargin(8), Spacing(4)});
  ItemOrder Ids;
  // Twelve buttons of 36 with gaps of 4 take 432 + 44 = 476, more than the container's 384, so
  // there is something to scroll.
  for (uint16_t Id = 1; Id <= 12; ++Id) {
    Pages.Add<CButton>(Column, At(8, 0, 192, 36) + Framed(), Pressable(u"Device " + FormatDecimal(Id)));
    Ids.push_back(Id);
  }
  // The grid's value is a list of ids. These run from 1 to 12, in the order in which the buttons
  // were added.
  Column->SetValue(Ids);

  AddHeading(Pages, Sheet, 272, 20, u"Tree");
  AddTree(Pages, Pages.Add<CVerticalListContainer>(Sheet, At(272, 48, 240, 384) + Panel()), u"Node ", 2);

  AddHeading(Pages, Sheet, 544, 20, u"Multi-line edit");
  Pages.Add<CMultiLineEdit>(
      Sheet, At(544, 48, 240, 384) + Small() + Panel() + Style{InsetY(8), FocusBackground(Theme::Band)},
      {VALUE_TEXT, u"A note that is long enough to wrap at the edge.\nSecond paragraph.", LENGTH_RANGE{0, 200}, true});

  AddHeading(Pages, Sheet, Margin, 452, u"Grid");
  auto* Grid = Pages.Add<CGridContainer>(
      Sheet, At(Margin, 480, 480, 200) + Panel() + Style{LeftMargin(8), TopMargin(8), HGap(8), VGap(8)});
  // Four tiles fit across, as 8 + 4 * 110 + 3 * 8 = 472 of 480, so seven tiles make a full row and
  // a partial one. Two rows end at 8 + 2 * 88 + 8 = 192 of 200.
  for (int Index = 1; Index <= 7; ++Index) {
    Pages.Add<CButton>(Grid, At(0, 0, 110, 88) + Framed(), Pressable(u"Tile " + FormatDecimal(Index)));
  }

  AddHeading(Pages, Sheet, 544, 452, u"Row buttons");
  auto* Rows = Pages.Add<CVerticalListContainer>(Sheet, At(544, 480, 240, 200) + Panel());
  for (const auto* Name : {u"System disk", u"USB drive", u"Network"}) {
    Pages.Add<CListRowButton>(Rows, Small() + Lit() + Style{FitHeight(), InsetX(8), InsetY(4)}, Pressable(Name));
  }

  AddHeading(Pages, Sheet, 816, 20, u"Sliding panel");
  auto* Drawer = Pages.Add<CSlidingPanel>(Sheet, At(816, 48, 176, 632) + Panel() + Style{StartMargin(8), Spacing(8)});
  for (const auto* Name : {u"Language", u"Lighting", u"Search"}) {
    Pages.Add<CButton>(Drawer, At(8, 0, 160, 36) + Framed(), Pressable(Name))->SetInteractive(false);
  }
}

void AddFanChart(Owner& Pages, CControl* Sheet) {
  constexpr FAN_CURVE Curve{{0, 99, 198, 347, 480}, {220, 197, 148, 49, 0}};
  // The style keeps a pointer to the profile, which must therefore outlive this function; hence
  // static.
  static constexpr FAN_PROFILE Profile{.Mode = FanMode::Manual, .Manual = Curve};
  // The extra 10 in width and height is the margin of 5 on both sides.
  auto* Chart =
      Pages.Add<CFanCurveChart>(Sheet, At(Margin, 424, FanChart::Width + 10, FanChart::Height + 10) + Panel() +
                                           Style{FanProfile(&Profile), ChartMarginX(5), ChartMarginY(5)});
  // One dot for each point of the curve. They are all created at 0, 0 and must exist before
  // SetPoints gives the chart its points.
  for (size_t Index = 0; Index < FAN_CURVE::PointCount; ++Index) {
    Pages.Add<CImageItem>(Chart, At(0, 0, 10, 10) + Style{Background(Theme::Text)});
  }
  Chart->SetPoints(Curve);
  Chart->SetMode(FanMode::Manual);
}

void AddLines(Owner& Pages, CControl* Sheet) {
  int32_t Y = 432;
  Pages.Add<CSeparator>(Sheet, At(568, Y - 8, 424, 8) + Style{TextColour(Theme::Border)});
  for (const LineStyle Kind : {LineStyle::Hairline, LineStyle::Band, LineStyle::GlowFromRight, LineStyle::GlowFromLeft,
                               LineStyle::GlowFromMiddle}) {
    // These lines are created directly on the sheet's content view and not through Pages, so
    // place, size and colour are set by hand instead of by a style.
    auto* Line = Create<CLineElement>(Sheet->GetContentView());
    Line->Style = Kind;
    // Y grows before it is used, so the first line lies at 448 and the fifth at 512.
    Line->GetView()->SetPosition(568, Y += 16);
    Line->GetView()->SetSize(424, 2);
    Line->GetView()->SetForegroundColour(Theme::Accent);
  }
}

void FillGauges(Owner& Pages, CControl* Sheet) {
  AddHeading(Pages, Sheet, Margin, 20, u"Clock and fans");
  Pages.Add<CClock>(Sheet, At(Margin, 64, 172, 48), {.Interactive = true});
  for (const auto& [X, Speed] : {std::pair(232, SpinSpeed::ShortCycle), std::pair(288, SpinSpeed::LongCycle)}) {
    auto* Fan = Pages.Add<CBusyIndicator>(Sheet, At(X, 64, 48, 48));
    Fan->SetSpeed(Speed);
    Fan->SetRunning(true);
  }
  // This one is never set running and shows a fixed picture beside the two that turn.
  Pages.Add<CBusyIndicator>(Sheet, At(344, 64, 48, 48))->FixedImageId = Img::FanStill;

  AddHeading(Pages, Sheet, Margin, 140, u"Progress");
  for (const uint32_t Percent : {0, 50, 100}) {
    // The percentage also sets the place: 0, 50 and 100 give offsets of 0, 24 and 48, so the bars
    // lie at 168, 192 and 216.
    Pages.Add<CProgressBar>(Sheet, At(Margin, 168 + Percent * 24 / 50, 402, 10), {VALUE_U32, Percent});
  }

  AddHeading(Pages, Sheet, Margin, 252, u"Pictures");
  Pages.Add<CImageItem>(Sheet, At(Margin, 280, 96, 96) + Style{Image(Img::DialFace)});
  Pages.Add<CLabeledImage>(Sheet, At(160, 280, 96, 96) + Small() + Style{Image(Img::DialFace)},
                           {VALUE_OPTION_ITEM, u"DIMM A1"});
  Pages.Add<CFadeImageButton>(Sheet, At(288, 304, 48, 48) + Style{Image(Img::FanStill)})
      ->SetCallback([](void* Sender, ControlEvent&) {
        // The sender is cast back to CControl first and only then to the button. A direct cast
        // from void* would give a wrong address if the CControl part did not lie at the start of
        // the object.
        auto* Button = static_cast<CFadeImageButton*>(static_cast<CControl*>(Sender));
        // The current picture has to be saved as the back image before the new one is set;
        // afterwards it would be lost, and the fade would have nothing to start from.
        Button->SetBackImage(Button->Image.Normal);
        Button->SetImageId(Button->Image.Normal.Id == Img::FanStill ? Img::FanFast : Img::FanStill);
        Button->StartFade();
      });

  AddHeading(Pages, Sheet, 568, 20, u"Dials");
  Pages.Add<CScale>(Sheet, At(568, 48, 200, 200) + Style{StartAngle(90), EndAngle(360)}, {VALUE_U16, 450});
  Pages.Add<CScale>(Sheet, At(792, 48, 200, 200) + Style{StartAngle(0), EndAngle(360)}, {VALUE_U16, 60});

  AddHeading(Pages, Sheet, 568, 252, u"Graph");
  // Static for the same reason as the fan profile: the style holds only its address.
  static constexpr GRAPH_DESCRIPTION History{.LargestSample = 100};
  auto* Graph = Pages.Add<CGraph>(Sheet, At(568, 280, 424, 96) + Panel() + Style{GraphDescription(&History)});
  // A zigzag with a period of 106 samples: sample 0 gives 30 + 53 = 83, sample 53 gives 30. The
  // values stay below the largest sample of 100, and 424 samples make four whole periods, one
  // sample for each unit of the graph's width.
  for (int Sample = 0; Sample < 424; ++Sample) Graph->AppendSample(30 + std::abs(Sample % 106 - 53));

  AddHeading(Pages, Sheet, Margin, 396, u"Fan curve");
  AddFanChart(Pages, Sheet);
  AddHeading(Pages, Sheet, 568, 396, u"Lines");
  AddLines(Pages, Sheet);
}

}  // namespace

Book::Book() {
  const Style Screen = At(0, 0, Theme::DesignWidth, Theme::DesignHeight);
  auto* Root =
      Pages.Add<CPageContainer>(CRootElement::GetInstance().GetView(), Screen + Style{Background(Theme::Background)});
  auto* Frame = Pages.Add<CVorlanSetupPageContainer>(Root, Screen);
  auto* Tabs = Pages.Add<CHorizontalListContainer>(
      Frame, At(0, 0, Theme::DesignWidth, TabHeight) +
                 Style{Background(Theme::Band), StartMargin(Margin), ActivateOnArrival(), ChainEnabled()});
  for (size_t Index = 0; Index < mTabs.size(); ++Index) {
    mTabs[Index] =
        Pages.Add<CButton>(Tabs, At(0, 0, 136, TabHeight) + Centred() + Lit() + Style{CurrentTextColour(Theme::Accent)},
                           Pressable(std::u16string(SheetNames[Index])));
  }

  // Must hold one function for each sheet, in the order of SheetNames. With fewer, the loop below
  // would read past its end.
  constexpr void (*Fill[])(Owner&, CControl*) = {FillLooks, FillValues, FillContainers, FillGauges};
  for (size_t Index = 0; Index < mSheets.size(); ++Index) {
    mSheets[Index] =
        Pages.Add<CPageContainer>(Frame, At(0, TabHeight, Theme::DesignWidth, Theme::DesignHeight - TabHeight));
    Fill[Index](Pages, mSheets[Index]);
    // All sheets are filled now and only one is visible, so turning to another needs no building.
    mSheets[Index]->GetView()->SetVisible(Index == mShown);
  }

  // The lambda reads mShown each time it is called, so the answer follows the sheet on show. It
  // also holds this, so the book must stay at its address while Pages can call it.
  Pages.IsReachable = [this, Tabs](const CView* View) {
    return View->IsInside(Tabs->GetView()) || View->IsInside(mSheets[mShown]->GetView());
  };
  Pages.OnEvent = [this](CControl* Sender, ControlEvent& Event) { OnEvent(Sender, Event); };
  // Comes last, when the controls exist and IsReachable can tell which of them count.
  Pages.RebuildFocusChain();
}

void Book::OnEvent(CControl* Sender, ControlEvent& Event) {
  // For a sender that is not a tab, find returns the end, so Tab equals the number of tabs and
  // fails the test below.
  const size_t Tab = std::ranges::find(mTabs, Sender) - mTabs.begin();
  if (Event.Code == CONTROL_EVENT_ACTIVATE && Tab < mTabs.size()) Show(Tab);
  // F1 gives 0, F2 gives 1. A scan code below SCAN_F1 wraps to a huge unsigned number, so the
  // single comparison below rejects it along with keys beyond the last tab.
  const size_t Function = CApplication::GetInstance().GetLastKey().ScanCode - SCAN_F1;
  if (Event.Code == CONTROL_EVENT_KEY && Function < mTabs.size()) {
    Show(Function);
    Event.Handled = true;
  }
}

void Book::Show(size_t Index) {
  // Without this, choosing the current tab again would start a fade out and a slide in on the same
  // sheet.
  if (Index == mShown) return;
  // Needs the old value of mShown, which the next statement overwrites.
  mSheets[mShown]->StartTransition(PageTransition::FadeOut);
  mSheets[mShown = Index]->StartTransition(PageTransition::SlideIn);
  // Has to follow the change of mShown, or the chain would still be made from the controls of the
  // sheet that is leaving.
  Pages.RebuildFocusChain(mTabs[Index]);
  // The focus moves off the tab into the new sheet, and the search for a control that can take it
  // starts at the sheet's first child.
  CApplication::GetInstance().SetFocus(CView::FindFocusableForward(mSheets[Index]->GetView()->GetFirstChild()));
}

}  // namespace Gallery
