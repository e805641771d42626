// Everything that would throw or abort in a hosted program ends here.
#include "platform/runtime/firmware/fatal.h"

#include <cstdlib>
#include <memory>

#include "platform/hardware/hardware.h"
#include "platform/runtime/library_guard.h"
#include "platform/uefi/trace.h"

void Fatal(const char* Reason) {
  constexpr std::string_view Prefix = "fatal: ";
  struct {
    EFI_STATUS_CODE_DATA Header;
    char Text[96];
  } Line{{sizeof(EFI_STATUS_CODE_DATA), 0, TRACE_LINE_DATA_GUID}, {}};
  size_t Size = Prefix.copy(Line.Text, sizeof(Line.Text));
  Size += std::string_view{Reason}.copy(Line.Text + Size, sizeof(Line.Text) - Size);
  Line.Header.Size = static_cast<uint16_t>(Size);
  const LibraryCallback UsingBootServices;
  ReportStatusCode(EFI_DEBUG_CODE, 0, &Line.Header);
  Hardware::Halt();
}

namespace std {
void __throw_bad_alloc() { Fatal("out of memory"); }
void __throw_bad_array_new_length() { Fatal("array too long"); }
void __throw_bad_function_call() { Fatal("call of an empty function"); }
void __throw_length_error(const char* What) { Fatal(What); }
void __throw_logic_error(const char* What) { Fatal(What); }
void __throw_out_of_range(const char* What) { Fatal(What); }
void __throw_out_of_range_fmt(const char* What, ...) { Fatal(What); }
void terminate() noexcept { Fatal("terminate"); }

// The standard library's own copy of this run-time type check would bring all of exception handling with it.
bool _Sp_make_shared_tag::_S_eq(const type_info&) noexcept { return false; }
}  // namespace std

extern "C" {

void abort() noexcept { Fatal("abort"); }
void __cxa_pure_virtual() { Fatal("call of a pure virtual function"); }
void __stack_chk_fail() { Fatal("stack overrun in a library"); }

// An image is never unloaded after a successful start, so its globals are never destroyed.
void* __dso_handle;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

char __libc_single_threaded = 1;

}  // extern "C"
