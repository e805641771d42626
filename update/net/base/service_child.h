// Our own instance of one of the platform's network drivers.
#pragma once

#include <utility>

#include "platform/uefi/protocol.h"
#include "update/net/base/debug.h"

// What the trace says when each step of opening fails.
struct ChildFailureTexts {
  std::string_view NoService;
  std::string_view NoChild;
  std::string_view NotOpened;
};

template <typename Protocol>
class ServiceChild {
 public:
  ServiceChild() = default;
  ServiceChild(const ServiceChild&) = delete;
  ~ServiceChild() { Close(); }

  EFI_STATUS Open(EFI_HANDLE Adapter, EFI_HANDLE Agent, const ChildFailureTexts& Texts) {
    Close();
    mAgent = Agent;
    mService = HandleProtocol<EFI_SERVICE_BINDING_PROTOCOL>(Adapter, Protocol::ServiceGuid);
    if (!mService) return TraceFailure(EFI_UNSUPPORTED, Texts.NoService);
    EFI_STATUS Status = mService->CreateChild(mService, &mHandle);
    if (EFI_ERROR(Status) || !mHandle) return TraceFailure(EFI_ERROR(Status) ? Status : EFI_LOAD_ERROR, Texts.NoChild);
    void* Interface = nullptr;
    Status = gBS->OpenProtocol(mHandle, &Protocol::Guid, &Interface, Agent, mHandle, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status) || !Interface)
      return TraceFailure(EFI_ERROR(Status) ? Status : EFI_LOAD_ERROR, Texts.NotOpened);
    mInterface = static_cast<Protocol*>(Interface);
    return EFI_SUCCESS;
  }

  void Close() {
    if (std::exchange(mInterface, nullptr)) gBS->CloseProtocol(mHandle, &Protocol::Guid, mAgent, mHandle);
    if (mHandle) mService->DestroyChild(mService, std::exchange(mHandle, nullptr));
  }

  operator Protocol*() const { return mInterface; }
  Protocol* operator->() const { return mInterface; }
  Protocol* Get() const { return mInterface; }

 private:
  EFI_SERVICE_BINDING_PROTOCOL* mService = nullptr;
  EFI_HANDLE mAgent = nullptr;
  EFI_HANDLE mHandle = nullptr;
  Protocol* mInterface = nullptr;
};
