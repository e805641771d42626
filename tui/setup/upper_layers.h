// What the text-mode setup needs of the layers above it.
#pragma once

#include <memory>
#include <optional>

#include "platform/protocols/message_box_data.h"
#include "tui/core/object.h"

// Everything here is defined under boot/.

// The page's controls, with one for each entry in place of the template of a run-time list.
std::vector<CONTROL_RECORD> ListPageRows(const PAGE_RECORD& Page);

// The commands on all values. Each asks first, in a yes/no box.
void LoadPreviousValues(bool Ask);
bool SaveSetupChanges(const MESSAGE_BOX_DATA* Confirmation);
bool ExitWithoutSaving();

// Does the engine's own work for a chosen row; nothing for an ordinary one.
void HandleSpecialQuestion(CONTROL_RECORD& Control);

std::optional<uint16_t> GetAdjacentLegacyDevice(size_t QuestionOffset, bool Up);

// The control of a password question. It reports a PasswordChange.
std::unique_ptr<TuiControl> CreatePasswordControl();
// Stores the password where the question keeps it, and tells the user when that fails.
void OnPasswordChanged(const CONTROL_RECORD& Control, std::u16string_view Text);
