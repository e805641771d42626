#include "board/pointer/hid_report.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/uefi/bus/usb.h"
#include "platform/uefi/formats/bytes.h"

namespace Board {
namespace {

// An item's first byte without its two size bits.
enum class Item : uint8_t {
  Input = 0x80,
  Output = 0x90,
  Collection = 0xA0,
  Feature = 0xB0,
  EndCollection = 0xC0,
  UsagePage = 0x04,
  LogicalMinimum = 0x14,
  LogicalMaximum = 0x24,
  ReportSize = 0x74,
  ReportId = 0x84,
  ReportCount = 0x94,
  Push = 0xA4,
  Pop = 0xB4,
  Usage = 0x08,
  UsageMinimum = 0x18,
  UsageMaximum = 0x28,
  Long = 0xFC,
};
constexpr uint8_t ItemSizeMask = 0x03;
constexpr size_t ItemSizes[] = {0, 1, 2, 4};

// The page is in the upper half.
enum Usage : uint32_t {
  UsagePointer = 0x0001'0001,
  UsageMouse = 0x0001'0002,
  UsageX = 0x0001'0030,
  UsageY = 0x0001'0031,
  UsageWheel = 0x0001'0038,
  UsageFirstButton = 0x0009'0001,
};

constexpr uint32_t InputIsConstant = 1 << 0;
constexpr uint32_t InputIsVariable = 1 << 1;
constexpr uint32_t InputIsRelative = 1 << 2;

constexpr uint32_t MaxFieldBits = 32;
constexpr uint64_t MaxReportBits = uint64_t{8} * 1024;
constexpr size_t MaxUsages = 256;

constexpr int32_t SignExtend(uint32_t Value, size_t Bits) {
  return Bits == 0 ? 0 : static_cast<int32_t>(Value << (MaxFieldBits - Bits)) >> (MaxFieldBits - Bits);
}

HidField* FieldFor(HidPointerLayout& Layout, uint32_t Which) {
  if (Which == UsageX) return &Layout.X;
  if (Which == UsageY) return &Layout.Y;
  if (Which == UsageWheel) return &Layout.Wheel;
  return Which - UsageFirstButton < Layout.Buttons.size() ? &Layout.Buttons[Which - UsageFirstButton] : nullptr;
}

class DescriptorParser {
 public:
  std::optional<HidPointerLayout> Parse(ByteSpan Descriptor) {
    ByteReader In{Descriptor};
    while (!In.AtEnd()) {
      const uint8_t Prefix = In.U8();
      const auto Kind = static_cast<Item>(Prefix & ~ItemSizeMask);
      const size_t Size = ItemSizes[Prefix & ItemSizeMask];
      const auto Value = static_cast<uint32_t>(In.Uint(Size));
      if (Kind == Item::Long) In.Skip(Value & UINT8_MAX);
      if (!In.Ok() || !Apply(Kind, Value, Size)) return std::nullopt;
    }
    for (auto& [Id, Found] : mReports) {
      Found.Layout.ReportId = Id;
      if (Found.Layout.X.Bits != 0 && Found.Layout.Y.Bits != 0) return Found.Layout;
    }
    return std::nullopt;
  }

 private:
  // These last from one field to the next.
  struct Globals {
    uint32_t UsagePage = 0;
    int32_t Minimum = 0;
    int32_t Maximum = 0;
    uint32_t Bits = 0;
    uint32_t Count = 0;
    uint8_t ReportId = 0;
  };
  struct Report {
    uint32_t Bits = 0;
    HidPointerLayout Layout;
  };

  bool Apply(Item Kind, uint32_t Value, size_t Size) {
    const uint32_t FullUsage = Size == sizeof(uint32_t) ? Value : mGlobals.UsagePage << 16 | Value;
    const int32_t Signed = SignExtend(Value, Size * 8);
    switch (Kind) {
      case Item::UsagePage: mGlobals.UsagePage = Value; break;
      case Item::LogicalMinimum: mGlobals.Minimum = Signed; break;
      // Many devices write a maximum of 255 or 65535 as if it had no sign.
      case Item::LogicalMaximum: mGlobals.Maximum = mGlobals.Minimum < 0 ? Signed : static_cast<int32_t>(Value); break;
      case Item::ReportSize: mGlobals.Bits = Value; break;
      case Item::ReportCount: mGlobals.Count = Value; break;
      case Item::ReportId: mGlobals.ReportId = static_cast<uint8_t>(Value); break;
      case Item::Push: mPushed.push_back(mGlobals); break;
      case Item::Pop: return Pop();
      case Item::Usage: AddUsages(FullUsage, FullUsage); break;
      case Item::UsageMinimum: mUsageMinimum = FullUsage; break;
      case Item::UsageMaximum: AddUsages(mUsageMinimum, FullUsage); break;
      case Item::Collection: OpenCollection(); break;
      case Item::EndCollection: return mDepth-- > 0;
      case Item::Input: return AddInput(Value);
      case Item::Output:
      case Item::Feature: mUsages.clear(); break;
      default: break;
    }
    return true;
  }

  bool Pop() {
    if (mPushed.empty()) return false;
    mGlobals = mPushed.back();
    mPushed.pop_back();
    return true;
  }

