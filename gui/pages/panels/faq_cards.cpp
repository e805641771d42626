#include "gui/pages/panels/faq_cards.h"

#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/render/screen.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gFaqCardTree;
NodeRef gEasyFaqCardTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

constexpr LAYOUT_BOX CardBox{700, 609, 300, 100};
constexpr int32_t CardAboveButton = Theme::Grid;
constexpr int32_t PictureSize = 81;
constexpr int32_t CardPadding = 10;
constexpr int32_t TextLeft = PictureSize + 2 * CardPadding;
constexpr int32_t TextWidth = 190;

// It takes neither the keys nor the pointer: the button underneath keeps both.
constexpr ITEM_TYPE ItemFaqCard{.IsFocusable = [](PAGE_NODE&) { return false; }};

// clang-format off
constexpr LAYOUT_ROW CardRows[] = {
    {.Layout = PageContainer, .Box = {CardBox.X, CardBox.Y, CardBox.Width, CardBox.Height}, .Type = &ItemFaqCard},
    {.Layout = ImageItem, .Box = {0, 0, CardBox.Width, CardBox.Height},
     .Style = {Background(Theme::CardFill)}},
    {.Id = 1, .Layout = PageContainer, .Box = {0, 0, CardBox.Width, CardBox.Height}},
    {.Parent = 1, .Layout = ImageItem, .Box = {CardPadding, CardPadding, PictureSize, PictureSize},
     .Style = {Image(Img::FaqCard)}},
    {.Parent = 1, .Layout = Label, .Box = {TextLeft, CardPadding, TextWidth, PictureSize},
     .Style = {FontSize(Theme::BodyFontSize), TextColour(Theme::TextOnAccent), AlignY(Alignment::Centre),
               MinHeight(PictureSize)},
     .Text = Str::FaqCardText},
};
// clang-format on

// Its widgets are made before it is first seen, and each time read again, for the language may have changed.
CView* PrepareCard(PAGE_NODE* Card) {
  if (!Card) return nullptr;
  RedrawPageNodes(Card);
  return Card->GetView();
}

void ShowCard(CView* Card) {
  if (!Card) return;
  Card->SetVisible(true);
  Card->BringToFront();
}

void HideCard(CView* Card) {
  if (!Card) return;
  Card->SetVisible(false);
  Card->SendToBack();
}

void FollowButton(PAGE_NODE* Card, PAGE_NODE& Button, ToolEvent Event) {
  gCurrentFocusItem = &Button;
  CView* View = PrepareCard(Card);
  if (Event == ToolEvent::Leave) return HideCard(View);
  ShowCard(View);
}

void PlaceAbove(PAGE_NODE& Card, const PAGE_NODE& Button) {
  const CView* View = Button.GetView();
  if (!View) return;
  const int32_t Left = std::max(0, View->GetAbsX() + View->GetWidth() - ScaleX(CardBox.Width));
  const int32_t Top = std::max(0, View->GetAbsY() - ScaleY(CardBox.Height + CardAboveButton));
  AppendNodeProperty(Card, {X.Unscaled(Left), Y.Unscaled(Top)});
}

void HideWhenLeft(PAGE_NODE* Card, bool Gained) {
  if (!Gained && Card) HideCard(Card->GetView());
}

}  // namespace

constexpr ITEM_TYPE ItemFaqButton{
    .OnActivate = [](PAGE_NODE& Button, const ControlValue&) { ShowFaqCard(Button, ToolEvent::Activate); },
    .OnFocus = [](PAGE_NODE&, bool Gained) { HideWhenLeft(gFaqCardTree, Gained); },
    .OnHover = [](PAGE_NODE& Button,
                  bool Entered) { ShowFaqCard(Button, Entered ? ToolEvent::Enter : ToolEvent::Leave); },
};

constexpr ITEM_TYPE ItemEasyFaqButton{
    .OnActivate = [](PAGE_NODE& Button, const ControlValue&) { ShowEasyFaqCard(Button, ToolEvent::Activate); },
    .OnFocus = [](PAGE_NODE&, bool Gained) { HideWhenLeft(gEasyFaqCardTree, Gained); },
    .OnHover = [](PAGE_NODE& Button,
                  bool Entered) { ShowEasyFaqCard(Button, Entered ? ToolEvent::Enter : ToolEvent::Leave); },
};

void BuildFaqCard() { BuildPageTree(gFaqCardTree, CardRows); }

void BuildEasyFaqCard() { BuildPageTree(gEasyFaqCardTree, CardRows); }

void ShowFaqCard(PAGE_NODE&, ToolEvent Event) {
  CView* Card = PrepareCard(gFaqCardTree);
  if (Event == ToolEvent::Leave) return HideCard(Card);
  ShowCard(Card);
}

void ShowEasyFaqCard(PAGE_NODE& Button, ToolEvent Event) {
  if (gEasyFaqCardTree) PlaceAbove(*gEasyFaqCardTree, Button);
  FollowButton(gEasyFaqCardTree, Button, Event);
}
