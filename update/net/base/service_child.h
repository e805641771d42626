// Our own instance of one of the platform's network drivers.
#pragma once

#include <utility>

#include "platform/uefi/protocol.h"
#include "update/net/base/debug.h"

// What the trace says at each step of opening and closing. An empty text says nothing.
struct ChildTexts {
  std::string_view NoService;
  std::string_view NoChild;
  std::string_view NotOpened;
  std::string_view Locating = {};
  std::string_view Creating = {};
  std::string_view Created = {};  // With the child's handle.
  std::string_view Opening = {};
  std::string_view Closing = {};
  std::string_view Closed = {};  // With the status of CloseProtocol.
  std::string_view Destroying = {};
  std::string_view Destroyed = {};  // With the status of DestroyChild.
  std::string_view DestroyedWell = {};
};

template <typename Protocol>
class ServiceChild {
 public:
  ServiceChild() = default;
  ServiceChild(const ServiceChild&) = delete;
  ~ServiceChild() { Close(); }

  EFI_STATUS Open(EFI_HANDLE Adapter, EFI_HANDLE Agent, const ChildTexts& Texts) {
    Close();
    mTexts = &Texts;
    mAgent = Agent;
    NetDebugPrint(Texts.Locating);
    mService = HandleProtocol<EFI_SERVICE_BINDING_PROTOCOL>(Adapter, Protocol::ServiceGuid);
    if (!mService) return TraceFailure(EFI_UNSUPPORTED, Texts.NoService);
    NetDebugPrint(Texts.Creating);
    EFI_STATUS Status = mService->CreateChild(mService, &mHandle);
    if (EFI_ERROR(Status) || !mHandle) return TraceFailure(EFI_ERROR(Status) ? Status : EFI_LOAD_ERROR, Texts.NoChild);
    NetDebugPrint(Texts.Created, mHandle);
    NetDebugPrint(Texts.Opening);
    void* Interface = nullptr;
    Status = gBS->OpenProtocol(mHandle, &Protocol::Guid, &Interface, Agent, mHandle, EFI_OPEN_PROTOCOL_BY_DRIVER);
    if (EFI_ERROR(Status) || !Interface)
      return TraceFailure(EFI_ERROR(Status) ? Status : EFI_LOAD_ERROR, Texts.NotOpened);
    mInterface = static_cast<Protocol*>(Interface);
    return EFI_SUCCESS;
  }

  void Close() {
    if (std::exchange(mInterface, nullptr)) {
      NetDebugPrint(mTexts->Closing);
      NetDebugPrint(mTexts->Closed, gBS->CloseProtocol(mHandle, &Protocol::Guid, mAgent, mHandle));
    }
    if (!mHandle) return;
    NetDebugPrint(mTexts->Destroying);
    const EFI_STATUS Status = mService->DestroyChild(mService, std::exchange(mHandle, nullptr));
    NetDebugPrint(mTexts->Destroyed, Status);
    if (!EFI_ERROR(Status)) NetDebugPrint(mTexts->DestroyedWell);
  }

  operator Protocol*() const { return mInterface; }
  Protocol* operator->() const { return mInterface; }
  Protocol* Get() const { return mInterface; }

 private:
  const ChildTexts* mTexts = nullptr;
  EFI_SERVICE_BINDING_PROTOCOL* mService = nullptr;
  EFI_HANDLE mAgent = nullptr;
  EFI_HANDLE mHandle = nullptr;
  Protocol* mInterface = nullptr;
};
