#include "gui/pages/questions/row_styles.h"

#include "gui/pages/styles.h"
#include "resources/image_ids.h"

namespace {

using namespace Prop;

constexpr int32_t RowPadding = 2 * Theme::Grid;
constexpr int32_t InnerWidth = Theme::PageWidth - 2 * RowPadding;
constexpr int32_t ValueWidth = 304;
constexpr int32_t PromptWidth = InnerWidth - ValueWidth - Theme::Grid;
constexpr int32_t LiveValueWidth = 64;
constexpr int32_t LiveValuePitch = LiveValueWidth + Theme::Grid;
constexpr int32_t InformationPromptWidth = 240;
constexpr int32_t LinkWidth = 736;
constexpr int32_t MarkWidth = 24;
constexpr int32_t StatementHeight = 28;
constexpr int32_t FrameInset = 2;  // Of a field's frame, to which plain values are aligned.

constexpr NODE_PROPERTY RowLook[] = {Width(Theme::PageWidth), FitHeight(), LeftMargin(RowPadding), HGap(Theme::Grid)};
constexpr NODE_PROPERTY ActiveRowLook[] = {Width(Theme::PageWidth),
                                           FitHeight(),
                                           LeftMargin(RowPadding),
                                           HGap(Theme::Grid),
                                           TopMargin(Theme::RowMargin),
                                           FocusBackground(Theme::PageRowFocus),
                                           HoverBackground(Theme::PageRowHover)};

constexpr NODE_PROPERTY PromptLook[] = {FontSize(Theme::PromptFontSize), TextColour(Theme::Text), FitHeight(),
                                        MinHeight(Theme::FieldHeight), AlignY(Alignment::Centre)};
constexpr NODE_PROPERTY StatementLook[] = {FontSize(Theme::BodyFontSize), TextColour(Theme::SecondaryText), FitHeight(),
                                           MinHeight(StatementHeight), AlignY(Alignment::Centre)};
constexpr NODE_PROPERTY LinkLook[] = {Width(LinkWidth),
                                      Height(Theme::FieldHeight),
                                      FontSize(Theme::PromptFontSize),
                                      AlignX(Alignment::Start),
                                      AlignY(Alignment::Centre),
                                      TextColour(Theme::Text),
                                      CurrentTextColour(Theme::Text),
                                      HoverTextColour(Theme::Text),
                                      FocusTextColour(Theme::Accent),
                                      HoverFocusTextColour(Theme::Accent)};

constexpr TextColumn HealthStops[] = {{0}, {LinkWidth / 2}};
constexpr TextColumns HealthColumns{HealthStops};

constexpr STYLE_ENTRY RowStyles[] = {
    {RowStyle::QuestionRow, ActiveRowLook},
    {RowStyle::PathRow, ActiveRowLook, {HGap(0)}},
    {RowStyle::StatementRow, RowLook},
    {RowStyle::SeparatorRow, RowLook, {TopMargin(Theme::Grid)}},

    {RowStyle::Prompt, PromptLook, {Width(PromptWidth)}},
    {RowStyle::PromptBesideOne, PromptLook, {Width(PromptWidth - LiveValuePitch)}},
    {RowStyle::PromptBesideOne + 1, PromptLook, {Width(PromptWidth - 2 * LiveValuePitch)}},
    {RowStyle::PromptBesideOne + 2, PromptLook, {Width(PromptWidth - 3 * LiveValuePitch)}},
    {RowStyle::PromptBesideOne + 3, PromptLook, {Width(PromptWidth - 4 * LiveValuePitch)}},
    {RowStyle::Link, LinkLook},
    {RowStyle::HealthLink, LinkLook, {Columns(&HealthColumns)}},
    {RowStyle::Subtitle,
     StatementLook,
     {Width(InnerWidth), MinHeight(Theme::FieldHeight), InsetY(4), AlignY(Alignment::End), Font(HeadingFontGuid),
      TextColour(Theme::Accent)}},
    {RowStyle::Paragraph, StatementLook, {Width(InnerWidth)}},
    {RowStyle::TextPrompt, StatementLook, {Width(PromptWidth + FrameInset)}},
    {RowStyle::InformationPrompt, StatementLook, {Width(InformationPromptWidth)}},
    {RowStyle::SubmenuMark,
     {},
     {Width(MarkWidth), Height(Theme::FieldHeight), Image(Img::SubmenuMark), ActivateWhenInert()}},
    {RowStyle::SeparatorLine, {}, {Width(InnerWidth), Height.Unscaled(1), TextColour(Theme::Hairline)}},
    {RowStyle::PathArrow, {}, {Width(27), Height(33), InsetY(4), Image(Img::BackArrow), ActivateWhenInert()}},
    {RowStyle::PathButton, LinkLook, {Font(HeadingFontGuid)}},

    {RowStyle::LiveValue,
     {},
     {Width(LiveValueWidth), Height(Theme::FieldHeight), FontSize(Theme::BodyFontSize),
      TextColour(Theme::SecondaryText)}},
    {RowStyle::TextValue, StatementLook, {Width(ValueWidth - FrameInset), TextColour(Theme::Text)}},
    {RowStyle::InformationValue,
     StatementLook,
     {Width(InnerWidth - InformationPromptWidth - Theme::Grid), TextColour(Theme::Text)}},
    {RowStyle::Choice, Styles::Field, {Width(ValueWidth)}},
    {RowStyle::Switch, {}, {Width(124), Height(Theme::FieldHeight), InsetX(2), InsetY(2)}},
    {RowStyle::NumberField, Styles::EditField, {Width(ValueWidth), AutoCommit()}},
    {RowStyle::TextField, Styles::EditField, {Width(ValueWidth)}},
    {RowStyle::Picker, {}, {Width(ValueWidth - FrameInset), FontSize(Theme::BodyFontSize), InsetY(5)}},
};

}  // namespace

std::span<const STYLE_ENTRY> GetRowStyles() { return RowStyles; }
