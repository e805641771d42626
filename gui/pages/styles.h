// The looks that all screens share. A layout row names one, and adds its box and whatever differs.
#pragma once

#include "gui/toolkit/text/text_layout.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/values/properties.h"
#include "platform/protocols/font_files.h"

namespace Styles {

// Roots: a page that covers everything, and the see-through root of what lies over a page.
inline constexpr NODE_PROPERTY Page[] = {Prop::Width(Theme::DesignWidth), Prop::Height(Theme::DesignHeight),
                                         Prop::Background(Theme::Background)};
inline constexpr NODE_PROPERTY Overlay[] = {Prop::Width(Theme::DesignWidth), Prop::Height(Theme::OverlayHeight)};

// Surfaces, for image items and page containers. A rule is one pixel thick.
inline constexpr NODE_PROPERTY Dimmer[] = {Prop::Width(Theme::DesignWidth), Prop::Height(Theme::DesignHeight),
                                           Prop::Background(Theme::Black), Prop::Alpha(Theme::DimmerAlpha)};
inline constexpr NODE_PROPERTY Panel[] = {Prop::Background(Theme::Panel)};
inline constexpr NODE_PROPERTY Band[] = {Prop::Width(Theme::DesignWidth), Prop::Background(Theme::Band)};
inline constexpr NODE_PROPERTY BandEdge[] = {Prop::Width(Theme::DesignWidth), Prop::Height(2),
                                             Prop::Background(Theme::Accent)};
inline constexpr NODE_PROPERTY Hairline[] = {Prop::Height.Unscaled(1), Prop::Background(Theme::Hairline)};
inline constexpr NODE_PROPERTY Rule[] = {Prop::Height.Unscaled(1), Prop::Background(Theme::Border)};
inline constexpr NODE_PROPERTY UprightRule[] = {Prop::Width.Unscaled(1), Prop::Background(Theme::Border)};

// For a separator.
inline constexpr NODE_PROPERTY DialogSeparator[] = {Prop::Height(10), Prop::TextColour(Theme::DialogSeparator)};

// Labels. They need a width, and take the height of their text.
inline constexpr NODE_PROPERTY Title[] = {Prop::Font(HeadingFontGuid), Prop::FontSize(Theme::TitleFontSize),
                                          Prop::TextColour(Theme::Text), Prop::FitHeight()};
inline constexpr NODE_PROPERTY DialogTitle[] = {Prop::Font(HeadingFontGuid),   Prop::FontSize(Theme::TitleFontSize),
                                                Prop::TextColour(Theme::Text), Prop::FitHeight(),
                                                Prop::MinHeight(40),           Prop::AlignY(Alignment::Centre)};
inline constexpr NODE_PROPERTY Heading[] = {Prop::Font(HeadingFontGuid), Prop::FontSize(Theme::BodyFontSize),
                                            Prop::TextColour(Theme::Accent), Prop::FitHeight()};
inline constexpr NODE_PROPERTY Body[] = {Prop::FontSize(Theme::BodyFontSize), Prop::TextColour(Theme::Text),
                                         Prop::FitHeight()};
inline constexpr NODE_PROPERTY Note[] = {Prop::FontSize(Theme::NoteFontSize), Prop::TextColour(Theme::SecondaryText),
                                         Prop::FitHeight()};

// The push button of dialogs.
inline constexpr NODE_PROPERTY Button[] = {
    Prop::Width(Theme::ButtonWidth),
    Prop::Height(Theme::ButtonHeight),
    Prop::FontSize(Theme::BodyFontSize),
    Prop::AlignX(Alignment::Centre),
    Prop::AlignY(Alignment::Centre),
    Prop::TextColour(Theme::Text),
    Prop::HoverTextColour(Theme::Accent),
    Prop::FocusTextColour(Theme::TextOnAccent),
    Prop::HoverFocusTextColour(Theme::TextOnAccent),
    Prop::PaintFill(),
    Prop::PaintOutline(),
    Prop::FocusFill(Theme::AccentFill),
    Prop::HoverFocusFill(Theme::Accent),
};

// A flat button in a horizontal list, as wide as its Prop::Icon and its text.
inline constexpr NODE_PROPERTY ToolButton[] = {
    Prop::Height(Theme::FieldHeight),
    Prop::FontSize(Theme::ToolFontSize),
    Prop::IconPlace(IconPlacement::BeforeText),
    Prop::IconSize(Theme::ToolIconSize),
    Prop::FitToText(),
    Prop::TextWidth(Theme::DesignWidth),
    Prop::ReportPointer(),
    Prop::TextColour(Theme::SoftText),
    Prop::HoverTextColour(Theme::Text),
    Prop::FocusTextColour(Theme::Accent),
    Prop::HoverFocusTextColour(Theme::Accent),
    Prop::CurrentTextColour(Theme::SoftText),
};

// For a drop-down or a picker. It needs a width.
inline constexpr NODE_PROPERTY Field[] = {Prop::Height(Theme::FieldHeight), Prop::FontSize(Theme::BodyFontSize)};
// For an edit box, whose text would otherwise sit at the top. It needs a width.
inline constexpr NODE_PROPERTY EditField[] = {Prop::Height(Theme::FieldHeight), Prop::FontSize(Theme::BodyFontSize),
                                              Prop::FieldAlignY(Alignment::Centre)};
// It keeps the height that it is given, and scrolls.
inline constexpr NODE_PROPERTY ListBox[] = {Prop::FontSize(Theme::BodyFontSize), Prop::FitRows(false)};
// The lines of a file list, in columns: the time, the size or "<DIR>" set flush at their end as the lines pad them, and
// the name.
inline constexpr TextColumn FileEntryStops[] = {{0}, {232, Alignment::End}, {256}};
inline constexpr TextColumns FileEntryColumns{FileEntryStops};
inline constexpr NODE_PROPERTY FileList[] = {Prop::FontSize(Theme::BodyFontSize), Prop::FitRows(false),
                                             Prop::Columns(&FileEntryColumns)};

}  // namespace Styles
