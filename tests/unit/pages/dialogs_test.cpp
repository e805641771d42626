/*
 * Drives the pop-up dialogs of the graphical setup as a user would, and checks both what they show
 * and what they hand back to the caller. A dialog call blocks inside the code passed to
 * RunInSetup, while RunInSetup itself returns, so keys and clicks come next and results are
 * checked after the answer. Whatever a pending call writes to must therefore outlive the dialog.
 * Many of the dialogs are reached through one shared protocol table, whose entries setup replaces
 * on entry and puts back on leaving.
 */
#include "engine/boot_manager.h"
#include "engine/forms/opcodes.h"
#include "engine/services/upper_layers.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "gui/pages/dialogs/list_popup.h"
#include "gui/pages/model/hii_text.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/start/boot_menus.h"
#include "platform/protocols/setup_forms.h"
#include "resources/string_ids.h"
#include "tests/host/service.h"
#include "tests/support/sample_driver.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;

class Dialogs : public SetupTest {};

TEST_F(Dialogs, MessageBoxAnswers) {
  EnterGraphicalSetup();
  const struct {
    uint8_t Type;
    const char* Button;  // Null for Escape.
    uint8_t Result;
  } Cases[] = {{MessageBoxType::Ok, "Ok", 0},
               {MessageBoxType::YesNo, "No", 1},
               {MessageBoxType::YesNo, "Yes", 0},
               {MessageBoxType::OkCancel, "Cancel", 1},
               {MessageBoxType::OkCancel, nullptr, 1}};
  for (const auto& [Type, Button, Expected] : Cases) {
    // Starts as a value that no case expects, so an answer that was never written shows up.
    uint8_t Result = 0xFF;
    RunInSetup([&, Type = Type] { gPostManager.ShowPostMessageBox(u"Title", u"A question", Type, &Result); });
    Keyboard().Press(SCAN_F10);
    EXPECT_FALSE(Shows("Save & reset"));
    EXPECT_EQ(Shows("Cancel"), Type == MessageBoxType::OkCancel);
    Button ? ClickText(Button) : Keyboard().Press(SCAN_ESC);
    EXPECT_EQ(Result, Expected);
    EXPECT_FALSE(Shows("A question"));
    EXPECT_EQ(FocusedPrompt(), "System Language");
  }
}

// A value that changed while the box was open shows once it is answered, except on a page that ends with the
// question that deletes options.
TEST_F(Dialogs, MessageBoxOkShowsThePageAsItIsNow) {
  EnterGraphicalSetup();
  const auto IsPrompt = [](const CONTROL_RECORD& Control, std::string_view Prompt) {
    return Control.Question && Narrow(SHOWN_CONTROL(Control).GetPrompt()) == Prompt;
  };
  for (const auto& [DeletionLast, Shown] : {std::pair{false, "7"}, {true, "3"}}) {
    RunInSetup([&, DeletionLast = DeletionLast] {
      std::vector<CONTROL_RECORD>& Controls = FindPageRecordByFormId(SetupForm::Boot)->Controls;
      if (DeletionLast) {
        const auto Deletion =
            std::ranges::find_if(Controls, [&](auto& Each) { return IsPrompt(Each, "Delete Boot Option"); });
        // Moves the deletion question to the very end and keeps the order of the rest. The
        // question has to be on the page, as Deletion + 1 is not valid at the end.
        std::rotate(Deletion, Deletion + 1, Controls.end());
      }
      for (const CONTROL_RECORD& Control : Controls) {
        if (IsPrompt(Control, "POST Delay (s)"))
          SetCachedValue(Control.VariableIndex, GetQuestionOffset(Control), uint16_t{3});
      }
    });
    OpenTab("Boot");
    ASSERT_EQ(RowValue("POST Delay (s)"), "3");
    RunInSetup([&] {
      for (const CONTROL_RECORD& Control : FindPageRecordByFormId(SetupForm::Boot)->Controls) {
        if (IsPrompt(Control, "POST Delay (s)"))
          SetCachedValue(Control.VariableIndex, GetQuestionOffset(Control), uint16_t{7});
      }
      // Result can live in the lambda because the call returns only once the box is answered.
      uint8_t Result = 0;
      gPostManager.ShowPostMessageBox(u"Title", u"A notice", MessageBoxType::Ok, &Result);
    });
    ClickText("Ok");
    EXPECT_EQ(RowValue("POST Delay (s)"), Shown) << DeletionLast;
    OpenTab("Main");
  }
}

