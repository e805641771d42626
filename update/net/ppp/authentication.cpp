#include "update/net/ppp/authentication.h"

#include <bearssl/bearssl_hash.h>

#include <algorithm>

#include "platform/runtime/library_guard.h"
#include "update/net/base/debug.h"

namespace {

enum PapCode : uint8_t { AuthenticateRequest = 1, AuthenticateAck, AuthenticateNak };
enum ChapCode : uint8_t { ChapChallenge = 1, ChapResponse, ChapSuccess, ChapFailure };

constexpr unsigned PatienceTicks = 30 * PppTicksPerSecond;

ByteSpan LoginBytes(const char* Field) {
  return ElementBytes(std::span{Field, std::find(Field, Field + PPPOE_CONFIG::MaxLoginLength, '\0')});
}

std::array<uint8_t, br_md5_SIZE> Md5(std::initializer_list<ByteSpan> Parts) {
  std::array<uint8_t, br_md5_SIZE> Digest;
  br_md5_context Context;
  const LibraryGuard Guard;
  br_md5_init(&Context);
  for (const ByteSpan Part : Parts) br_md5_update(&Context, Part.data(), Part.size());
  br_md5_out(&Context, Digest.data());
  WipeMemory(&Context, sizeof(Context));
  return Digest;
}

}  // namespace

void Login::Begin() {
  mBegun = true;
  mOutcome = Outcome::Pending;
  mAwaitedIdentifier.reset();
  mTicks = 0;
}

void Login::Tick() {
  if (mOutcome == Outcome::Pending && ++mTicks >= PatienceTicks) mOutcome = Outcome::Refused;
}

void Login::Conclude(const LCP_PACKET& Answer, Outcome Verdict) {
  if (!mBegun || mOutcome != Outcome::Pending || Answer.Identifier != mAwaitedIdentifier) return;
  if (Verdict == Outcome::Accepted) NetDebugPrint("Authentication Success\n");
  mOutcome = Verdict;
}

void PAP_SERVICE::PapSendAuthenticate() {
  NetDebugPrint("PAP Send Authentication\n");
  // A growing buffer would leave pieces of the password behind.
  std::array<uint8_t, 2 * (1 + PPPOE_CONFIG::MaxLoginLength)> Request;
  uint8_t* End = Request.data();
  for (const ByteSpan Field : {LoginBytes(mConfig.Login_Name), LoginBytes(mConfig.Login_Password)}) {
    *End++ = static_cast<uint8_t>(Field.size());
    End = std::ranges::copy(Field, End).out;
  }
  mAwaitedIdentifier = ++gPppIdentifier;
  mCarrier.SendPacket(PppProtocol::Pap, AuthenticateRequest, *mAwaitedIdentifier, {Request.data(), End});
  WipeMemory(Request.data(), Request.size());
}

void PAP_SERVICE::PPP_PAP_Interpret(const LCP_PACKET& Packet) {
  NetDebugPrint("PPP_PAP_Interpret\n");
  if (Packet.Code == AuthenticateAck) Conclude(Packet, Outcome::Accepted);
  if (Packet.Code == AuthenticateNak) Conclude(Packet, Outcome::Refused);
}

void CHAP_SERVICE::PPP_CHAP_Interpret(const LCP_PACKET& Packet) {
  NetDebugPrint("PPP_CHAP_Interpret\n");
  if (Packet.Code == ChapChallenge) ChapSendResponse(Packet);
  if (Packet.Code == ChapSuccess) Conclude(Packet, Outcome::Accepted);
  if (Packet.Code == ChapFailure) Conclude(Packet, Outcome::Refused);
}

void CHAP_SERVICE::ChapSendResponse(const LCP_PACKET& Challenge) {
  ByteReader In{Challenge.Data};
  const ByteSpan Value = In.Bytes(In.U8());
  if (!In.Ok()) return;
  const auto Digest = Md5({AsBytes(Challenge.Identifier), LoginBytes(mConfig.Login_Password), Value});
  mAwaitedIdentifier = Challenge.Identifier;
  mCarrier.SendPacket(PppProtocol::Chap, ChapResponse, Challenge.Identifier,
                      ByteWriter{}.U8(Digest.size()).Append(Digest).Append(LoginBytes(mConfig.Login_Name)).Span());
}