  void AddUsages(uint64_t First, uint64_t Last) {
    for (; First <= Last && mUsages.size() < MaxUsages; ++First) mUsages.push_back(static_cast<uint32_t>(First));
  }

  // A joystick has the same axes and buttons; only the outermost collection tells it from a mouse.
  void OpenCollection() {
    if (mDepth++ == 0) mInPointer = !mUsages.empty() && (mUsages[0] == UsageMouse || mUsages[0] == UsagePointer);
    mUsages.clear();
  }

  bool AddInput(uint32_t Flags) {
    const std::vector<uint32_t> Usages = std::exchange(mUsages, {});
    Report& Current = mReports[mGlobals.ReportId];
    const uint64_t End = Current.Bits + uint64_t{mGlobals.Bits} * mGlobals.Count;
    if (End > MaxReportBits) return false;
    const uint32_t Start = std::exchange(Current.Bits, static_cast<uint32_t>(End));
    const bool HoldsValues = (Flags & (InputIsConstant | InputIsVariable)) == InputIsVariable;
    if (!mInPointer || !HoldsValues || mGlobals.Bits > MaxFieldBits) return true;

    for (uint32_t Index = 0; Index < Usages.size() && Index < mGlobals.Count; ++Index) {
      HidField* const Field = FieldFor(Current.Layout, Usages[Index]);
      if (!Field || Field->Bits != 0) continue;
      *Field = {.BitOffset = Start + Index * mGlobals.Bits,
                .Bits = mGlobals.Bits,
                .Minimum = mGlobals.Minimum,
                .Maximum = mGlobals.Maximum,
                .IsRelative = (Flags & InputIsRelative) != 0};
    }
    return true;
  }

  Globals mGlobals;
  std::vector<Globals> mPushed;
  std::vector<uint32_t> mUsages;
  uint32_t mUsageMinimum = 0;
  int mDepth = 0;
  bool mInPointer = false;
  std::map<uint8_t, Report> mReports;
};

bool Holds(ByteSpan Report, const HidField& Field) { return Field.BitOffset + Field.Bits <= Report.size() * 8; }

// A field that the device lacks, or that a short report leaves out, reads as 0.
int32_t ReadField(ByteSpan Report, const HidField& Field) {
  if (!Holds(Report, Field)) return 0;
  uint32_t Value = 0;
  for (uint32_t Bit = Field.BitOffset + Field.Bits; Bit-- > Field.BitOffset;) {
    Value = Value << 1 | (Report[Bit / 8] >> Bit % 8 & 1);
  }
  return Field.Minimum < 0 ? SignExtend(Value, Field.Bits) : static_cast<int32_t>(Value);
}

int32_t ReadAxis(ByteSpan Report, const HidField& Field, bool IsAbsolute) {
  const int32_t Value = ReadField(Report, Field);
  if (!IsAbsolute) return Value;
  const int64_t Steps = int64_t{Field.Maximum} - Field.Minimum + 1;
  if (Steps <= 0) return 0;
  const int64_t Step = int64_t{std::clamp(Value, Field.Minimum, Field.Maximum)} - Field.Minimum;
  return static_cast<int32_t>(Step * PointerInput::AbsoluteRange / Steps);
}

}  // namespace

std::optional<HidPointerLayout> ParseHidReportDescriptor(ByteSpan Descriptor) {
  return DescriptorParser().Parse(Descriptor);
}

std::optional<PointerInput> DecodeHidReport(const HidPointerLayout& Layout, ByteSpan Report) {
  if (Layout.ReportId != 0) {
    if (Report.empty() || Report[0] != Layout.ReportId) return std::nullopt;
    Report = Report.subspan(1);
  }
  if (!Holds(Report, Layout.X) || !Holds(Report, Layout.Y)) return std::nullopt;
  const bool IsAbsolute = !Layout.X.IsRelative;
  PointerInput Input{.IsAbsolute = IsAbsolute,
                     .X = ReadAxis(Report, Layout.X, IsAbsolute),
                     .Y = ReadAxis(Report, Layout.Y, IsAbsolute),
                     .Wheel = ReadField(Report, Layout.Wheel)};
  for (size_t Index = 0; Index < Layout.Buttons.size(); ++Index) {
    if (ReadField(Report, Layout.Buttons[Index]) != 0) Input.Buttons |= 1 << Index;
  }
  return Input;
}

uint16_t FindHidReportDescriptorLength(ByteSpan Configuration, uint8_t InterfaceNumber) {
  bool InInterface = false;
  for (ByteReader In{Configuration}; !In.AtEnd();) {
    const ByteSpan Descriptor = In.Bytes(Configuration[In.Position()]);
    if (Descriptor.empty()) break;
    const auto Interface = ReadAt<EFI_USB_INTERFACE_DESCRIPTOR>(Descriptor);
    if (Interface && Interface->DescriptorType == USB_DESCRIPTOR_INTERFACE) {
      InInterface = Interface->InterfaceNumber == InterfaceNumber;
    }
    const auto Hid = ReadAt<EFI_USB_HID_DESCRIPTOR>(Descriptor);
    if (InInterface && Hid && Hid->DescriptorType == USB_DESCRIPTOR_HID) return Hid->ReportDescriptorLength;
  }
  return 0;
}

}  // namespace Board
