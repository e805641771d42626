#include "update/pages/method_dialog.h"

#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/styles.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"
#include "update/pages/choice_cards.h"
#include "update/pages/flash_page.h"
#include "update/pages/internet_dialog.h"

namespace {

using enum LAYOUT_TYPE;

constexpr int32_t CardWidth = 254;

void OnStorageMethodButton(PAGE_NODE& Card) { ActivateChoiceCard(Card, ShowFlashPage); }
void OnInternetMethodButton(PAGE_NODE& Card) { ActivateChoiceCard(Card, OpenInternetUpdatePage); }
void OnMethodNextButton() { ProceedWithChoice(); }

// clang-format off
constexpr LAYOUT_ROW MethodRows[] = {
    {.Layout = Label, .Box = {256, 239, 512}, .Look = Styles::DialogTitle, .Text = Str::UpdateMethodTitle},
    {.Layout = Label, .Box = {256, 283, 512}, .Look = Styles::Body, .Style = {Prop::TextColour(Theme::SoftText)},
     .Text = Str::SelectUpdateMethod},
    {.Layout = Separator, .Box = {256, 312, 512}, .Look = Styles::DialogSeparator},
    {.Layout = Button, .Box = {253, 344, CardWidth, 152}, .Look = ChoiceCardStyle,
     .Style = {Prop::Icon(Img::UpdateFromStorage), Prop::TextWidth(CardWidth)}, .Text = Str::UpdateViaStorage, .Handler = OnStorageMethodButton},
    {.Layout = Button, .Box = {517, 344, CardWidth, 152}, .Look = ChoiceCardStyle,
     .Style = {Prop::Icon(Img::UpdateFromInternet), Prop::TextWidth(CardWidth)}, .Text = Str::UpdateViaInternet, .Handler = OnInternetMethodButton},
    {.Layout = Button, .Box = {641, 520}, .Look = Styles::Button, .Text = Str::Next, .Type = &ItemChoiceNext,
     .Handler = OnMethodNextButton},
};
// clang-format on

NodeRef gUpdateMethodTree;

}  // namespace

PAGE_NODE& BuildUpdateMethodPage() {
  ClearChoice();
  return BuildDialog(gUpdateMethodTree, {}, MethodRows);
}
