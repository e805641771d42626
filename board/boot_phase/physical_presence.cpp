#include "board/boot_phase/physical_presence.h"

#include <array>
#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "board/boot_phase/devices.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/services.h"
#include "platform/uefi/system/tcg2.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// The physical-presence memory that QEMU's TPM offers to the operating system and to the firmware.
namespace PpiMemory {
constexpr uint64_t Base = 0xFED45000;
constexpr uint64_t Functions = Base;  // One byte of flags for each request code.
constexpr uint64_t Response = Base + 0x105;
constexpr uint64_t Request = Base + 0x109;
constexpr uint64_t RequestParameter = Base + 0x10D;
constexpr uint64_t LastRequest = Base + 0x111;
constexpr size_t FunctionCount = 256;
}  // namespace PpiMemory

// How a request code is allowed, in the low bits of its flags.
enum class Permission : uint8_t { NotImplemented, FirmwareOnly, Blocked, AskUser, DoNotAskUser };
constexpr uint8_t PermissionMask = 0x07;

namespace Request {
constexpr uint32_t None = 0;
constexpr uint32_t Clear = 5;
constexpr uint32_t EnableClear = 14;
constexpr uint32_t EnableClear2 = 21;
constexpr uint32_t EnableClear3 = 22;
constexpr uint32_t SetPcrBanks = 23;
}  // namespace Request

namespace Response {
constexpr uint32_t Success = 0;
constexpr uint32_t UserAbort = 0xFFFFFFF0;
constexpr uint32_t FirmwareFailure = 0xFFFFFFF1;
}  // namespace Response

// The banks by their bits in a request's parameter, with their TPM algorithm ids and names.
struct Bank {
  uint32_t Bit;
  uint16_t Algorithm;
  const char16_t* Name;
};
constexpr std::array<Bank, 5> Banks{{{0x01, 0x0004, u"SHA1"},
                                     {0x02, 0x000B, u"SHA256"},
                                     {0x04, 0x000C, u"SHA384"},
                                     {0x08, 0x000D, u"SHA512"},
                                     {0x10, 0x0012, u"SM3"}}};

uint32_t ReadPpi32(uint64_t Address) {
  uint32_t Value = 0;
  for (unsigned Byte = 0; Byte < sizeof Value; ++Byte)
    Value |= uint32_t{Hardware::ReadMmio8(Address + Byte)} << 8 * Byte;
  return Value;
}

void WritePpi32(uint64_t Address, uint32_t Value) {
  for (unsigned Byte = 0; Byte < sizeof Value; ++Byte) Hardware::WriteMmio8(Address + Byte, uint8_t(Value >> 8 * Byte));
}

// A command in the TPM's byte order, with the platform hierarchy's empty password where it needs one.
class Command {
 public:
  static constexpr uint16_t NoSessions = 0x8001, WithSessions = 0x8002;
  static constexpr uint32_t PlatformHierarchy = 0x4000000C;
  static constexpr uint32_t PasswordSession = 0x40000009;

  Command(uint32_t Code, bool Authorised) {
    U16(Authorised ? WithSessions : NoSessions);
    U32(0);  // The size, filled in at the end.
    U32(Code);
    if (!Authorised) return;
    U32(PlatformHierarchy);
    U32(9);  // The authorisation area: the password session, no nonce, no attributes, an empty password.
    U32(PasswordSession);
    U16(0);
    mBytes.push_back(0);
    U16(0);
  }

  Command& U8(uint8_t Value) {
    mBytes.push_back(Value);
    return *this;
  }
  Command& U16(uint16_t Value) {
    for (int Shift : {8, 0}) mBytes.push_back(uint8_t(Value >> Shift));
    return *this;
  }
  Command& U32(uint32_t Value) {
    for (int Shift : {24, 16, 8, 0}) mBytes.push_back(uint8_t(Value >> Shift));
    return *this;
  }

  // The TPM's response code; all ones when the command did not reach it.
  uint32_t Submit(EFI_TCG2_PROTOCOL& Tpm) {
    const uint32_t Size = uint32_t(mBytes.size());
    for (int Byte = 0; Byte < 4; ++Byte) mBytes[2 + Byte] = uint8_t(Size >> (24 - 8 * Byte));
    std::array<uint8_t, 64> Reply{};
    if (EFI_ERROR(Tpm.SubmitCommand(&Tpm, Size, mBytes.data(), uint32_t(Reply.size()), Reply.data()))) return ~0u;
    return uint32_t{Reply[6]} << 24 | uint32_t{Reply[7]} << 16 | uint32_t{Reply[8]} << 8 | Reply[9];
  }

 private:
  std::vector<uint8_t> mBytes;
};

constexpr uint32_t CommandClearControl = 0x127, CommandClear = 0x126, CommandPcrAllocate = 0x12B;

uint32_t ClearTpm(EFI_TCG2_PROTOCOL& Tpm) {
  if (const uint32_t Code = Command{CommandClearControl, true}.U8(0).Submit(Tpm)) return Code;
  return Command{CommandClear, true}.Submit(Tpm);
}