TEST_F(Dialogs, LeavingSetupGivesBackOnlyTheDialogsThatItTook) {
  const POST_MANAGER_PROTOCOL TextMode = gPostManager;
  constexpr auto OtherText = Service<[](const char16_t*, PostTextMode) { return EFI_SUCCESS; }>;
  EnterGraphicalSetup();
  EXPECT_NE(gPostManager.ShowPostMessageBox, TextMode.ShowPostMessageBox);
  // Another driver changes the protocol while setup runs.
  RunInSetup([&] { gPostManager.DisplayPostText = OtherText; });
  LeaveGraphicalSetup();
  EXPECT_EQ(gPostManager.ShowPostMessageBox, TextMode.ShowPostMessageBox);
  EXPECT_EQ(gPostManager.StartPostProgressBar, TextMode.StartPostProgressBar);
  EXPECT_EQ(gPostManager.StepPostProgressBar, TextMode.StepPostProgressBar);
  EXPECT_EQ(gPostManager.ShowPostPopupMenu, TextMode.ShowPostPopupMenu);
  EXPECT_EQ(gPostManager.ShowPostProgressBox, TextMode.ShowPostProgressBox);
  // Leaving must not overwrite an entry that someone else has changed since setup took the table
  // over.
  EXPECT_EQ(gPostManager.DisplayPostText, OtherText);
  // The protocol table is global, so the test undoes its own change for those that follow.
  gPostManager.DisplayPostText = TextMode.DisplayPostText;
}

TEST_F(Dialogs, ListPopupMapsRowsBackToItems) {
  EnterGraphicalSetup();
  // Two of the four items become rows, Monday and Friday, so row 1 stands for item 3. The array is
  // not const because the popup writes to it: the unlisted item comes back with another kind.
  POPUP_MENU_ITEM Items[] = {{.StringId = Str::Monday},
                             {.StringId = POPUP_MENU_ITEM::Unlisted},
                             {.StringId = Str::Tuesday, .ItemKind = PopupItemKind::Hidden},
                             {.StringId = Str::Friday}};
  EFI_STATUS Status = EFI_NOT_STARTED;
  uint16_t Selection = 9;
  const auto Show = [&](size_t First, uint16_t Count) {
    // First and Count are copied because Show returns while the popup is still open; the rest
    // refers to variables of the test, which last longer.
    RunInSetup([&, First, Count] {
      Status = gPostManager.ShowPostPopupMenu(nullptr, Str::BootMenuTitle, 0, Items + First, Count, &Selection);
    });
  };

  Show(0, 4);
  EXPECT_FALSE(Shows("Tuesday"));
  Keyboard().Press(SCAN_ESC);
  EXPECT_EQ(Status, EFI_UNSUPPORTED);
  Show(0, 4);
  // The Ok button picks no row here, so it ends like Escape; Enter on a row is what chooses.
  ClickText("Ok");
  EXPECT_EQ(Status, EFI_UNSUPPORTED);
  // Items 1 and 2 are the unlisted and the hidden one, which leaves no rows and brings up a
  // message instead.
  Show(1, 2);
  EXPECT_TRUE(Shows("No Valid File Available"));
  PressEnter();
  EXPECT_EQ(Selection, 9);

  Show(0, 4);
  Keyboard().Press(SCAN_DOWN);
  PressEnter();
  EXPECT_EQ(Status, EFI_SUCCESS);
  EXPECT_EQ(Selection, 3);
  EXPECT_EQ(Items[1].ItemKind, PopupItemKind::HotKeyOnly);
}

// The question that the list box of the shown list popup stands for.
const SHOWN_CONTROL* ShownListQuestion() {
  // Gives null both when no list box is shown and when the list stands for no question, so callers
  // first check that the list is up.
  const PAGE_NODE* List =
      FindNode(gShownPageTree.Get(), [](PAGE_NODE& Node) { return Node.LayoutType == LAYOUT_TYPE::ListBox; });
  return List ? List->Item.Question.get() : nullptr;
}

// A driver that asks as its submenu is followed: its list stands for that submenu, and one shown later does not.
TEST_F(Dialogs, ADriversListStandsForTheSubmenuThatItAsksAbout) {
  using namespace Ifr;
  SampleDriver Driver;
  const EFI_STRING_ID Basket = Driver.AddText(u"Basket");
  const EFI_STRING_ID Fruit = Driver.AddText(u"Fruit");
  POPUP_MENU_ITEM Items[] = {{.StringId = Driver.AddText(u"Apples")}, {.StringId = Driver.AddText(u"Pears")}};
  const EFI_STRING_ID Inside = Driver.AddText(u"In the basket");
  constexpr uint16_t BasketId = 4;
  uint16_t Chosen = 9;
  Driver.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE&) {
    // Other actions just succeed, so the list comes up for the pending change alone, before the
    // submenu is followed.
    if (Action != EFI_BROWSER_ACTION_CHANGING) return EFI_SUCCESS;
    return gPostManager.ShowPostPopupMenu(Driver.HiiHandle, Fruit, 0, Items, std::size(Items), &Chosen);
  };
  const Question Link{.Id = BasketId, .Store = 0, .Flags = IfrQuestionFlag::Callback, .Prompt = Basket};
  ASSERT_FALSE(EFI_ERROR(Driver.Publish(Form(1, Ask(IfrOp::Ref, Link, U16{2})) +
                                        Form(2, Op(IfrOp::Text, U16{Inside}, U16{0}, U16{Inside})))));
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Sample"});
  FocusRow("Basket");
  PressEnter();
  ASSERT_TRUE(Shows("Pears"));
  const SHOWN_CONTROL* Asked = ShownListQuestion();
  ASSERT_NE(Asked, nullptr);
  EXPECT_EQ(Asked->QuestionId, BasketId);
  EXPECT_EQ(Asked->Type, CONTROL_TYPE_SUBMENU);
  Keyboard().Press(SCAN_DOWN);
  PressEnter();
  EXPECT_EQ(Chosen, 1);
  EXPECT_THAT(RowPrompts(), testing::Contains("In the basket"));

  // The same list, but asked for outside the callback, so no question is being answered and it
  // stands for none.
  RunInSetup([&] { gPostManager.ShowPostPopupMenu(Driver.HiiHandle, Fruit, 0, Items, std::size(Items), &Chosen); });
  ASSERT_TRUE(Shows("Pears"));
  EXPECT_EQ(ShownListQuestion(), nullptr);
  Keyboard().Press(SCAN_ESC);
  // Setup is left while the driver still exists, since its callback refers to variables of this
  // test.
  LeaveGraphicalSetup();
}

