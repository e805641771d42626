// The started driver with the workbench's forms published, and a post manager whose boxes answer by themselves.
#pragma once

#include <gmock/gmock.h>

#include "engine/boot_manager.h"
#include "engine/startup/entry.h"
#include "engine/strings/languages.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/text/print.h"
#include "tests/support/board.h"
#include "tests/support/loaded_setup.h"
#include "tests/support/workbench.h"

namespace Host {

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    StartBoard();
    ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
    BuildLanguageTable();
    mDriver.Publish();
    gPostManager.ShowPostMessageBox =
        Service<[](const char16_t* Title, const char16_t* Message, uint8_t, uint8_t* Result) {
          Boxes.push_back(ToUtf8(Title) + ": " + ToUtf8(Message));
          if (Result) *Result = Answer;
          return EFI_SUCCESS;
        }>;
  }

  static void LoadSetup() { ASSERT_TRUE(LoadSetupForTextMode()); }

  static CONTROL_RECORD& FindControl(std::u16string_view Prompt) {
    for (PAGE_RECORD& Page : gPageTable) {
      for (CONTROL_RECORD& Control : Page.Controls) {
        if (Page.HiiHandle && GetHiiString(Control.HiiHandle, Control.Prompt) == Prompt) return Control;
      }
    }
    std::abort();
  }

  static inline std::vector<std::string> Boxes;
  static inline uint8_t Answer = 0;
  Workbench::Driver mDriver;
};

}  // namespace Host
