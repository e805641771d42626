#include "update/pages/choice_cards.h"

#include "gui/pages/model/node_widgets.h"

namespace {

NodeRef gSelectedCard;
void (*gProceed)();

void ShowSelected(PAGE_NODE& Card, bool Selected) {
  constexpr uint32_t SelectedFill = Theme::WithAlpha(Theme::Accent, 0x48);
  AppendNodeProperty(
      Card, {Prop::Fill(Selected ? SelectedFill : Theme::Fill), Prop::FocusFill(Selected ? SelectedFill : Theme::Fill),
             Prop::HoverFill(Selected ? SelectedFill : Theme::HoverFill),
             Prop::HoverFocusFill(Selected ? SelectedFill : Theme::HoverFill)});
  // New properties move the caption off its place below the icon; laying it out again puts it back.
  UpdateNodeWidgets(&Card);
}

}  // namespace

void ActivateChoiceCard(PAGE_NODE& Card, void (*Proceed)()) {
  if (gSelectedCard.Get() == &Card) return ProceedWithChoice();
  ClearChoice();
  gSelectedCard = &Card;
  gProceed = Proceed;
  ShowSelected(Card, true);
}

void ProceedWithChoice() {
  if (!gSelectedCard) return;
  ClearChoice();
  gProceed();
}

void ClearChoice() {
  if (gSelectedCard) ShowSelected(*gSelectedCard, false);
  gSelectedCard = nullptr;
}
