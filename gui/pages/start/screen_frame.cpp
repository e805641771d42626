#include "gui/pages/start/screen_frame.h"

#include "gui/pages/screens/main_frame.h"
#include "gui/pages/styles.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;
using namespace ScreenFrame;

enum : NodeId { Logo = 0x7F00, TitleLabel, HintLabel };

constexpr int32_t VersionWidth = 336;

// clang-format off
constexpr LAYOUT_ROW FrameRows[] = {
    {.Layout = ImageItem, .Box = {0, 0, Theme::DesignWidth, HeaderHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, HeaderHeight, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Id = Logo, .Layout = ImageItem, .Box = {22, 7, 89, 35}, .Style = {Image(Img::FrameLogo)}},
    {.Layout = ImageItem, .Box = {128, 16, 0, 18}, .Look = Styles::UprightRule},
    {.Id = TitleLabel, .Layout = Label, .Box = {144, 9, 480}, .Look = Styles::Body,
     .Style = {MinHeight(32), AlignY(Alignment::Centre), TextColour(Theme::SecondaryText)}},

    {.Layout = ImageItem, .Box = {0, FooterTop, Theme::DesignWidth, FooterHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, FooterTop, Theme::DesignWidth}, .Look = Styles::Hairline},
    {.Layout = Label, .Box = {EdgeMargin, FooterTop, VersionWidth}, .Look = Styles::Note,
     .Style = {MinHeight(FooterHeight), AlignY(Alignment::Centre)}, .Text = Str::VersionLine},
    {.Id = HintLabel, .Layout = Label, .Box = {EdgeMargin, 48, Theme::DesignWidth - 2 * EdgeMargin}, .Look = Styles::Body,
     .Style = {MinHeight(32), AlignY(Alignment::Centre), TextColour(Theme::SoftText)}},
};
// clang-format on

}  // namespace

PAGE_NODE& BuildFramedScreen(NodeRef& Tree, std::span<const LAYOUT_ROW> Rows, EFI_STRING_ID Title, EFI_STRING_ID Hint) {
  PAGE_NODE& Root = BuildPageTree(Tree, Rows.front());
  AppendLayoutRows(Root, FrameRows);
  FindNodeById(&Root, TitleLabel)->SetText(Title);
  FindNodeById(&Root, HintLabel)->SetText(Hint);
  if (gBoardSwitch9) FreeNodeTree(FindNodeById(&Root, Logo));
  AppendLayoutRows(Root, Rows.subspan(1));
  return Root;
}
