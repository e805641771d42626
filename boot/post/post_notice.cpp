#include "boot/post/post_notice.h"

#include "boot/post/boot_flow.h"
#include "boot/post/post_screen.h"
#include "boot/variables.h"
#include "engine/state.h"
#include "platform/protocols/boot/post_notice.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/protocol.h"

namespace {

constexpr NvramVariable CmosFailureVariable{u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid};
constexpr uint8_t NoInputDevices = 2;
constexpr uint8_t FastBootNoticeReason = 11;

struct CMOS_FAILURE {
  uint8_t Failed;
  uint8_t NoticeDue;
};

/// A fast boot shows only the notices that cannot wait. True when the settings ask for one.
bool PrepareForHandOver(POST_NOTICE_PROTOCOL& Notice) {
  const auto Setup = ReadStore<SetupStore>();
  if (Setup && Setup->FastBoot && Setup->FastBootInput != NoInputDevices) Notice.Prepare();
  Notice.Notice = 0;
  return Setup && Setup->NoticeRequested == 1 && Setup->NoticeReason == FastBootNoticeReason;
}

void ShowNotice(POST_NOTICE_PROTOCOL& Notice) {
  EraseLogo();
  uint8_t Answer = 0;
  const EFI_STATUS Status = Notice.Show(&Answer);
  if (Status == POST_NOTICE_PROTOCOL::EnterSetupStatus || Answer == POST_NOTICE_PROTOCOL::EnterSetupAnswer) {
    gEnterSetupRequest = true;
    gBootFlow = BootFlow::Normal;
    StoreBootFlow(gBootFlow);
  }
}

void AcknowledgeCmosFailure() {
  auto Failure = CmosFailureVariable.ReadValue<CMOS_FAILURE>();
  if (!Failure || Failure->NoticeDue != 1) return;
  Failure->NoticeDue = 0;
  CmosFailureVariable.WriteValue(*Failure);
}

}  // namespace

void RunPostNotice() {
  auto* Notice = LocateProtocol<POST_NOTICE_PROTOCOL>();
  if (!Notice) return;

  bool Requested = false;
  if (IsHandOverStored()) {
    Requested = PrepareForHandOver(*Notice);
  } else {
    Notice->Prepare();
  }

  const auto* Checker = LocateProtocol<POST_NOTICE_CHECK_PROTOCOL>();
  if (!Checker || EFI_ERROR(Checker->Check(Notice))) return;
  constexpr uint8_t Pending = POST_NOTICE_PROTOCOL::Pending;
  if (Requested || Notice->Notice == Pending || Notice->LastingNotice == Pending) {
    ShowNotice(*Notice);
    AcknowledgeCmosFailure();
  }
}
