// Works out what setup says about each secure-boot key variable.
#include <algorithm>

#include "boot/security/security.h"
#include "boot/security/signature_lists.h"
#include "engine/questions/callbacks.h"
#include "engine/variables/config_routing.h"
#include "platform/crypto/sha256.h"
#include "platform/protocols/security/hash.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"
#include "resources/settings.h"

namespace {

constexpr EFI_GUID EFI_IMAGE_SECURITY_DATABASE_GUID = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;

enum class KeyState : uint8_t { Absent, Present, Default, ExtendedDefault, Flagged };

struct KeyVariable {
  NvramVariable Variable;
  const char16_t* DefaultName;
};

constexpr KeyVariable KeyVariables[] = {
    {{u"dbx", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbxDefault"},
    {{u"dbt", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbtDefault"},
    {{u"dbr", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbrDefault"},
    {{u"db", EFI_IMAGE_SECURITY_DATABASE_GUID}, u"dbDefault"},
    {{u"KEK", EFI_GLOBAL_VARIABLE}, u"KEKDefault"},
    {{u"PK", EFI_GLOBAL_VARIABLE}, u"PKDefault"},
};
using KeyStates = std::array<KeyState, std::size(KeyVariables)>;

constexpr NvramVariable KeyStatesVariable{u"SecureVarPresent", MainFormSetGuid, VariableAccess::Volatile};
constexpr const char16_t* ModeVariables[] = {u"SetupMode", u"SecureBoot", u"VendorKeys", u"AuditMode", u"DeployedMode"};

// Room for a header, an owner and a SHA-256 digest. No certificate is looked for behind a list smaller than that.
constexpr size_t SmallestCertificateList = 76;

// In lower-case hexadecimal, as sha256sum prints it. Nothing on a board without the hash service.
std::optional<std::string> TakeFingerprint(ByteSpan Certificate) {
  auto* Service = LocateProtocol<PLATFORM_HASH_PROTOCOL>();
  const uint8_t* Start = Certificate.data();
  const size_t Size = Certificate.size();
  Sha256Digest Digest{};
  if (!Service || EFI_ERROR(Service->Hash(Service, &EFI_HASH_ALGORITHM_SHA256_GUID, 1, &Start, &Size, Digest.data())))
    return std::nullopt;
  std::string Digits;
  for (const uint8_t Byte : Digest) Digits += FormatAscii("%02x", Byte);
  return Digits;
}

bool HoldsFlaggedCertificate(std::span<const SignatureList> Lists) {
  for (const SignatureList& List : Lists) {
    if (List.Whole.size() < SmallestCertificateList) break;
    if (List.Type != EFI_CERT_X509_GUID && List.Type != EFI_CERT_RSA2048_GUID) continue;
    const auto Fingerprint = TakeFingerprint(List.FirstSignature);
    if (Fingerprint && std::ranges::count(Settings::FlaggedCertificates, *Fingerprint)) return true;
  }
  return false;
}

bool HoldsAtListBoundary(ByteSpan Contents, std::span<const SignatureList> Lists, ByteSpan Wanted) {
  for (const SignatureList& List : Lists) {
    if (Contents.size() < Wanted.size()) break;
    if (std::ranges::equal(Contents.first(Wanted.size()), Wanted)) return true;
    Contents = Contents.subspan(List.Whole.size());
  }
  return false;
}

// Nothing for a variable that is malformed.
std::optional<KeyState> ExamineKeyVariable(const KeyVariable& Key) {
  const Bytes Contents = Key.Variable.Read().value_or(Bytes{});
  if (Contents.empty()) return KeyState::Absent;
  const auto Lists = ValidateSignatureLists(Contents);
  if (!Lists) return std::nullopt;
  if (HoldsFlaggedCertificate(*Lists)) return KeyState::Flagged;

  const Bytes Default = NvramVariable{Key.DefaultName, EFI_GLOBAL_VARIABLE}.Read().value_or(Bytes{});
  if (Default.empty() || !HoldsAtListBoundary(Contents, *Lists, Default)) return KeyState::Present;
  return Default.size() == Contents.size() ? KeyState::Default : KeyState::ExtendedDefault;
}

void MirrorSecureBootState(const KeyStates& States) {
  const ScopedValue Allowed{gBrowserCallbackAllowed, true};
  SetBrowserData(AsBytes(States), KeyStatesVariable.Guid, KeyStatesVariable.Name);
  for (const char16_t* Name : ModeVariables) {
    const uint8_t Mode = NvramVariable{Name, EFI_GLOBAL_VARIABLE}.ReadValue<uint8_t>().value_or(0);
    SetBrowserData(AsBytes(Mode), EFI_GLOBAL_VARIABLE, Name);
  }
}

}  // namespace

void CheckSecureBootKeys() {
  KeyStates States{};
  for (size_t Index = 0; Index < States.size(); ++Index) {
    const auto State = ExamineKeyVariable(KeyVariables[Index]);
    if (!State) return Trace("security: the key variable %s is malformed", KeyVariables[Index].Variable.Name);
    States[Index] = *State;
  }
  KeyStatesVariable.WriteValue(States);
  MirrorSecureBootState(States);
}
