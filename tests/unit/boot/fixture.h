// The driver on the reference board, with boot options whose loaders record their launch.
#pragma once

#include <gmock/gmock.h>

#include "boot/options/option_order.h"
#include "engine/boot_manager.h"
#include "engine/state.h"
#include "platform/protocols/post_manager.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/protocol.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"

using namespace std::chrono_literals;
using Host::Console, Host::Cpu, Host::Keyboard, Host::Screen, Host::Service;
using testing::ElementsAre, testing::IsEmpty;

constexpr uint16_t NoOption = 0xFFFF;

// The "BootCurrent" of each loader that was started.
extern std::vector<uint16_t> gLaunches;

// Starts the board and the driver. The POST screen is not up yet.
void StartDriver(LogoMode Logo = LogoMode::TextScreen);
// The same, and then the POST screen.
void StartPost(LogoMode Logo = LogoMode::TextScreen);

// Starts the POST flow on the virtual CPU, to run until it enters setup. If it returns, the result appears here.
const std::optional<EFI_STATUS>& StartFlow(std::optional<uint16_t> TimeoutSeconds = 0);
bool RunUntilTrace(std::string_view Line, Host::Duration Limit = 30s);

// A file that records its launch and returns.
Bytes Loader(EFI_STATUS Result = EFI_SUCCESS);
Host::Drive& UsbDrive();

void WriteOption(uint16_t Number, Bytes Path, uint32_t Attributes = LOAD_OPTION_ACTIVE, std::u16string Name = u"Name");
// An option with a loader of its own, at the end of "BootOrder".
void AddLoaderOption(uint16_t Number, uint32_t Attributes = LOAD_OPTION_ACTIVE);

inline NvramVariable Global(const char16_t* Name) { return {Name, EFI_GLOBAL_VARIABLE}; }

template <typename Store>
void EditStore(auto Edit) {
  const NvramVariable Variable{Store::Name, Store::Guid};
  Store Contents = Variable.ReadValue<Store>().value_or(Store{});
  Edit(Contents);
  NvramVariable Changed = Variable;
  Variable.Read(&Changed.Attributes);
  ASSERT_EQ(Changed.WriteValue(Contents), EFI_SUCCESS);
}

// Counts the installations of a protocol, which is how a named event is raised.
const int& CountEvents(const EFI_GUID& Name);

// A new handle with that device path.
EFI_HANDLE AddDevice(const Bytes& Path);
