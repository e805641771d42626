// How the rows of a page look. The ids select the style of a row's nodes.
#pragma once

#include "gui/pages/model/layout.h"

namespace RowStyle {
enum : NodeId {
  QuestionRow = FirstSharedNodeId,
  StatementRow,
  SeparatorRow,
  PathRow,

  Prompt,
  PromptBesideOne,  // Live reading; the next three ids leave room for two, three and four.
  Link = PromptBesideOne + 4,
  Subtitle,
  Paragraph,
  TextPrompt,
  InformationPrompt,
  SubmenuMark,
  SeparatorLine,
  PathArrow,
  PathButton,

  LiveValue,
  TextValue,
  InformationValue,
  Choice,
  Switch,
  NumberField,
  TextField,
  Picker,
  HealthLink,  // A driver or a controller, with its health in a column beside its name.
};
}  // namespace RowStyle

std::span<const STYLE_ENTRY> GetRowStyles();
