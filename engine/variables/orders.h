// The boot, driver and legacy orders in their edited form. In the cache a disabled entry is a placeholder, and an
// order runs: enabled options, placeholders, hidden options.
#pragma once

#include <optional>

#include "engine/boot_manager.h"

// From the stored form to the edited one.
void MaskDisabledOptions(OptionKind Kind, Bytes& Order);
void MaskDisabledLegacyDevices(Bytes& LegacyDevOrder);

// The whole order after the question at Offset chose that option or the placeholder; nothing when there is no such
// slot.
std::optional<Bytes> EditOrderSlot(OptionKind Kind, ByteSpan Order, size_t Offset, uint16_t Chosen);

// Writes the order variable and the active flag of every option variable. Returns the first failure.
EFI_STATUS SaveOptionOrder(OptionKind Kind, ByteSpan Order);
