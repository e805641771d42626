#include "gui/pages/dialogs/confirm_box.h"

#include "engine/strings/strings.h"
#include "gui/pages/styles.h"
#include "platform/protocols/post_manager.h"
#include "resources/string_ids.h"

NodeRef gConfirmBoxTree;

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { TitleLabel = 1, MessageArea, MessageLabel, FirstButton, SecondButton };

constexpr int32_t LoneButtonX = 480;

// Escape answers as the second button would, even where the box shows only one. The root keeps that answer as its
// handler, so that a box in a tree of its own leaves the shared one's alone.
constexpr ITEM_TYPE ItemConfirmBox{.OnCancel = [](PAGE_NODE& Box) { Box.Item.Handler(Box); },
                                   .PutsInputPanelAway = true};

// clang-format off
constexpr LAYOUT_ROW ConfirmRows[] = {
    {.Id = TitleLabel, .Layout = Label, .Box = {225, 239, 600}, .Look = Styles::DialogTitle},
    {.Id = MessageArea, .Layout = VerticalList, .Box = {225, 279, 612, 248}, .Style = {Prop::StartMargin(Theme::Grid)}},
    {.Id = MessageLabel, .Parent = MessageArea, .Layout = Label, .Box = {.Width = 600}, .Look = Styles::Body},
    {.Id = FirstButton, .Layout = Button, .Box = {520, 534}, .Look = Styles::Button, .Text = Str::Ok},
    {.Id = SecondButton, .Layout = Button, .Box = {660, 534}, .Look = Styles::Button, .Text = Str::Cancel},
};
// clang-format on

}  // namespace

PAGE_NODE& BuildConfirmBoxTree(std::u16string Title, std::u16string Message, uint8_t Buttons, CONFIRM_ACTION Action) {
  return BuildConfirmBoxTree(gConfirmBoxTree, std::move(Title), std::move(Message), Buttons, Action);
}

PAGE_NODE& BuildConfirmBoxTree(NodeRef& Tree, std::u16string Title, std::u16string Message, uint8_t Buttons,
                               CONFIRM_ACTION Action) {
  PAGE_NODE& Box = BuildDialog(Tree, {.Type = &ItemConfirmBox}, ConfirmRows);
  SetConfirmBoxText(Box, std::move(Title), std::move(Message), Buttons, Action);
  return Box;
}

void SetConfirmBoxText(PAGE_NODE& Box, std::u16string Title, std::u16string Message, uint8_t Buttons,
                       CONFIRM_ACTION Action) {
  Box.Item.Handler = Action.Cancel;
  FindNodeById(&Box, TitleLabel)->SetText(std::move(Title));
  FindNodeById(&Box, MessageLabel)->SetText(std::move(Message));

  PAGE_NODE& First = *FindNodeById(&Box, FirstButton);
  PAGE_NODE& Second = *FindNodeById(&Box, SecondButton);
  First.Item.Handler = Action.Confirm;
  Second.Item.Handler = Action.Cancel;
  if (Buttons == MessageBoxType::YesNo) {
    First.SetText(Str::Yes);
    Second.SetText(Str::No);
  } else if (Buttons == MessageBoxType::Ok) {
    AppendNodeProperty(First, {Prop::X(LoneButtonX)});
    FreeNodeTree(&Second);
  }
}

void ShowConfirmBox(EFI_STRING_ID Title, EFI_STRING_ID Message, CONFIRM_ACTION Action) {
  // A driver can ask for one of these from a callback that runs while no page is up.
  if (!gCurrentPageTree) return;
  ShowPage(&BuildConfirmBoxTree(GetHiiString(Title), GetHiiString(Message), MessageBoxType::OkCancel, Action));
}

void ShowNotice(EFI_STRING_ID Title, EFI_STRING_ID Message) { ShowConfirmBox(Title, Message, {}); }
