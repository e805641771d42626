// Large buttons side by side, of which one is selected. Activating a card selects it; activating it again, or "Next",
// goes on with it.
#pragma once

#include "gui/pages/model/layout.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/values/properties.h"

// For a button with a Prop::Icon of this size. It needs a box, and a Prop::TextWidth as wide as that.
inline constexpr int32_t ChoiceCardIconSize = 64;
inline constexpr NODE_PROPERTY ChoiceCardStyle[] = {
    Prop::FontSize(Theme::BodyFontSize),
    Prop::AlignX(Alignment::Centre),
    Prop::AlignY(Alignment::Centre),
    Prop::IconPlace(IconPlacement::AboveText),
    Prop::IconSize(ChoiceCardIconSize),
    Prop::InsetY(33),  // Such a button takes its height from its content.
    Prop::TextColour(Theme::Text),
    Prop::HoverTextColour(Theme::Text),
    Prop::FocusTextColour(Theme::Text),
    Prop::HoverFocusTextColour(Theme::Text),
    Prop::PaintFill(),
    Prop::PaintOutline(),
    // The focus shows in the outline alone: an accent fill is the look of the selected card.
    Prop::FocusFill(Theme::Fill),
    Prop::HoverFocusFill(Theme::HoverFill),
};

// The type of "Next", which is grayed while no card is selected.
extern const ITEM_TYPE ItemChoiceNext;

// What a card's Handler calls, with what is to happen when the user goes on with that card.
void ActivateChoiceCard(PAGE_NODE& Card, void (*Proceed)());
// What the handler of "Next" calls.
void ProceedWithChoice();
void ClearChoice();
