// Every style property that a control reads, and what it means.
#pragma once

#include "gui/toolkit/values/property_list.h"
#include "gui/toolkit/views/events.h"

struct FAN_PROFILE;
struct GRAPH_DESCRIPTION;
struct TextColumns;

// Whether a page container wraps the focus at its ends, and which navigation keys it keeps.
enum class NAV_MODE : uint8_t {
  Wrap = 0,              // All arrows move among the children and wrap.
  List = 1,              // All arrows move among the children; at the ends they go to the parent.
  Row = 2,               // Left and Right go to the parent at the ends; Tab cycles; Up and Down do nothing.
  WrapPassDown = 3,      // Left and Right wrap; Down goes to the parent; Up does nothing.
  WrapPassUp = 4,        // Left and Right wrap; Up goes to the parent; Down does nothing.
  WrapPassVertical = 5,  // Left and Right wrap; Up and Down go to the parent.
  Closed = 6,            // Left and Right stop at the ends; Up and Down do nothing.
  PassAll = 7,           // Every event goes to the parent.
};

enum class ROW_MODE : uint8_t {
  PassArrows = 0,    // Left, Right and Tab go to the parent.
  CycleWithTab = 1,  // Left, Right and Tab cycle through the row.
  Cycle = 2,         // Left and Right cycle through the row.
  BottomRight = 3,   // As Cycle, with the children packed into the bottom right corner.
};

enum class IconPlacement : uint8_t { None, BeforeText, AfterText, AboveText };
enum class ToggleLabels : uint8_t { None, OnOff, PwmDc };

