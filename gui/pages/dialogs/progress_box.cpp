#include "gui/pages/dialogs/progress_box.h"

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/services.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { TitleLabel = 1, MessageLabel, PercentLabel, Bar };

constexpr LAYOUT_ROW ProgressRows[] = {
    {.Id = TitleLabel, .Layout = Label, .Box = {225, 254, 600}, .Look = Styles::Title},
    {.Id = MessageLabel, .Layout = Label, .Box = {225, 304, 600}, .Look = Styles::Body},
    {.Id = PercentLabel, .Layout = Label, .Box = {300, 404, 400}, .Look = Styles::Body},
    {.Id = Bar, .Layout = ProgressBar, .Box = {300, 450, 400, 30}, .Type = &ItemNumber},
};

constexpr size_t Complete = 100;
constexpr size_t MaxDots = 3;

NodeRef gProgressBoxTree;
size_t gProgressDots = 0;

// The work is not over until the box closes, so the number stops at 99 and dots show that it goes on.
std::u16string DescribeProgress(size_t Percent) {
  std::u16string Text = Format(GetHiiString(Str::ProgressPercent), std::min(Percent, Complete - 1));
  if (Percent >= Complete) Text.append(std::exchange(gProgressDots, (gProgressDots + 1) % (MaxDots + 1)), u'.');
  return Text;
}

void ShowCursor(bool Shown) {
  GUI_POINTER_PROTOCOL& Pointer = CApplication::GetInstance().GetPointerSource()->Protocol;
  Pointer.SetCursor(&Pointer, Shown ? PointerCursor::Shown : PointerCursor::Hidden);
  CRootElement::GetInstance().GetCursorView()->SetVisible(Shown);
}

// A caller that goes back to the main loop without closing the box must not leave setup behind it.
void CloseForgottenBox() {
  ShowCursor(true);
  if (gShownPageTree == gProgressBoxTree.Get()) ShowCurrentPage();
}

void BuildProgressBoxTree() { BuildDialog(gProgressBoxTree, {.Type = nullptr, .Layout = PageContainer}, ProgressRows); }

void SetProgressBoxTexts(const char16_t* Title, const char16_t* Message, std::u16string PercentText) {
  const auto Change = [](NodeId Id, std::u16string Text) {
    PAGE_NODE& Node = *FindNodeById(gProgressBoxTree, Id);
    if (Node.Item.Text != Text) Node.SetText(std::move(Text));
  };
  Change(TitleLabel, Title ? Title : u"");
  Change(MessageLabel, Message ? Message : u"");
  Change(PercentLabel, std::move(PercentText));
}

void ShowProgress(const char16_t* Title, const char16_t* Message, size_t Percent, std::u16string PercentText) {
  if (!gProgressBoxTree) BuildProgressBoxTree();
  SetProgressBoxTexts(Title, Message, std::move(PercentText));
  PAGE_NODE& Filled = *FindNodeById(gProgressBoxTree, Bar);
  Filled.Item.Current = std::min(Percent, Complete);
  Filled.Raise(DIRTY_TEXT);

  ShowPage(gProgressBoxTree);
  RunModalOnce();
  RunInMainLoop(CloseForgottenBox);
}

EFI_STATUS RunProgressBox(ProgressBoxAction Action, const char16_t* Title, const char16_t* Message, size_t Percent,
                          void** Box) {
  switch (Action) {
    case ProgressBoxAction::Open:
      ShowCursor(false);
      ShowProgress(Title, Message, Percent, {});
      break;
    case ProgressBoxAction::Update:
      if (!Box) return EFI_UNSUPPORTED;
      ShowProgress(Title, Message, Percent, DescribeProgress(Percent));
      break;
    case ProgressBoxAction::Close:
      ShowCursor(true);
      ShowCurrentPage();
      break;
  }
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS EFIAPI GuiProgressBox(ProgressBoxAction Action, const char16_t* Title, const char16_t* Message,
                                 const char16_t*, size_t Percent, void** Box, POST_HOT_KEY*) {
  if (!gST->ConOut) return EFI_NOT_READY;
  return RunProgressBox(Action, Title, Message, Percent, Box);
}
