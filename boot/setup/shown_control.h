// A control of the forms as a row shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/forms/tables.h"

// A copy, so a row never points into tables that a driver has replaced. An entry of a run-time list has texts that are
// in no string package.
struct SHOWN_CONTROL : CONTROL_RECORD {
  SHOWN_CONTROL(const CONTROL_RECORD& Control) : CONTROL_RECORD(Control) {}

  std::u16string GetPrompt() const;
  std::u16string GetHelp() const;
  bool IsSeparator() const { return Type == CONTROL_TYPE_TEXT && GetPrompt() == u":--:"; }
  bool IsCheckBox() const { return Type == CONTROL_TYPE_CHECKBOX || Type == CONTROL_TYPE_MARKED_CHECKBOX; }
  bool IsDateOrTime() const { return Type == CONTROL_TYPE_DATE || Type == CONTROL_TYPE_TIME; }
  // Its prompt is a button, and it has no value to show.
  bool IsLink() const {
    return Type == CONTROL_TYPE_SUBMENU || Type == CONTROL_TYPE_PASSWORD || Type == CONTROL_TYPE_ACTION;
  }
  bool DeletesOption() const {
    return VariableIndex == VarIndex::DeleteBootOption || VariableIndex == VarIndex::DeleteDriverOption;
  }

  std::optional<std::u16string> PromptText;
  std::optional<std::u16string> HelpText;
};

using ControlList = std::vector<SHOWN_CONTROL>;
