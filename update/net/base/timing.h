// The client's waits, each of which has a limit, and its source of changing numbers.
#pragma once

#include <functional>

#include "platform/uefi/event.h"
#include "platform/uefi/net/link.h"

inline constexpr uint64_t NetGuardTime = TimerSeconds(10);

// Calls Poll, if there is one, until the condition holds. EFI_TIMEOUT when the limit comes first, or what a watch
// ended the wait with.
EFI_STATUS PollUntil(const std::function<bool()>& Condition, uint64_t Limit, const std::function<void()>& Poll = {});

// Ends every wait of the client early while it lives, as soon as its check gives a result other than EFI_SUCCESS: the
// user giving up, the link going down, or the end of the time for a whole transfer. Watches may end in any order.
class WaitWatch {
 public:
  explicit WaitWatch(std::function<EFI_STATUS()> Check);
  ~WaitWatch();
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;

  // The first result of the watches that ends a wait, else EFI_SUCCESS.
  static EFI_STATUS CheckAll();

 private:
  std::function<EFI_STATUS()> mCheck;
};

// Learns when a network driver has finished a request.
class Completion {
 public:
  Completion() : mEvent{Event::OnSignal(SetFlagOnEvent, &mDone)} {}
  Completion(const Completion&) = delete;

  // Readies a token for a new request. If there was no event to be had, the driver refuses the token.
  template <typename TokenType>
  TokenType* Arm(TokenType& Token) {
    mDone = false;
    mToken = &Token;
    Token.Event = mEvent.Get();
    Token.Status = EFI_NOT_READY;
    return &Token;
  }

  // False when there was no event to be had.
  explicit operator bool() const { return static_cast<bool>(mEvent); }
  bool IsDone() const { return mDone; }

  // The request's result, or EFI_TIMEOUT; then the driver still holds the token.
  template <typename Protocol>
  EFI_STATUS Await(Protocol* Driver, uint64_t Limit = NetGuardTime) {
    const EFI_STATUS Waited = PollUntil([this] { return mDone; }, Limit, [=] { Driver->Poll(Driver); });
    return EFI_ERROR(Waited) ? Waited : mToken->Status;
  }

 private:
  bool mDone = false;
  Event mEvent;
  const EFI_COMPLETION_TOKEN* mToken = nullptr;
};

// Mixed from the real-time clock, for DNS identifiers and PPP magic numbers. It may stay the same for a second.
uint32_t NetTimeValue();
