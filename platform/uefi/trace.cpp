#include "platform/uefi/trace.h"

#include <algorithm>

#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"

void ReportStatusCode(uint32_t Type, uint32_t Value, const EFI_STATUS_CODE_DATA* Data) {
  auto* Codes = LocateProtocol<EFI_STATUS_CODE_PROTOCOL>();
  if (!Codes) return;
  // The platform drops a report that interrupts another, so no timer may run in between.
  const RaisedTpl Alone{std::max(CurrentTpl(), TPL_NOTIFY)};
  Codes->ReportStatusCode(Type, Value, 0, nullptr, Data);
}

void TraceList(std::string_view Pattern, std::initializer_list<PrintArgument> Arguments) {
  constexpr size_t MaxLineSize = 4096;
  const std::string Line = ToUtf8(FormatList(Widen(Pattern), Arguments)).substr(0, MaxLineSize);
  const EFI_STATUS_CODE_DATA Header{sizeof(Header), static_cast<uint16_t>(Line.size()), TRACE_LINE_DATA_GUID};
  const Bytes Record = ByteWriter{}.Write(Header).Append(ElementBytes(Line)).Take();
  ReportStatusCode(EFI_DEBUG_CODE, 0, reinterpret_cast<const EFI_STATUS_CODE_DATA*>(Record.data()));
}
