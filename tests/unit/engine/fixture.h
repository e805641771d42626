// The engine on a small blob of its own, with a sample driver for the forms under test.
#pragma once

#include <gmock/gmock.h>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "engine/startup/entry.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/post_manager.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"
#include "tests/support/sample_driver.h"
#include "tests/support/setup_data_builder.h"

using namespace Ifr;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Base of the engine tests. A test writes variables and publishes forms first, then Open starts
// the driver, builds the tables from what it finds and loads the caches. A store changed after
// that is not seen until something reads it again.
class Engine : public testing::Test {
 protected:
  static constexpr EFI_GUID StoreGuid = SetupDataBuilder::StoreGuid;
  static constexpr NvramVariable Setup{u"Setup", StoreGuid};
  static constexpr U16 SetupStoreId = 9;
  static constexpr U8 Callback = IfrQuestionFlag::Callback;

  static Code DeclareSetup() { return EfiVarStore(StoreGuid, "Setup", 8, SetupStoreId); }

  static void PutBlob(const Bytes& Blob) {
    Host::Volume().Files[Host::SetupDriverFile()] = {
        {EFI_SECTION_FREEFORM_SUBTYPE_GUID, Pack(StoreGuid, Bytes(100))},  // Somebody else's section comes first.
        {EFI_SECTION_FREEFORM_SUBTYPE_GUID, Pack(SETUP_DATA_SECTION_GUID, Blob)}};
  }

  void StartDriver() {
    PutBlob(Blob.Build());
    ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
    gPostManager.ShowPostMessageBox =
        Host::Service<[](const char16_t* Title, const char16_t* Text, uint8_t, uint8_t* Button) {
          Boxes.push_back(ToUtf8(Title) + ": " + ToUtf8(Text));
          if (Button) *Button = Answer;
          return EFI_SUCCESS;
        }>;
  }

  // Starts the driver and then setup, with whatever has been published.
  void Open() {
    StartDriver();
    ASSERT_EQ(BuildSetupTables(), EFI_SUCCESS);
    LoadDefaultsCaches();
    // Has to come after the defaults caches are loaded, because it is handed the standard ones.
    LoadVariableCache(&gStdDefaultsCache);
  }
  void Open(const Code& Forms) {
    ASSERT_EQ(Driver.Publish(Forms), EFI_SUCCESS);
    Open();
  }

  PAGE_RECORD& Page(U16 FormId = 1) { return Page(Driver, FormId); }
  static PAGE_RECORD& Page(const SampleDriver& Owner, U16 FormId = 1) {
    return gPageTable.at(Must(FindPageByGuidAndForm(Owner.Id, FormId)).PageIndex);
  }
  // The search begins at form 1's page but reaches the other forms of the set: the expression
  // tests find question 11 on form 3 this way.
  CONTROL_RECORD& Control(U16 QuestionId) { return Must(FindQuestion(Page().PageIndex, QuestionId)); }

  template <class T>
  static T& Must(T* Found) {
    // A reference needs an object behind it, so the test program stops here. The failure is
    // recorded first to give the reason.
    if (!Found) {
      ADD_FAILURE() << "it is not in the tables";
      std::abort();
    }
    return *Found;
  }

  SetupDataBuilder Blob;
  SampleDriver Driver;
  // Static because the message box is a lambda without captures and cannot reach a fixture object.
  static inline std::vector<std::string> Boxes;
  // The button that a box's user chooses, counted from the left: Yes or Ok.
  static inline uint8_t Answer = 0;
};
