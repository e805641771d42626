// Makes Debian's static libraries safe to call from firmware.
//
// They were compiled for Linux: they keep data below the stack pointer, which a timer interrupt would overwrite, and
// they read a stack canary through FS. Every call into one therefore runs inside a LibraryGuard. Interrupts are off
// meanwhile, so guard slices of work (a glyph, some rows, 64 KiB), and use no boot service but through a
// LibraryCallback.
#pragma once

#include "platform/uefi/base.h"

class LibraryGuard {
 public:
  LibraryGuard();
  LibraryGuard(const LibraryGuard&) = delete;
  LibraryGuard& operator=(const LibraryGuard&) = delete;
  ~LibraryGuard();

 private:
  friend class LibraryCallback;

  EFI_TPL mCallerTpl;
  uint64_t mCallerFsBase;
  LibraryGuard* mOuter;
};

// One guarded call.
template <typename Function, typename... Types>
auto Guarded(Function Call, Types... Arguments) {
  const LibraryGuard Guard;
  return Call(Arguments...);
}

// Returns to the guard's caller's priority for a scope of our own code that needs boot services. Outside a guard it
// does nothing. malloc, free and operator new use it by themselves. Never longjmp out of its scope.
class LibraryCallback {
 public:
  LibraryCallback();
  LibraryCallback(const LibraryCallback&) = delete;
  LibraryCallback& operator=(const LibraryCallback&) = delete;
  ~LibraryCallback();

 private:
  LibraryGuard* mGuard;
};
