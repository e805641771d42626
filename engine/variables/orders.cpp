#include "engine/variables/orders.h"

#include <algorithm>

#include "engine/events.h"
#include "platform/uefi/event.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"

namespace {

const OptionState* FindOption(const std::vector<OptionState>& Options, uint16_t Number) {
  const auto Found = std::ranges::find(Options, Number, &OptionState::Number);
  return Found == Options.end() ? nullptr : &*Found;
}

// An order with exactly one slot per option.
class OrderEditor {
 public:
  OrderEditor(OptionKind Kind, ByteSpan Order)
      : mKind(Kind),
        mOptions(ListOptionStates(Kind)),
        mPlaceholder(UnusedOptionNumber(Kind)),
        mSlots(ReadArray<uint16_t>(Order)) {
    // Default orders may name options that are gone, and lack new ones.
    if (mSlots.size() > mOptions.size()) {
      std::erase_if(mSlots, [&](uint16_t Number) { return Number != mPlaceholder && !FindOption(mOptions, Number); });
    }
    mSlots.resize(mOptions.size(), mPlaceholder);
  }

  size_t SlotCount() const { return mSlots.size(); }

  Bytes ToBytes() const {
    const ByteSpan Data = ElementBytes(mSlots);
    return {Data.begin(), Data.end()};
  }

  void Choose(size_t Position, uint16_t Chosen) {
    const auto Slot = mSlots.begin() + Position;
    if (Chosen == *Slot) return;
    if (Chosen == mPlaceholder) return Disable(Slot);
    if (*Slot == mPlaceholder) return Enable(Chosen);
    if (const auto Other = std::ranges::find(mSlots, Chosen); Other != mSlots.end()) *Other = *Slot;
    *Slot = Chosen;
  }

  // An option is active when the order names it; hidden ones keep their state.
  EFI_STATUS SaveActiveFlags() {
    EFI_STATUS Result = EFI_SUCCESS;
    for (OptionState& Option : mOptions) {
      if (!Option.Hidden) Option.Active = std::ranges::count(mSlots, Option.Number) > 0;
      const EFI_STATUS Status = SaveAttributes(Option.Number, SetOptionActive(mKind, Option.Number, Option.Active));
      if (!EFI_ERROR(Result)) Result = Status;
    }
    return Result;
  }

  // The stored order lists disabled options too.
  void FillPlaceholders() {
    auto Slot = mSlots.begin();
    for (const OptionState& Option : mOptions) {
      if (Option.Active || Option.Hidden) continue;
      Slot = std::find(Slot, mSlots.end(), mPlaceholder);
      if (Slot != mSlots.end()) *Slot = Option.Number;
    }
  }

 private:
  using SlotIterator = std::vector<uint16_t>::iterator;

  // The followers move up, and the placeholder lands in front of the hidden options.
  void Disable(SlotIterator Slot) {
    *Slot = mPlaceholder;
    for (auto Next = Slot + 1; Next != mSlots.end(); ++Next) {
      const OptionState* Option = FindOption(mOptions, *Next);
      if (Option && Option->Hidden) continue;
      std::iter_swap(Slot, Next);
      Slot = Next;
    }
  }

  // The option becomes the last enabled one.
  void Enable(uint16_t Number) {
    const auto Free = std::ranges::find(mSlots, mPlaceholder);
    const auto Present = std::ranges::find(mSlots, Number);
    if (Present < Free) {
      std::rotate(Present, Present + 1, Free);
      return;
    }
    if (Present != mSlots.end()) *Present = mPlaceholder;
    *Free = Number;
  }

  EFI_STATUS SaveAttributes(uint16_t Number, uint32_t Attributes) const {
    const std::u16string Name = Format(mKind == OptionKind::Boot ? u"Boot%04X" : u"Driver%04X", Number);
    const NvramVariable Variable{Name.c_str(), EFI_GLOBAL_VARIABLE};
    auto Option = Variable.Read();
    return Option && WriteAt(*Option, 0, Attributes) ? Variable.Write(*Option) : EFI_SUCCESS;
  }

  OptionKind mKind;
  std::vector<OptionState> mOptions;
  uint16_t mPlaceholder;
  std::vector<uint16_t> mSlots;
};

}  // namespace

void MaskDisabledOptions(OptionKind Kind, Bytes& Order) {
  const std::vector<OptionState> Options = ListOptionStates(Kind);
  for (size_t Offset = 0; const auto Number = ReadAt<uint16_t>(Order, Offset); Offset += sizeof(uint16_t)) {
    const OptionState* Option = FindOption(Options, *Number);
    if (Option && !Option->Active && !Option->Hidden) WriteAt(Order, Offset, UnusedOptionNumber(Kind));
  }
}

void MaskDisabledLegacyDevices(Bytes& LegacyDevOrder) {
  constexpr uint16_t FirstDisabledEntry = 0x100;
  ByteReader In{LegacyDevOrder};
  while (!In.AtEnd()) {
    In.Skip(sizeof(uint32_t));         // The device type.
    const uint16_t Length = In.U16();  // Counts itself.
    if (Length < sizeof Length || Length - sizeof Length > In.Remaining()) return;
    const size_t End = In.Position() + Length - sizeof Length;
    for (size_t Offset = In.Position(); Offset + sizeof(uint16_t) <= End; Offset += sizeof(uint16_t)) {
      if (In.U16() >= FirstDisabledEntry) WriteAt(LegacyDevOrder, Offset, UnusedOptionNumber(OptionKind::Boot));
    }
    In.Seek(End);
  }
}

std::optional<Bytes> EditOrderSlot(OptionKind Kind, ByteSpan Order, size_t Offset, uint16_t Chosen) {
  OrderEditor Editor{Kind, Order};
  const size_t Position = Offset / sizeof Chosen;
  if (Position >= Editor.SlotCount()) return std::nullopt;
  Editor.Choose(Position, Chosen);
  return Editor.ToBytes();
}

EFI_STATUS SaveOptionOrder(OptionKind Kind, ByteSpan Order) {
  OrderEditor Editor{Kind, Order};
  // Before the options are discovered there are no slots, and writing none would delete the order.
  if (Editor.SlotCount() == 0) return EFI_SUCCESS;
  const EFI_STATUS FlagsStatus = Editor.SaveActiveFlags();
  Editor.FillPlaceholders();

  const NvramVariable Variable{Kind == OptionKind::Boot ? u"BootOrder" : u"DriverOrder", EFI_GLOBAL_VARIABLE};
  const Bytes NewOrder = Editor.ToBytes();
  if (Kind == OptionKind::Boot && Variable.Read() != NewOrder) SignalNamedEvent(BootOrderChangedEvent);
  const EFI_STATUS Status = Variable.Write(NewOrder);
  return EFI_ERROR(FlagsStatus) ? FlagsStatus : Status;
}
