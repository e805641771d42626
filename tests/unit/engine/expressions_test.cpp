/*
 * Puts expressions into published forms and checks what the engine makes of them: computed values,
 * the statuses of nested conditions, consistency checks, mapped storage and option lists. The
 * operator test hangs each expression on a question of its own as the suppressing condition, and
 * Describe evaluates that condition and turns the outcome into text. Operands are written before
 * their operator and wait on a stack.
 */
#include "engine/questions/conditions.h"
#include "engine/questions/expression.h"
#include "platform/uefi/text/collation.h"
#include "tests/unit/engine/fixture.h"

namespace {

using enum IfrOp;
using Expressions = Engine;

void InstallCollation() {
  using Self = EFI_UNICODE_COLLATION_PROTOCOL;
  // Static because it stays installed after the function returns.
  static Self Collation{
      .MetaiMatch = Host::Service<[](Self*, const char16_t* Name, const char16_t* Pattern) -> BOOLEAN {
        // Just enough matching for a pattern with its star at the end: ab* is cut to ab and
        // compared with the start of the name.
        const std::u16string_view Wanted = Pattern;
        return std::u16string_view{Name}.starts_with(Wanted.substr(0, Wanted.find(u'*')));
      }>,
      .StrLwr = Host::Service<[](Self*, char16_t* At) {
        for (; *At; ++At) *At = std::tolower(*At);
      }>,
      .StrUpr = Host::Service<[](Self*, char16_t* At) {
        for (; *At; ++At) *At = std::toupper(*At);
      }>};
  InstallOnNewHandle(Collation);
}

// Turns a failed evaluation into the name of its status, and a result into text by its type.
// Numbers print as signed, so all ones reads -1.
std::string Describe(const CONTROL_RECORD& Control) {
  EXPRESSION_VALUE Result;
  if (const EFI_STATUS Status = EvaluateExpression(Control, Control.Condition, Result))
    return FormatAscii("%r", Status);
  if (Result.IsString()) return "'" + ToUtf8(*Result.GetText(Control.HiiHandle)) + "'";
  if (Result.Type == IfrType::Boolean) return Result.IsTrue() ? "true" : "false";
  return Result.IsNumeric() ? FormatAscii("%d", static_cast<int64_t>(Result.Number)) : "undefined";
}

TEST_F(Expressions, ComputeEveryOperator) {
  InstallCollation();
  // Shift counts wrap at 64: 67 acts as 3, and 2 << 3 >> 1 gives 8. Multiply and Divide use the
  // low 32 bits of the right operand, so 0x100000002 counts as 2 and 0x100000000 as zero, whose
  // quotient is undefined.
  const auto N = Number;
  // A string operand is an id in the driver's package, which is why Describe needs the control's
  // HII handle to read a text.
  const auto S = [&](const char16_t* Words) { return Ifr::Text(Driver.AddText(Words)); };
  // An operator short of operands gives Access Denied, and an operand left over at the end gives
  // Invalid Parameter. Rule 1 reads question 1, so adding 1 gives 4, while rule 2 refers to itself
  // and is aborted. A missing question compares equal to 0.
  const Code Yes = Truth(true), No = Truth(false);
  // Question 1 holds 3, question 2 holds 0x10002, and the question under test holds 3.
  const std::pair<Code, const char*> Cases[] = {
      {IdIs(1, 3), "true"},
      {IdIs(1, 259), "false"},
      {IdIs(999, 0), "true"},
      {Op(EqIdId, U16{1}, U16{2}), "false"},
      {Op(EqIdValList, U16{2}, U16{2}, U16{9}, U16{2}), "true"},
      {Op(QuestionRef1, U16{2}), "65538"},
      {N(1) + Op(QuestionRef2), "3"},
      {N(0x10001) + Op(QuestionRef2), "Not Found"},
      {N(1) + Op(QuestionRef3), "3"},
      {Op(This), "3"},
      {Yes + No + Op(And), "false"},
      {Yes + No + Op(Or) + Op(Not), "false"},
      {Yes + N(1) + Op(And), "Invalid Parameter"},
      {Yes + Op(And), "Access Denied"},
      {Yes + Yes, "Invalid Parameter"},
      {N(5) + N(7) + Op(GreaterThan), "false"},
      {N(7) + N(7) + Op(GreaterEqual), "true"},
      {Op(Ones) + Op(Zero) + Op(LessThan), "true"},
      {N(8) + N(7) + Op(LessEqual), "false"},
      {Op(One) + Op(Uint32, U32{1}) + Op(NotEqual), "false"},
      {S(u"ab") + S(u"ab") + Op(Equal), "true"},
      {S(u"ab") + S(u"b") + Op(LessThan), "true"},
      {S(u"1") + N(1) + Op(Equal), "Invalid Parameter"},
      {N(6) + N(3) + Op(BitwiseAnd) + Op(Uint16, U16{8}) + Op(BitwiseOr) + Op(BitwiseNot), "-11"},
      {N(2) + N(67) + Op(ShiftLeft) + Op(One) + Op(ShiftRight), "8"},
      {N(2) + Op(Dup) + Op(Add) + N(5) + Op(Subtract), "-1"},
      {N(3) + N(0x100000002) + Op(Multiply), "6"},
      {N(7) + N(0x100000002) + Op(Divide), "3"},
      {N(7) + N(4) + Op(Modulo), "3"},
      {N(7) + N(0x100000000) + Op(Divide), "undefined"},
      {No + N(1) + N(2) + Op(Conditional), "2"},
      {Op(Version), "561"},
      {Op(Undefined), "undefined"},
      {Op(RuleRef, U8{1}) + N(1) + Op(Add), "4"},
      {Op(RuleRef, U8{2}), "Aborted"},
      {Yes + Op(Security, EFI_GUID{}) + Op(And), "Unsupported"},
      {N(255) + Op(ToString, U8{2}) + Op(ToUpper) + Yes + Op(ToString, U8{0}) + Op(ToLower) + Op(Catenate), "'FFtrue'"},
      {Op(Ones) + Op(ToString, U8{1}), "'-1'"},
      {S(u"is 0x1f") + Op(ToUint), "31"},
      {S(u"31") + Op(ToUint), "0"},
      {S(u"true") + Op(ToBoolean), "true"},
      {S(u"TRUE") + Op(ToBoolean), "undefined"},
      {N(256) + Op(ToBoolean), "true"},
      {N(1) + Op(StringRef2) + Op(Length), "6"},
      {N(900) + Op(StringRef2), "''"},
      {S(u"ab*") + S(u"abc") + Op(Match), "true"},
      {S(u"aXbx") + S(u"x") + N(0) + Op(Find, U8{0}), "3"},
      {S(u"aXbx") + S(u"x") + N(0) + Op(Find, U8{1}), "1"},
      {S(u"a") + S(u"a") + N(1) + Op(Find, U8{0}), "-1"},
      {S(u"abcd") + N(1) + Op(Ones) + Op(Mid), "'bcd'"},
      {S(u"abcd") + N(9) + N(1) + Op(Mid), "''"},
      {S(u"a, b, c") + S(u", ") + N(1) + Op(Token), "'b'"},
      {S(u"a, b") + S(u", ") + Op(Ones) + Op(Token), "''"},
      {S(u"ab1-") + S(u"09") + N(0) + Op(Span, U8{0}), "2"},
      {S(u"ab1-") + S(u"az09") + N(0) + Op(Span, U8{1}), "3"},
      {N(1) + Op(ToUpper), "Unsupported"},
  };

  // The first rule has the id of a question, and comes before it.
  Code Rows =
      Scope(Op(Rule, U8{1}), Op(QuestionRef1, U16{1})) + Scope(Op(Rule, U8{2}), Op(RuleRef, U8{2})) + Ifr::Numeric({1});
  U16 Id = 10;
  // The ids start at 10, clear of the 1 and 2 that the expressions read. These questions share
  // offset 0 with question 1, which is why This gives 3 as well.
  for (const auto& Case : Cases) Rows += Ifr::SuppressIf(Case.first, Ifr::Numeric({Id++}));
  Driver.Store = Pack(U32{3}, U32{0x10002}, Bytes(Driver.StoreSize - 8));
  Open(Ifr::Form(1, Rows) + Ifr::Form(2, Ifr::Numeric<U32>({2, 4})));
  for (const auto& Case : Cases) EXPECT_EQ(Describe(Control(10 + (&Case - Cases))), Case.second) << &Case - Cases;
}

TEST_F(Expressions, NestedConditionsGiveTheStrongestStatus) {
  const auto Hide = [](bool Holds, const Code& Inside) { return Ifr::SuppressIf(Truth(Holds), Inside); };
  const auto Gray = [](bool Holds, const Code& Inside) { return Ifr::GrayOutIf(Truth(Holds), Inside); };
  const auto Row = [](U16 Id) { return Ifr::Numeric({Id}); };
  const Code Heading = Op(Subtitle, U16{1}, U16{0}, U8{0});
  Open(Ifr::Form(1, Hide(true, Gray(true, Row(1))) + Gray(true, Hide(true, Row(2)) + Hide(false, Row(3))) +
                        Hide(false, Hide(true, Row(4) + Row(5)) + Row(6) + If(DisableIf, Truth(true), Row(7))) +
                        Hide(false, Check(InconsistentIf, 1, Truth(true)) + Scope(Heading, Gray(true, Row(8)))) +
                        Ifr::SuppressIf(Op(And), Row(9))) +
       Gray(true, Hide(false, Ifr::Form(2, Row(10))) + Ifr::Form(3, Row(11))) + Ifr::Form(4, Row(12)));
  std::vector<int> Statuses;
  for (U16 Id = 1; Id <= 12; ++Id) Statuses.push_back(GetControlStatus(Control(Id)));
  // Suppression (1) beats graying (3) whichever encloses the other, and a disabled question counts
  // as suppressed. Question 8 is grayed inside the subtitle's scope. Question 9's condition cannot
  // be evaluated and leaves it active. Questions 10 and 11 inherit the condition around their
  // whole forms.
  EXPECT_THAT(Statuses, ElementsAre(1, 1, 3, 1, 1, 0, 1, 3, 0, 3, 3, 0));
  EXPECT_FALSE(ReportInconsistentIf(Page())) << "a check counts only when no condition encloses it";
}

TEST_F(Expressions, ChecksSeeTheirOwnQuestion) {
  const Code TooBig = Check(InconsistentIf, Driver.AddText(u"Too big"), Op(This) + Number(9) + Op(GreaterThan));
  const Code TooShort =
      Check(NoSubmitIf, Driver.AddText(u"Too short"), Op(This) + Op(Length) + Number(2) + Op(LessThan));
  Open(Ifr::Form(1, Ifr::Numeric({1}, TooBig) + Ifr::String({2, 2}, 2, TooShort)));
  SetControlText(Control(2), u"ab");
  EXPECT_FALSE(ReportInconsistentIf(Page()) || ReportNoSubmitIf());

  SetControlNumber(Control(1), 10);
  SetControlText(Control(2), u"a");
  // A check has a row of its own right behind its question, so rows 1 and 3 are the two checks.
  EXPECT_EQ(GetControlStatus(Page().Controls[1]), CONTROL_STATUS_INCONSISTENT);
  EXPECT_EQ(GetControlStatus(Page().Controls[3]), CONTROL_STATUS_NO_SUBMIT);
  EXPECT_TRUE(ReportInconsistentIf(Page()) && ReportNoSubmitIf());
  EXPECT_THAT(Boxes, ElementsAre("Inconsistency error: Too big", "Submit error: Too short"));
}

TEST_F(Expressions, AStandardFormMapReadsAndWritesThroughExpressions) {
  const auto At = [](IfrOp Access, U16 Offset) { return Op(Access, DefaultStoreId, Offset, IfrType::Uint8); };
  // Map looks the value up in pairs, 1 to 10 and 2 to 20, so the 2 at offset 4 reads as 20.
  const Code Mapped = At(Get, 4) + Scope(Op(Map), Number(1) + Number(10) + Number(2) + Number(20));
  const Code Doubled = Op(This) + Number(2) + Op(Multiply) + At(Set, 5);
  Driver.Store[4] = 2;
  Open(Scope(Op(FormMap, U16{1}, U16{7}, EFI_GUID{}, U16{1}, EFI_HII_STANDARD_FORM_GUID),
             Ifr::Numeric({1}, Op(Read) + Scope(Mapped) + Op(Write) + Scope(Doubled))));
  EXPECT_EQ(GetControlStatus(Control(1)), CONTROL_STATUS_ACTIVE);
  EXPECT_EQ(GetControlNumber(Control(1)), 20u);
  // The write expression doubles 20 to 40 in the byte at offset 5. Reading two bytes shows that
  // offset 6 stayed 0.
  EXPECT_EQ(GetCachedValue<U16>(Control(1).VariableIndex, 5), 40);
}

TEST_F(Expressions, SuppressedOptionsAreLeftOut) {
  const Code Options = Option(1, U8{1}) + Ifr::SuppressIf(IdIs(2, 0), Option(1, U8{2})) + Option(1, U8{3});
  Open(Ifr::Form(1, Ifr::OneOf({1}, Options) + Ifr::CheckBox({2, 1})));
  // Question 2 is still 0, so the middle option is hidden and 3 moves up to index 1.
  EXPECT_EQ(GetOptionList(Control(1)).Options.at(1).Value, 3u);
  SetControlNumber(Control(2), 1);
  EXPECT_EQ(GetOptionList(Control(1)).Options.at(1).Value, 2u);
  // A checkbox brings no options in its form. The engine supplies the list, and its tokens have to
  // be read with the list's own handle.
  const OPTION_VECTOR Box = GetOptionList(Control(2));
  EXPECT_EQ(GetHiiString(Box.HiiHandle, Box.Options.at(1).Token), u"Enabled");
}

}  // namespace