// Every bank that the TPM has is allocated with all its registers, or with none.
uint32_t AllocateBanks(EFI_TCG2_PROTOCOL& Tpm, uint32_t Supported, uint32_t Wanted) {
  Command Allocate{CommandPcrAllocate, true};
  std::vector<const Bank*> Listed;
  for (const Bank& Each : Banks) {
    if (Supported & Each.Bit) Listed.push_back(&Each);
  }
  Allocate.U32(uint32_t(Listed.size()));
  for (const Bank* Each : Listed) {
    const uint8_t Registers = (Wanted & Each->Bit) ? 0xFF : 0x00;
    Allocate.U16(Each->Algorithm).U8(3).U8(Registers).U8(Registers).U8(Registers);
  }
  return Allocate.Submit(Tpm);
}

std::u16string BankNames(uint32_t Set) {
  std::u16string Names;
  for (const Bank& Each : Banks) {
    if (!(Set & Each.Bit)) continue;
    if (!Names.empty()) Names += u", ";
    Names += Each.Name;
  }
  return Names.empty() ? u"none" : Names;
}

std::optional<EFI_TCG2_BOOT_SERVICE_CAPABILITY> ReadCapability(EFI_TCG2_PROTOCOL& Tpm) {
  EFI_TCG2_BOOT_SERVICE_CAPABILITY Capability{.Size = sizeof(EFI_TCG2_BOOT_SERVICE_CAPABILITY)};
  if (EFI_ERROR(Tpm.GetCapability(&Tpm, &Capability)) || !Capability.TpmPresent) return std::nullopt;
  return Capability;
}

struct Prompt {
  std::u16string Title;
  std::u16string Message;
  const char16_t* Keys;
};

std::optional<Prompt> Describe(uint32_t Code, uint32_t Parameter, const EFI_TCG2_BOOT_SERVICE_CAPABILITY& Tpm) {
  switch (Code) {
    case Request::Clear:
    case Request::EnableClear:
    case Request::EnableClear2:
    case Request::EnableClear3:
      return Prompt{u"Clear the TPM",
                    u"A change was requested that clears this computer's TPM. All keys that it holds will be lost, "
                    u"and with them the data that they protect.",
                    u"F12: Clear    ESC: Keep"};
    case Request::SetPcrBanks:
      return Prompt{u"Change the TPM's PCR banks",
                    Format(u"A change was requested of the TPM's active PCR banks, from %s to %s. The operating "
                           u"system must support the new banks. Secrets that are bound to the PCRs may become "
                           u"unusable.",
                           BankNames(Tpm.ActivePcrBanks), BankNames(Parameter & Tpm.HashAlgorithmBitmap)),
                    u"F12: Change    ESC: Keep"};
    default: return std::nullopt;
  }
}

// F12 confirms and ESC rejects.
bool UserConfirms(const Prompt& Text) {
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return false;
  ConnectUsb();  // Any keyboard may answer.
  const POST_HOT_KEY Keys[] = {{.ScanCode = SCAN_F12}, {.ScanCode = SCAN_ESC}};
  for (;;) {
    uint8_t Selection = 0;
    POST_HOT_KEY Pressed{};
    const EFI_STATUS Status = PostManager->ShowPostMessageBoxEx(
        Text.Title.c_str(), Text.Message.c_str(), Text.Keys, MessageBoxStyle::Notice, MessageBoxType::NoButtons,
        nullptr, 0, Keys, std::size(Keys), &Selection, &Pressed);
    if (EFI_ERROR(Status)) return false;
    if (Pressed.ScanCode == SCAN_F12) return true;
    if (Pressed.ScanCode == SCAN_ESC) return false;
  }
}

uint32_t Execute(EFI_TCG2_PROTOCOL& Tpm, uint32_t Code, uint32_t Parameter,
                 const EFI_TCG2_BOOT_SERVICE_CAPABILITY& Cap) {
  const uint32_t Result =
      Code == Request::SetPcrBanks ? AllocateBanks(Tpm, Cap.HashAlgorithmBitmap, Parameter) : ClearTpm(Tpm);
  Trace("board: TPM request %u gave %x", Code, Result);
  return Result == 0 ? Response::Success : Response::FirmwareFailure;
}

}  // namespace

void ProcessPhysicalPresenceRequest() {
  auto* Tpm = LocateProtocol<EFI_TCG2_PROTOCOL>();
  const auto Capability = Tpm ? ReadCapability(*Tpm) : std::nullopt;
  if (!Capability) return;
  const uint32_t Code = ReadPpi32(PpiMemory::Request);
  if (Code == Request::None) return;
  const uint32_t Parameter = ReadPpi32(PpiMemory::RequestParameter);
  Trace("board: TPM request %u, parameter %x", Code, Parameter);

  const auto Allowed = Code < PpiMemory::FunctionCount
                           ? Permission(Hardware::ReadMmio8(PpiMemory::Functions + Code) & PermissionMask)
                           : Permission::NotImplemented;
  const auto Text = Describe(Code, Parameter, *Capability);
  uint32_t Outcome = Response::FirmwareFailure;
  if (Text && (Allowed == Permission::AskUser || Allowed == Permission::DoNotAskUser)) {
    const bool Confirmed = Allowed == Permission::DoNotAskUser || UserConfirms(*Text);
    Outcome = Confirmed ? Execute(*Tpm, Code, Parameter, *Capability) : Response::UserAbort;
  }
  WritePpi32(PpiMemory::Response, Outcome);
  WritePpi32(PpiMemory::LastRequest, Code);
  WritePpi32(PpiMemory::RequestParameter, 0);
  WritePpi32(PpiMemory::Request, Request::None);
  Trace("board: TPM request %u answered %x", Code, Outcome);
  // The TPM takes a new configuration at its next start.
  if (Outcome == Response::Success) gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

}  // namespace Board
