#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/date_time_page.h"
#include "gui/toolkit/controls/choices/pickers.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

#include "tests/support/setup.h"

namespace {

using namespace Host;

class DateTimeDialog : public SetupTest {
 protected:
  static void Open() {
    RunInSetup(OpenDateTimePage);
    ASSERT_TRUE(Shows("System Date & Time setting"));
  }
  // The fields are walked in screen order: month, day, year, hour, minute, second.
  static void TypeInto(int Field, std::u16string_view Text) {
    for (int Step = 0; Step < Field; ++Step) Keyboard().Press(u'\t');
    Keyboard().Type(Text);
    Keyboard().Press(u'\r');
  }
};

TEST_F(DateTimeDialog, SetsALeapDayAndKeepsTheDayWithinTheMonth) {
  EnterGraphicalSetup();
  for (const auto& [Field, Text] : {std::pair{2, u"2096"}, {0, u"2"}, {1, u"29"}, {3, u"23"}}) {
    Open();
    TypeInto(Field, Text);
    ClickText("Save");
  }
  EFI_TIME Now = Clock().Calendar();
  EXPECT_EQ((std::tuple{Now.Year, Now.Month, Now.Day, Now.Hour}), (std::tuple{2096, 2, 29, 23}));

  // Another year leaves no 29 February; a year beyond what the clock holds is brought within it.
  Open();
  TypeInto(2, u"2999");
  EXPECT_TRUE(Shows("2097"));
  EXPECT_TRUE(Shows("28"));
  ClickText("Cancel");
  Now = Clock().Calendar();
  EXPECT_EQ((std::tuple{Now.Year, Now.Month, Now.Day}), (std::tuple{2096, 2, 29}));
}

// What the boxes let through is kept in range, but a value that comes from elsewhere starts the field again from zero.
TEST_F(DateTimeDialog, AnHourOrMinuteThatNoDayHasBecomesZero) {
  EnterGraphicalSetup();
  const EFI_TIME Before = Clock().Calendar();
  for (const auto& [Field, Value, Hour, Minute] :
       {std::tuple<int, int, int, int>{4, 60, Before.Hour, 0}, {3, 14, 14, 0}, {3, 24, 0, 0}}) {
    Open();
    RunInSetup([Field, Value] {
      int EditBoxes = 0;
      PAGE_NODE* Box = FindNode(gShownPageTree.Get(), [&](PAGE_NODE& Node) {
        return Node.LayoutType == LAYOUT_TYPE::EditBox && EditBoxes++ == Field;
      });
      ControlEvent Typed{.Code = CONTROL_EVENT_ACTIVATE, .Value = uint64_t(Value)};
      NodeEventCallback(Box, Typed);
    });
    ClickText("Save");
    const EFI_TIME Now = Clock().Calendar();
    EXPECT_EQ((std::tuple{Now.Day, Now.Hour, Now.Minute}), (std::tuple{Before.Day, Hour, Minute})) << Value;
  }
}

TEST_F(DateTimeDialog, FollowsTheClockUntilTyped) {
  EnterGraphicalSetup();
  EFI_TIME Late = Clock().Calendar();
  std::tie(Late.Hour, Late.Minute, Late.Second) = std::tuple{23, 59, 58};
  Clock().SetCalendar(Late);
  Open();
  Cpu().RunFor(3s);
  EXPECT_THAT(ShownTexts(), testing::Contains("00")) << "the hour rolls over";
  EXPECT_THAT(ShownTexts(), testing::Not(testing::Contains("59")));

  Keyboard().Press(u'1');
  const std::vector<std::string> Frozen = ShownTexts();
  Cpu().RunFor(3s);
  EXPECT_EQ(ShownTexts(), Frozen);
}

TEST_F(DateTimeDialog, FieldsShowTwoDigitsAndTheYearInFull) {
  EnterGraphicalSetup();
  Clock().SetCalendar({.Year = 2031, .Month = 1, .Day = 4, .Hour = 1, .Minute = 3, .Second = 9});
  Open();
  for (const char* Field : {"01", "04", "2031", "03", "09"}) EXPECT_TRUE(Shows(Field)) << Field;
  EXPECT_THAT(ShownTexts(), testing::Not(testing::Contains("3")));

  // A typed number is padded once it is taken, and so is one stepped with the minus key.
  TypeInto(4, u"7");
  EXPECT_TRUE(Shows("07"));
  Keyboard().Press(u'-');
  EXPECT_TRUE(Shows("06"));
}

TEST_F(DateTimeDialog, StaysOpenWhenTheClockRefuses) {
  EnterGraphicalSetup();
  const EFI_TIME Before = Clock().Calendar();
  Clock().SetTimeResult = EFI_DEVICE_ERROR;
  Open();
  TypeInto(2, u"2050");
  ClickText("Save");
  EXPECT_TRUE(Shows("The clock did not take this date and time."));
  PressEnter();
  EXPECT_TRUE(Shows("System Date & Time setting"));
  EXPECT_TRUE(Shows("2050"));
  EXPECT_EQ(Clock().Calendar().Year, Before.Year);
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("System Date & Time setting"));
}

// Other drivers' forms can still show a date in place, in any language.
TEST_F(DateTimeDialog, APickerSpeaksTheLanguageOfTheSetup) {
  constexpr int32_t LabelRoom = 8;
  EnterGraphicalSetup();
  for (const char* Language : {"en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"}) {
    CView* View = nullptr;
    RunInSetup([&] {
      gPlatformLangCache = Language;
      auto* Picker = Create<CDatePicker>(CRootElement::GetInstance().GetView());
      View = Picker->GetView();
      View->SetSize(300, 40);
      Picker->SetValueType(VALUE_DATE);
      Picker->SetValue(EFI_TIME{.Year = 2024, .Month = 3, .Day = 5});
      Picker->SetInteractive(true);
      Picker->UpdateFocusEntry();
      CFocusChain::GetInstance().SetFocus(View);
    });
    Keyboard().Press(u'\r');
    SettleSetup();
    if (std::string_view(Language) == "de-DE") Screen().Save("picker-de-DE");
    const auto Accept = FindText(ToUtf8(GetHiiString(Str::PickerSet)));
    const auto Cancel = FindText(ToUtf8(GetHiiString(Str::Cancel)));
    ASSERT_TRUE(Accept && Cancel) << Language;
    // The two buttons are equally wide and side by side. A label keeps some room on either side, else it is cut off.
    const int32_t ButtonPitch = (Cancel->Left + Cancel->Right - Accept->Left - Accept->Right) / 2;
    for (const Gfx::IntRect& Label : {*Accept, *Cancel}) {
      EXPECT_LE(Label.Right - Label.Left + 2 * LabelRoom, ButtonPitch) << Language;
    }
    EXPECT_TRUE(Shows(" 05 ")) << Language;
    EXPECT_TRUE(Shows("2024")) << Language;
    RunInSetup([&] { View->RemoveFromParent(); });
  }
}

}  // namespace
