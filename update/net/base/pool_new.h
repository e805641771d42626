// Objects in pool memory, for the instances that the client's Init operations make: when the pool runs out they fail
// with EFI_OUT_OF_RESOURCES, where operator new would halt the machine.
#pragma once

#include <new>
#include <utility>

#include "platform/uefi/pool.h"
#include "update/net/base/debug.h"

// Null when the pool ran out.
template <typename T, typename... Arguments>
T* PoolNew(Arguments&&... Values) {
  void* Memory = AllocateZeroPool(sizeof(T));
  return Memory ? new (Memory) T(std::forward<Arguments>(Values)...) : nullptr;
}

template <typename T>
void PoolDelete(T* Object) {
  if (!Object) return;
  Object->~T();
  gBS->FreePool(Object);
}

// A zeroed instance record with a new session behind it, as DNSInit and HTTPInit make them.
template <typename Record>
EFI_STATUS NewInstance(Record*& Made) {
  Made = static_cast<Record*>(AllocateZeroPool(sizeof(Record)));
  if (!Made) return TraceFailure(EFI_OUT_OF_RESOURCES, "Allocate memory fail\n");
  Made->Session = PoolNew<std::remove_pointer_t<decltype(Made->Session)>>();
  if (Made->Session) return EFI_SUCCESS;
  gBS->FreePool(std::exchange(Made, nullptr));
  return EFI_OUT_OF_RESOURCES;
}