TEST_F(Dialogs, AListHoldsMoreThan255Rows) {
  EnterGraphicalSetup();
  size_t Chosen = 0;
  // 300 rows end at index 299, which an 8-bit index would turn into 43.
  RunInSetup([&] { RunListPopup(u"Files", u"", std::vector<std::u16string>(300, u"File"), Chosen); });
  Keyboard().Press(SCAN_END);
  PressEnter();
  EXPECT_EQ(Chosen, 299u);
}

TEST_F(Dialogs, ProgressStopsAt99AndNeverStaysBehind) {
  EnterGraphicalSetup();
  std::vector<std::string> Seen;
  RunInSetup([&] {
    void* Box = nullptr;
    gPostManager.ShowPostProgressBox(ProgressBoxAction::Open, u"Work", u"Busy", nullptr, 0, &Box, nullptr);
    // 100 is shown as 99. Each further update at the same figure adds a dot, up to three, and then
    // the dots start over.
    for (const size_t Percent : {42, 100, 100, 100, 100, 100}) {
      gPostManager.ShowPostProgressBox(ProgressBoxAction::Update, u"Work", u"Busy", nullptr, Percent, &Box, nullptr);
      for (const std::string& Text : ShownTexts()) {
        if (Text.starts_with("Progress: ")) Seen.push_back(Text.substr(10));
      }
    }
  });
  EXPECT_THAT(Seen, testing::ElementsAre("42%", "99%", "99%.", "99%..", "99%...", "99%"));
  // No closing action is sent; the box goes once the code in RunInSetup has ended.
  EXPECT_FALSE(Shows("Busy"));
}

TEST_F(Dialogs, EditBoxChangesTheBufferOnlyOnOk) {
  EnterGraphicalSetup();
  // Room for the four characters that the box allows and the terminator: typing cdef after ab
  // keeps cd and drops ef. Cancel runs first, so that Ok starts from the same ab.
  char16_t Text[5] = u"ab";
  for (const auto& [Button, Expected] : {std::pair{"Cancel", u"ab"}, {"Ok", u"abcd"}}) {
    RunInSetup([&] { RunEditBox(nullptr, 0, 0, Text, 4); });
    Keyboard().Type(u"cdef");
    ClickText(Button);
    EXPECT_EQ(std::u16string(Text), Expected);
  }
}

TEST_F(Dialogs, BootMenuSkipsWhatCannotBoot) {
  SampleOptions Options{{u"Off", 0}, {u"Secret", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}, {u"Third"}};
  EnterGraphicalSetup();
  RunInSetup(ShowGuiBootMenu);
  Screen().Save("boot_menu_dialog");
  EXPECT_FALSE(Shows("Secret"));
  PressEnter();
  // Enter with no move starts option 2, so the inactive and the hidden option take no row before
  // it.
  EXPECT_THAT(Options.Started, testing::ElementsAre(2));
  EXPECT_FALSE(Shows("Boot Menu"));
}

TEST_F(Dialogs, ARunTimeTextIsTheSameInEveryLanguage) {
  // The text would be 1022 + 3 = 1025 characters and is cut at 1023, so of 789 only the 7 stays.
  EXPECT_EQ(SetHiiStringAllLanguages(gEngineHiiHandle, Str::Ok, u"%s%d", std::u16string(1022, u'x'), 789), EFI_SUCCESS);
  for (const char* Language : {"en-US", "ja-JP"}) {
    EXPECT_EQ(GetHiiString(gEngineHiiHandle, Str::Ok, Language), std::u16string(1022, u'x') + u'7');
  }
  EXPECT_TRUE(EFI_ERROR(SetHiiStringAllLanguages(gEngineHiiHandle, 0xFFF0, u"No such string")));
}

}  // namespace
