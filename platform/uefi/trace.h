// Status codes and the debug trace. Both go to the firmware's status-code protocol, never to the screen.
#pragma once

#include "platform/uefi/text/print.h"

inline constexpr uint32_t EFI_PROGRESS_CODE = 1;
inline constexpr uint32_t EFI_ERROR_CODE = 2;
inline constexpr uint32_t EFI_DEBUG_CODE = 3;
inline constexpr uint32_t EFI_STATUS_CODE_TYPE_MASK = 0xFF;
inline constexpr uint32_t EFI_ERROR_MAJOR = 0x80000000;

// Followed by Size bytes of data.
struct EFI_STATUS_CODE_DATA {
  uint16_t HeaderSize;
  uint16_t Size;
  EFI_GUID Type;
};

// The data type of a trace line: UTF-8 text with no terminator and no line end.
inline constexpr EFI_GUID TRACE_LINE_DATA_GUID = "6B0E5C1D-7A43-4F0B-9D52-38C1E7A4B690"_guid;

using EFI_REPORT_STATUS_CODE = EFI_STATUS(EFIAPI*)(uint32_t Type, uint32_t Value, uint32_t Instance,
                                                   const EFI_GUID* Caller, const EFI_STATUS_CODE_DATA* Data);

struct EFI_STATUS_CODE_PROTOCOL {
  static constexpr EFI_GUID Guid = "D2B2B828-0826-48A7-B3DF-983C006024F0"_guid;
  EFI_REPORT_STATUS_CODE ReportStatusCode;
};

// Where a listener registers; at TPL_HIGH_LEVEL it is called at once rather than from an event.
struct EFI_RSC_HANDLER_PROTOCOL {
  static constexpr EFI_GUID Guid = "86212936-0E76-41C8-A03A-2AF2FC1C39E2"_guid;
  EFI_STATUS(EFIAPI* Register)(EFI_REPORT_STATUS_CODE Listener, EFI_TPL Tpl);
  EFI_STATUS(EFIAPI* Unregister)(EFI_REPORT_STATUS_CODE Listener);
};

void ReportStatusCode(uint32_t Type, uint32_t Value, const EFI_STATUS_CODE_DATA* Data = nullptr);

void TraceList(std::string_view Pattern, std::initializer_list<PrintArgument> Arguments);

// One line of the trace: Trace("boot: %s failed: %r", Name, Status).
template <typename... Types>
void Trace(std::string_view Pattern, const Types&... Arguments) {
  TraceList(Pattern, {PrintArgument(Arguments)...});
}
