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

// "Next" can be used once a card is selected.
void ShowNextButtons(PAGE_NODE& Card) {
  PAGE_NODE& Step = GetRootNode(Card);
  VisitNodes(&Step, [](PAGE_NODE& Node) {
    if (Node.Is(ItemChoiceNext)) Node.Raise(DIRTY_STATE);
  });
  UpdateNodeWidgets(&Step);
}

}  // namespace

const ITEM_TYPE ItemChoiceNext{
    .GetState = [](PAGE_NODE&) { return gSelectedCard ? ITEM_STATE_NORMAL : ITEM_STATE_GRAYED; }};

void ActivateChoiceCard(PAGE_NODE& Card, void (*Proceed)()) {
  if (gSelectedCard.Get() == &Card) return ProceedWithChoice();
  ClearChoice();
  gSelectedCard = &Card;
  gProceed = Proceed;
  ShowSelected(Card, true);
  ShowNextButtons(Card);
}

// The card keeps its look while its way is taken, which may be a wait on the network: the step that follows replaces
// the cards.
void ProceedWithChoice() {
  if (!gSelectedCard) return;
  gSelectedCard = nullptr;
  gProceed();
}

void ClearChoice() {
  if (gSelectedCard) ShowSelected(*gSelectedCard, false);
  gSelectedCard = nullptr;
}
