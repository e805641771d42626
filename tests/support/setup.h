// The graphical setup on the reference board, worked as a user works it.
#pragma once

#include <map>

#include "tests/support/gui.h"

namespace Host {

// Starts the board, the mouse and the setup driver. Boot options are those that exist at the first entry.
void StartSetupDriver();
// Returns with the first page on the screen and the main loop running.
void EnterGraphicalSetup();
// As "Discard Changes & Exit" does. Modal dialogs must have been closed.
void LeaveGraphicalSetup();

// What opens a modal dialog must run inside the main loop. This returns while the dialog is open.
void RunInSetup(std::function<void()> Code);
// Lets slides and scrolls end.
void SettleSetup();

// By keyboard. A row is named by its prompt, and each of these fails the test when it is not there.
void PressEnter();
void OpenTab(std::string_view Title);
void FocusRow(std::string_view Prompt);
// The tab, then one submenu or command after the other.
void OpenPath(std::string_view Tab, std::initializer_list<std::string_view> Rows);
void ChooseOption(std::string_view Prompt, std::string_view Option);
// Replaces what the field holds, and presses Enter.
void TypeValue(std::string_view Prompt, std::u16string_view Text);

// Of the shown tree, whether scrolled into sight or not. Hidden rows are left out.
std::vector<std::string> RowPrompts();
// For each question row of the shown tree, shown or not: how often its nodes took their value or format again.
std::map<std::string, uint32_t> CountRowUpdates();
// The rows whose count rose since Before.
std::vector<std::string> RowsUpdatedSince(const std::map<std::string, uint32_t>& Before);
std::string FocusedPrompt();
// The text of the row's value; "On" or "Off" for a switch.
std::string RowValue(std::string_view Prompt);
bool IsRowGrayed(std::string_view Prompt);

// Call EnterGraphicalSetup once NVRAM and the drives are as the test wants them.
class SetupTest : public testing::Test {
 protected:
  SetupTest() { StartSetupDriver(); }
  // Leaves setup, so that whatever it does not free counts as a leak.
  ~SetupTest() override { LeaveGraphicalSetup(); }
};

}  // namespace Host
