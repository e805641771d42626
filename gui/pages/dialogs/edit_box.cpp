#include "gui/pages/dialogs/edit_box.h"

#include <algorithm>

#include "engine/services/upper_layers.h"
#include "engine/strings/strings.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { TitleLabel = 1, PromptLabel, TextField };

NodeRef gEditBoxTree;
bool gTextEntered = false;

void OnTextEntered() {
  gTextEntered = true;
  CloseDialog();
}

void PressEnterInField() { FindNodeById(gEditBoxTree, TextField)->GetView()->OnKey(InputAction::Enter); }

// clang-format off
constexpr LAYOUT_ROW EditBoxRows[] = {
    {.Id = TitleLabel, .Layout = Label, .Box = {222, 239, 512}, .Look = Styles::DialogTitle},
    {.Id = PromptLabel, .Layout = Label, .Box = {222, 287, 512}, .Look = Styles::Body},
    {.Id = TextField, .Layout = EditBox, .Box = {219, 475, 522}, .Look = Styles::EditField, .Type = &ItemEditField,
     .Handler = OnTextEntered},
    {.Layout = Button, .Box = {470, 526}, .Look = Styles::Button, .Text = Str::Ok, .Handler = PressEnterInField},
    {.Layout = Button, .Box = {610, 526}, .Look = Styles::Button, .Text = Str::Cancel, .Handler = CloseDialog},
};
// clang-format on

PAGE_NODE& BuildEditBoxTree() { return BuildDialog(gEditBoxTree, {.Height = 400}, EditBoxRows); }

}  // namespace

std::optional<std::u16string> AskForText(std::u16string Title, std::u16string Prompt, std::u16string Text,
                                         size_t MaxLength) {
  PAGE_NODE& Box = BuildEditBoxTree();
  FindNodeById(&Box, TitleLabel)->SetText(std::move(Title));
  FindNodeById(&Box, PromptLabel)->SetText(std::move(Prompt));
  const Ref<PAGE_NODE> Field = FindNodeById(&Box, TextField);
  Field->SetText(std::move(Text));
  Field->Item.Tag = MaxLength;

  RunDialog(Box);
  return std::exchange(gTextEntered, false) ? Field->Item.Text : std::nullopt;
}

void RunEditBox(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID PromptId, char16_t* Text,
                size_t MaxLength) {
  // The setup services stay installed after setup has ended.
  if (!Text || !gCurrentPageTree) return;
  const auto Entered = AskForText(Strings ? GetHiiString(Strings, TitleId) : GetHiiString(Str::EditBoxTitle),
                                  Strings ? GetHiiString(Strings, PromptId) : GetHiiString(Str::EditBoxPrompt),
                                  {Text, std::find(Text, Text + MaxLength, u'\0')}, MaxLength);
  if (Entered) CopyTerminated({Text, MaxLength + 1}, *Entered);
}
