// Asks for the passwords of locked drives as they arrive during POST.
#include <algorithm>

#include "boot/post/post_screen.h"
#include "boot/security/drives.h"
#include "boot/security/prompt_box.h"
#include "boot/security/security.h"
#include "platform/protocols/security/security_events.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/screen/text_screen.h"

namespace {

// A drive takes five wrong passwords, of either kind, before it wants its power cycled.
constexpr size_t UserAttempts = 3;
constexpr size_t AllAttempts = 5;
constexpr uint32_t DriveLockedCode = 0x03051004;

Event gHddArrival;
EFI_HANDLE gRoundDoneHandle = nullptr;

class HddPrompt {
 public:
  explicit HddPrompt(HDD_RECORD& Drive) : mDrive(Drive) {}

  void Run() {
    if (!AskForUserPassword()) OfferMasterPassword();
  }

 private:
  enum class Outcome { Settled, Wrong, Escaped };

  // These return true when there is nothing left to try: the drive is unlocked, or takes no more passwords.
  bool AskForUserPassword() {
    DrawBox(Str::EnterHddUserPassword);
    ShowPromptMessage(mWidth, Str::EscapeForMasterPassword, mPlace.Below());
    const Outcome Result = Ask(HddPasswordKind::User, UserAttempts);
    if (Result == Outcome::Wrong) Tell(Str::InvalidPassword);
    return Result == Outcome::Settled;
  }

  bool AskForMasterPassword() {
    DrawBox(Str::EnterHddMasterPassword);
    return Ask(HddPasswordKind::Master, AllAttempts) == Outcome::Settled;
  }

  void OfferMasterPassword() {
    const auto Flags = mDrive.ReadPasswordFlags();
    if (Flags && (!(*Flags & HddPasswordFlag::MasterUsable) || AskForMasterPassword())) return;
    Tell(Str::HddStaysLocked);
    ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, DriveLockedCode);
  }

  Outcome Ask(HddPasswordKind Kind, size_t MaxFailures) {
    PasswordText Typed{HDD_SECURITY_PROTOCOL::PasswordSize};
    for (;;) {
      if (mDrive.ReadStatus().value_or(0) & HddStatus::AttemptsExpired) return AskForPowerCycle();
      if (EFI_ERROR(ReadPasswordText(Typed, mPlace))) return Outcome::Escaped;
      if (!EFI_ERROR(UnlockHdd(Typed.View(), mDrive, Kind))) return Outcome::Settled;
      if (++mFailures >= MaxFailures) return Outcome::Wrong;
      ShowPromptMessage(mWidth, Str::InvalidPassword, mPlace, PromptWait::ForEnterOrRetry);
    }
  }

  Outcome AskForPowerCycle() {
    mWidth = GetPromptWidth(0, {Str::HddNeedsPowerCycle});
    mPlace = DrawPromptBox(mDrive.PromptToken, mWidth);
    Tell(Str::HddNeedsPowerCycle);
    return Outcome::Settled;
  }

  void DrawBox(EFI_STRING_ID Request) {
    mWidth = GetPromptWidth(HDD_SECURITY_PROTOCOL::PasswordSize,
                            {Request, Str::EscapeForMasterPassword, Str::InvalidPassword, Str::HddStaysLocked});
    mPlace = DrawPromptBox(mDrive.PromptToken, mWidth);
    ShowPromptMessage(mWidth, Request, mPlace.Above());
  }

  void Tell(EFI_STRING_ID Message) const { ShowPromptMessage(mWidth, Message, mPlace, PromptWait::ForEnter); }

  HDD_RECORD& mDrive;
  size_t mWidth = 0;
  PromptPlace mPlace;
  size_t mFailures = 0;
};

void PromptHddPassword(HDD_RECORD& Drive) {
  const PromptKeyboard OwnKeyboard;
  SignalNamedEvent(SecurityEvent::DrivePromptStarted);
  HddPrompt{Drive}.Run();
  SignalNamedEvent(SecurityEvent::DrivePromptEnded);
  ClearTextScreen();
  if (gST->ConOut) gST->ConOut->SetAttribute(gST->ConOut, TextColor::Highlight);
}

bool AwaitsPrompt(const HDD_RECORD& Drive) { return Drive.Locked && !Drive.Prompted; }

void PromptForLockedHdds() {
  const auto Screen = SaveGraphicsScreen();
  for (HDD_RECORD& Drive : gHddRecords) {
    if (!AwaitsPrompt(Drive)) continue;
    Drive.Prompted = true;
    PromptHddPassword(Drive);
  }
  RestoreGraphicsScreen(Screen);
}

void AnnounceRoundDone() {
  for (EFI_HANDLE Controller : LocateHandles(HddMarker::Arrival)) {
    if (HasProtocol(Controller, HddMarker::Handled)) continue;
    gBS->InstallProtocolInterface(&Controller, &HddMarker::Handled, EFI_NATIVE_INTERFACE, nullptr);
  }
  if (gRoundDoneHandle) {
    gBS->ReinstallProtocolInterface(gRoundDoneHandle, &HddMarker::RoundDone, nullptr, nullptr);
  } else {
    gBS->InstallProtocolInterface(&gRoundDoneHandle, &HddMarker::RoundDone, EFI_NATIVE_INTERFACE, nullptr);
  }
}

void EFIAPI OnHddSecurityArrival(EFI_EVENT, void*) {
  UnlockHddsAtPost();
  // The partitions of a drive that was locked could not be read before.
  for (const HDD_RECORD& Drive : gHddRecords) gBS->ConnectController(Drive.Controller, nullptr, nullptr, true);
  AnnounceRoundDone();
}

}  // namespace

bool StartHddSecurityCheck() {
  gHddArrival = Event::OnProtocol(HddMarker::Arrival, OnHddSecurityArrival);
  if (gHddArrival) gHddArrival.Signal();
  return false;
}

void UnlockHddsAtPost() {
  // An arrival would rebuild the records under an open prompt.
  const RaisedTpl NoArrivals{std::max(CurrentTpl(), TPL_CALLBACK)};
  DriveSecurityStore State{};
  State.Count = static_cast<uint16_t>(BuildHddList());
  if (!gHddFrozen && std::ranges::any_of(gHddRecords, AwaitsPrompt)) PromptForLockedHdds();
  DriveSecurityVariable.WriteValue(State);
}
