// Signature lists, and the secure-boot and TPM state that setup shows.
#include "boot/security/security.h"
#include "boot/security/signature_lists.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/security/tcg_setup.h"
#include "tests/support/setup.h"
#include "tests/unit/security/security_test.h"

namespace {

using Host::RowValue;

constexpr EFI_GUID DatabaseGuid = "D719B2CB-3D3A-4596-A3BC-DAD00E67656F"_guid;
// The type's GUID takes 16 bytes, and three 32-bit sizes take 12.
constexpr size_t HeaderSize = 28;

// The sizes are as given, whether they agree or not.
Bytes List(uint32_t ListSize, uint32_t SignatureSize, uint8_t Filler = 0, uint32_t ExtraHeader = 0,
           const EFI_GUID& Type = EFI_CERT_X509_GUID) {
  Bytes Data = ByteWriter{}.Guid(Type).U32(ListSize).U32(ExtraHeader).U32(SignatureSize).Take();
  // Never shorter than the header, so that a list can claim a size of 0 and still have a whole
  // header to read it from.
  Data.resize(std::max<size_t>(ListSize, HeaderSize), Filler);
  return Data;
}

Bytes operator+(Bytes First, const Bytes& Second) { return ByteWriter{}.Append(First).Append(Second).Take(); }

TEST(SignatureLists, SoundOnesAreTakenApart) {
  // The first list has three signatures of 48 bytes. The second is 28 + 17 = 45 bytes: its one
  // signature is a 16-byte owner and a single byte of data. FirstSignature must point behind the
  // owner, which makes it the last byte of all.
  const Bytes Data = List(HeaderSize + 3 * 48, 48, 0, 0, EFI_CERT_SHA256_GUID) + List(45, 17);
  const auto Lists = ValidateSignatureLists(Data);
  ASSERT_TRUE(Lists && Lists->size() == 2);
  EXPECT_EQ(Lists->front().SignatureCount, 3u);
  EXPECT_EQ(Lists->back().FirstSignature.data(), &Data.back());
  // The largest size that is accepted; one byte more is refused below. The 44 bytes left over
  // behind the last whole signature do no harm.
  EXPECT_TRUE(ValidateSignatureLists(List(0x20000, 100)));
}

// Most cases vary List(100, 72), where the header and one signature fill the list exactly, so that
// one thing is wrong at a time. With the signature header, 28 + 8 + 64 is 100 again, and the
// header's size alone is the reason to refuse.
TEST(SignatureLists, MalformedOnesAreRefused) {
  Bytes Cut = List(100, 72);
  Cut.pop_back();
  const std::pair<const char*, Bytes> Cases[] = {
      {"empty", {}},
      {"cut", Cut},
      {"half a header behind", List(100, 72) + Bytes(27)},
      {"too large", List(0x20001, 100)},
      {"list size 0", List(0, 16)},
      {"no room for a signature", List(44, 16)},
      {"signature size 0", List(100, 0)},
      {"signature smaller than its owner", List(100, 15)},
      {"signature larger than the list", List(100, 73)},
      {"a signature header", List(100, 64, 0, 8)},
      {"unknown type", List(100, 72, 0, 0, DatabaseGuid)},
  };
  for (const auto& [Name, Data] : Cases) EXPECT_FALSE(ValidateSignatureLists(Data)) << Name;
}

class PlatformState : public Host::SetupTest {};

TEST_F(PlatformState, KeysAreComparedWithTheirDefaults) {
  const Bytes Own = List(100, 72, 1), Factory = List(100, 72, 2);
  for (const char16_t* Name : {u"PKDefault", u"KEKDefault", u"dbDefault", u"dbxDefault"}) Global(Name).Write(Factory);
  Global(u"PK").Write(Factory);
  Global(u"KEK").Write(Own);
  NvramVariable{u"db", DatabaseGuid}.Write(Own + Factory);
  // One signature of 272 bytes that has the factory list's bytes inside its data. Finding them
  // there must not count as holding the factory default, so dbx reads as just "Installed".
  Bytes Embedded = List(300, 272);
  std::ranges::copy(Factory, Embedded.begin() + 100);
  NvramVariable{u"dbx", DatabaseGuid}.Write(Embedded);
  Global(u"SecureBoot").WriteValue<uint8_t>(1);

  Host::EnterGraphicalSetup();
  Host::OpenPath("Main", {"Security", "Secure Boot"});
  Screen().Save("secure_boot");
  EXPECT_EQ(RowValue("Secure Boot State"), "Enabled");
  EXPECT_EQ(RowValue("Platform Key (PK)"), "Factory Default");
  EXPECT_EQ(RowValue("Key Exchange Keys (KEK)"), "Installed");
  EXPECT_EQ(RowValue("Authorized Signatures (db)"), "Factory Default and More");
  EXPECT_EQ(RowValue("Forbidden Signatures (dbx)"), "Installed");
  EXPECT_EQ(RowValue("Authorized Timestamps (dbt)"), "Not Installed");

  // A mode that is gone reads as 0, and a malformed key leaves all as it was.
  const NvramVariable States{u"SecureVarPresent", MainFormSetGuid};
  const auto Cached = [](const char16_t* Name) {
    return GetCachedValue<uint8_t>(*FindVariable(Name, EFI_GLOBAL_VARIABLE));
  };
  Global(u"SecureBoot").Delete();
  Global(u"SetupMode").WriteValue<uint8_t>(1);
  CheckSecureBootKeys();
  EXPECT_EQ(Cached(u"SecureBoot"), 0);
  // Signatures of 8 bytes cannot hold their owner. PK is deleted in the same pass, to show that a
  // malformed KEK holds back the changes of the other keys too.
  Global(u"KEK").Write(List(100, 8));
  Global(u"PK").Delete();
  CheckSecureBootKeys();
  EXPECT_EQ(States.Read(), (Bytes{1, 0, 0, 3, 1, 2}));
}

TEST_F(PlatformState, TpmValuesLandAtTheirPlacesInSetup) {
  Host::EnterGraphicalSetup();
  auto* Tpm = reinterpret_cast<uint8_t*>(LocateProtocol<TCG_SETUP_PROTOCOL>());
  // Each byte holds 100 plus its own offset, so an expected value names its source: 104 came from
  // byte 4, and 123 from byte 23.
  for (size_t Byte = 0; Byte < sizeof(TCG_SETUP_PROTOCOL); ++Byte) Tpm[Byte] = 100 + Byte;
  Tpm[24] = 0b11010;
  SetCachedValue<uint8_t>(VarIndex::Setup, 40, 1);
  SetCachedValue<uint8_t>(VarIndex::Setup, 28, 7);
  Host::Chipset().Mmio.Values[0xFED40000] = 0xFF;
  const auto Cached = [](size_t First, size_t Count) {
    const Bytes Setup = GetCachedVariable(VarIndex::Setup);
    return Bytes(Setup.begin() + First, Setup.begin() + First + Count);
  };

  SyncTpmSetupValues();
  EXPECT_EQ(Cached(9, 4), (Bytes{104, 109, 110, 111}));
  EXPECT_EQ(Cached(14, 7), (Bytes{112, 113, 108, 103, 1, 114, 119}));
  EXPECT_EQ(Cached(25, 1), Bytes{123});
  // Bits 1 and 3 of the 0b11010 above arrive as 2 and 8, each in a byte of its own. Byte 28 keeps
  // its 7 as long as PcrBitmapVariable is not written.
  EXPECT_EQ(Cached(28, 10), (Bytes{7, 0, 0, 0, 0, 0, 2, 0, 8, 1}));
  PcrBitmapVariable.WriteValue<uint8_t>(0b10110);
  SyncTpmSetupValues();
  // Bit n of the bitmap goes to byte 28 + n with its weight kept: 0b10110 gives 2, 4 and 16 at 29,
  // 30 and 32.
  EXPECT_EQ(Cached(28, 5), (Bytes{0, 2, 4, 0, 16}));
}

}  // namespace
