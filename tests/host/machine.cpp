/*
 * Builds the UEFI tables that the host tests run on and publishes them once per process. PowerOn
 * fills the tables first, then installs the protocols, mounts the firmware volume and creates the
 * setup driver's image handle on it. From then on, status codes reported by the code under test
 * end up in the shared Log, where a test can search them. The file helpers resolve paths against
 * the source and build folders, and a failure in the harness itself ends the process through
 * Misuse.
 */
#include "tests/host/machine.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/status_text.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

EFI_BOOT_SERVICES gBootServices;
EFI_RUNTIME_SERVICES gRuntimeServices;
EFI_SYSTEM_TABLE gSystemTable{
    .FirmwareVendor = u"Host", .RuntimeServices = &gRuntimeServices, .BootServices = &gBootServices};

// Each report takes one of three ways: a trace line or a code with a text goes to Lines, and a
// code without a text goes to Codes as its type and value. Printing doesn't depend on Recording.
EFI_STATUS EFIAPI OnStatusCode(uint32_t Type, uint32_t Value, uint32_t, const EFI_GUID*,
                               const EFI_STATUS_CODE_DATA* Data) {
  // Read at the first report; a later change of the environment has no effect.
  static const bool Printing = std::getenv("VORLAN_TRACE") != nullptr;
  if (Data && Data->Type == TRACE_LINE_DATA_GUID) {
    // The text begins behind the header and is measured by Size, so it needs no terminator.
    const std::string Line{reinterpret_cast<const char*>(Data) + Data->HeaderSize, Data->Size};
    if (Printing) std::fprintf(stderr, "%s\n", Line.c_str());
    if (Log().Recording) Log().Lines.push_back(Line);
  } else if (const char* Text = StatusCodeText(Data)) {
    if (Printing) std::fputs(Text, stderr);
    if (Log().Recording) Log().Lines.push_back(Text);
  } else if (Log().Recording) {
    Log().Codes.push_back({Type, Value});
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI InstallConfigurationTable(const EFI_GUID* Guid, void* Table) {
  static std::vector<EFI_CONFIGURATION_TABLE> Tables;
  // Dropping the old entry first keeps one entry per GUID. A null Table therefore just removes it.
  std::erase_if(Tables, [&](const auto& Entry) { return Entry.VendorGuid == *Guid; });
  if (Table) Tables.push_back({*Guid, Table});
  // The vector may have moved its storage, so pointer and count are published again after each
  // change.
  gSystemTable.ConfigurationTable = Tables.data();
  gSystemTable.NumberOfTableEntries = Tables.size();
  return EFI_SUCCESS;
}

void AddSmallServices() {
  gBootServices.InstallConfigurationTable = InstallConfigurationTable;
  gBootServices.CalculateCrc32 = Service<[](const void* Data, size_t Size, uint32_t* Crc) {
    if (!Data || Size == 0) return EFI_INVALID_PARAMETER;
    *Crc = static_cast<uint32_t>(crc32_z(0, static_cast<const uint8_t*>(Data), Size));
    return EFI_SUCCESS;
  }>;
  // CopyMem must cope with overlapping buffers, hence memmove.
  gBootServices.CopyMem = Service<[](void* To, const void* From, size_t Size) { std::memmove(To, From, Size); }>;
  // SetMem takes the size before the value, the reverse of memset.
  gBootServices.SetMem = Service<[](void* To, size_t Size, uint8_t Value) { std::memset(To, Value, Size); }>;
  gRuntimeServices.ResetSystem =
      Service<[](EFI_RESET_TYPE Type, EFI_STATUS, size_t, const void*) { Cpu().Reset(Type); }>;
}

}  // namespace

void PowerOn() {
  if (gST) return;
  AddMemoryServices(gBootServices);
  AddEventServices(gBootServices);
  AddHandleServices(gBootServices);
  AddImageServices(gBootServices);
  AddClockServices(gRuntimeServices);
  AddVariableServices(gRuntimeServices);
  AddSmallServices();
  // Comes after the tables are filled, so that code which finds gST set also finds the services.
  // The image handle is still null here and follows below.
  RememberSystemTable(nullptr, &gSystemTable);

  static EFI_STATUS_CODE_PROTOCOL StatusCodes{OnStatusCode};
  InstallOnNewHandle(StatusCodes);
  InstallCollation();
  InstallHiiDatabase();
  InstallHiiRouting();
  Volume().Mount(BuildPath("firmware/volume"));

  // The protocol's interface is the list itself, starting at its first byte, so the bytes have to
  // stay in place for the life of the process.
  static Bytes PackageList = ReadHostFile(BuildPath("generated/resources/strings.hii"));
  gImageHandle = Images().NewImageHandle(Volume().Handle, SetupDriverFile());
  InstallProtocol(gImageHandle, PackageList.front(), EFI_HII_PACKAGE_LIST_PROTOCOL_GUID);
}

EFI_GUID SetupDriverFile() { return ParseGuid(VORLAN_DRIVER_FILE_GUID); }

bool StatusLog::Contains(std::string_view Text) const {
  // Looks for a part of a line, and in Lines alone; Codes must be compared separately.
  return std::ranges::any_of(Lines, [&](const std::string& Line) { return Line.find(Text) != std::string::npos; });
}

StatusLog& Log() { return Instance<StatusLog>(); }

std::string SourcePath(std::string_view Relative) { return VORLAN_SOURCE_DIR "/" + std::string{Relative}; }
std::string BuildPath(std::string_view Relative) { return VORLAN_BUILD_DIR "/" + std::string{Relative}; }

Bytes ReadHostFile(const std::string& Path) {
  // Opened at the end so that tellg gives the size; the read then starts again from 0.
  std::ifstream File{Path, std::ios::binary | std::ios::ate};
  if (!File) Misuse(("cannot read " + Path).c_str());
  Bytes Contents(static_cast<size_t>(File.tellg()));
  File.seekg(0).read(reinterpret_cast<char*>(Contents.data()), static_cast<std::streamsize>(Contents.size()));
  return Contents;
}

// Prints and nothing more: a missed budget doesn't fail the run. A value equal to the budget is
// still within it.
void ReportFigure(std::string_view What, double Value, double Budget, std::string_view Unit) {
  // %s needs a terminator, which a string_view doesn't promise.
  const std::string UnitText{Unit};
  std::printf("%-64s %9.2f %-4s budget %g%s\n", std::string{What}.c_str(), Value, UnitText.c_str(), Budget,
              Value > Budget ? "  MISSED" : "");
}

// Doesn't return, so callers such as ReadHostFile go on without an error path.
void Misuse(const char* What) {
  std::fprintf(stderr, "host UEFI: %s\n", What);
  std::abort();
}

}  // namespace Host