namespace Prop {

using Flag = PropertyKey<bool>;
using Number = PropertyKey<int32_t>;
using Colour = PropertyKey<uint32_t>;  // ARGB. Zero keeps the previous look's colour; Theme::Transparent removes it.
using Picture = PropertyKey<ImageRef>;
inline constexpr ScaleAxis Across = ScaleAxis::Horizontal;
inline constexpr ScaleAxis Down = ScaleAxis::Vertical;

// Geometry, for every control.
inline constexpr Number X{301, Across};
inline constexpr Number Y{302, Down};
inline constexpr Number Width{303, Across};
inline constexpr Number Height{304, Down};
inline constexpr Number InsetX{322, Across};  // From the view's edge to its content.
inline constexpr Number InsetY{323, Down};
inline constexpr Flag FitHeight{330};
inline constexpr Flag FitWidth{331};
inline constexpr Flag FitBoth{332};
inline constexpr PropertyKey<uint8_t> Alpha{329};

// Input, for every control.
inline constexpr Flag Interactive{335};
inline constexpr Flag ChainEnabled{366};     // The container marks the item that last had the focus as current.
inline constexpr Flag KeysToNextEntry{409};  // Keys go to the next entry of the focus chain.

// Text.
inline constexpr PropertyKey<EFI_GUID> Font{309};
inline constexpr Number FontSize{310, Down};
inline constexpr PropertyKey<Alignment> AlignX{312};
inline constexpr PropertyKey<Alignment> AlignY{328};  // Also of drop-downs, which have no AlignX.
// The same key as AlignX: edit fields have no horizontal alignment, and place their text vertically by it.
inline constexpr PropertyKey<Alignment> FieldAlignY{312};
inline constexpr Number TextX{333, Across};
inline constexpr Number TextRightInset{334, Across};
inline constexpr Number MinHeight{402, Across};  // Of a label that shows text.
// Of labels, buttons and the rows of list boxes: the text is a line of fields, set apart by runs of spaces.
inline constexpr PropertyKey<const TextColumns*> Columns{410};

// Colours of the five looks.
inline constexpr Colour TextColour{305};
inline constexpr Colour FocusTextColour{314};
inline constexpr Colour DisabledTextColour{315};
inline constexpr Colour HoverTextColour{316};
inline constexpr Colour HoverFocusTextColour{317};
inline constexpr Colour CurrentTextColour{1024};
inline constexpr Colour Background{306};
inline constexpr Colour FocusBackground{336};
inline constexpr Colour HoverBackground{337};
inline constexpr Colour HoverFocusBackground{338};
inline constexpr Colour DisabledBackground{339};

// The frame, three pixels inside the view.
inline constexpr Flag PaintFill{393};
inline constexpr Flag PaintOutline{394};
inline constexpr Flag PaintGlow{395};
inline constexpr Colour Outline{1000};
inline constexpr Colour FocusOutline{1001};
inline constexpr Colour DisabledOutline{1002};
inline constexpr Colour HoverOutline{1003};
inline constexpr Colour HoverFocusOutline{1004};
inline constexpr Colour Fill{1005};
inline constexpr Colour FocusFill{1006};
inline constexpr Colour DisabledFill{1007};
inline constexpr Colour HoverFill{1008};
inline constexpr Colour HoverFocusFill{1009};

// Pictures of the looks. A drop-down gives them to its arrow.
inline constexpr Picture Image{372};
inline constexpr Picture FocusImage{373};
inline constexpr Picture HoverImage{375};
inline constexpr Picture HoverFocusImage{376};
inline constexpr Picture Icon{382};
inline constexpr Picture FocusIcon{383};
inline constexpr Picture HoverIcon{384};
inline constexpr Picture HoverFocusIcon{385};
inline constexpr Picture DisabledIcon{386};

// Layouts of containers, in design pixels: each container scales them along the axis that it uses them on.
inline constexpr PropertyKey<Orientation> Direction{340};
inline constexpr Number ExtraBreadth{341};  // Added to a scrolled grid's viewport, across its direction.
inline constexpr Number LeftMargin{342};
inline constexpr Number TopMargin{343};
inline constexpr Number HGap{344};
inline constexpr Number VGap{345};
inline constexpr Number StartMargin{346};
inline constexpr Number Spacing{347};

// Containers.
inline constexpr PropertyKey<NAV_MODE> NavigationMode{353};
inline constexpr PropertyKey<uint8_t> TimerTicks{354};  // Tenths of a second.
inline constexpr Flag ClipChildren{405};
inline constexpr PropertyKey<ROW_MODE> RowMode{407};
inline constexpr Flag ActivateOnArrival{388};  // A horizontal list presses the item that Left or Right reaches.
inline constexpr Flag NoWrap{400};

// Buttons and removable items.
inline constexpr Flag FitToText{349};  // The width follows the text, which may be up to TextWidth wide.
inline constexpr Number IconSize{350, Across};
inline constexpr Number TextWidth{351, Across};
inline constexpr PropertyKey<IconPlacement> IconPlace{352};
inline constexpr Flag ActivateOnFocus{392};
inline constexpr Colour TextBackground{396};
inline constexpr Colour FocusTextBackground{397};
inline constexpr Flag ActivateWhenInert{399};  // Reports activation even when it cannot take the focus.
inline constexpr Flag ReportPointer{401};
inline constexpr Flag WrapText{406};
inline constexpr Picture DeleteImage{604};
inline constexpr Picture HoverDeleteImage{605};

// Edit boxes.
inline constexpr Flag AutoCommit{355};

// List boxes and drop-downs. The Row colours go before the List colours.
inline constexpr Flag FitRows{390};
inline constexpr Flag AllowOpenUpward{391};
inline constexpr Flag CancelOnOutsideRelease{408};
inline constexpr Number ArrowHeight{512, Down};
inline constexpr Number ArrowWidth{513, Across};
inline constexpr Colour ListTextColour{1010};
inline constexpr Colour ListBackground{1011};
inline constexpr Colour ListFocusTextColour{1012};
inline constexpr Colour ListFocusBackground{1013};
inline constexpr Colour ListHoverTextColour{1014};
inline constexpr Colour ListHoverBackground{1015};
inline constexpr Colour RowTextColour{1016};
inline constexpr Colour RowBackground{1017};
inline constexpr Colour RowFocusTextColour{1018};
inline constexpr Colour RowFocusBackground{1019};
inline constexpr Colour RowHoverTextColour{1020};
inline constexpr Colour RowHoverBackground{1021};
inline constexpr Colour RowHoverFocusTextColour{1022};
inline constexpr Colour RowHoverFocusBackground{1023};

// Toggle switches.
inline constexpr PropertyKey<ToggleLabels> LabelMode{398};
inline constexpr Picture OnImage{549};
inline constexpr Picture OffImage{550};
inline constexpr Picture DisabledOnImage{551};
inline constexpr Picture DisabledOffImage{552};
inline constexpr Picture HoverFocusOnImage{553};
inline constexpr Picture HoverFocusOffImage{554};
inline constexpr Picture HoverOnImage{555};
inline constexpr Picture HoverOffImage{556};
inline constexpr Picture FocusOnImage{557};
inline constexpr Picture FocusOffImage{558};

// Labelled images. Without these the label is centred.
inline constexpr Number LabelX{403, Across};
inline constexpr Number LabelY{404, Across};

// Date and time pickers.
inline constexpr Number FieldWidth{527, Across};
inline constexpr Number FieldHeight{528, Down};
inline constexpr Picture UpImage{582};
inline constexpr Picture HoverUpImage{584};
inline constexpr Picture FocusUpImage{585};
inline constexpr Picture DownImage{586};
inline constexpr Picture HoverDownImage{588};
inline constexpr Picture FocusDownImage{589};
inline constexpr Picture SetImage{590};
inline constexpr Picture HoverSetImage{592};
inline constexpr Picture FocusSetImage{593};
inline constexpr Picture CancelImage{594};
inline constexpr Picture HoverCancelImage{596};
inline constexpr Picture FocusCancelImage{597};

// Dial gauges.
inline constexpr Number StartAngle{517};
inline constexpr Number EndAngle{518};
inline constexpr Picture DialImage{562};
inline constexpr Picture NeedleImage{563};
inline constexpr Picture SecondNeedleImage{564};

// Tree nodes.
inline constexpr Flag Expandable{348};
inline constexpr Picture ExpandedImage{599};
inline constexpr Picture CollapsedImage{600};
inline constexpr Picture ActionImage{602};
inline constexpr Picture HoverActionImage{603};

// Graphs and the fan curve chart. They copy what the pointers point at. Curves are in real pixels, so nothing here is
// scaled.
inline constexpr PropertyKey<const FAN_PROFILE*> FanProfile{361};
inline constexpr Number ChartMarginX{364};
inline constexpr Number ChartMarginY{365};
inline constexpr PropertyKey<const GRAPH_DESCRIPTION*> GraphDescription{387};
inline constexpr Colour CurveColour{389};

}  // namespace Prop
