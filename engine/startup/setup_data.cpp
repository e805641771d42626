#include "engine/startup/setup_data.h"

#include <algorithm>

#include "engine/forms/form_sets.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/image.h"
#include "platform/uefi/protocol.h"

SETUP_DATA gSetupData;
std::vector<SPECIAL_VARIABLE>& gSpecialVariableList = gSetupData.SpecialVariables;

namespace {

// The offsets count from the start of the header.
struct SETUP_DATA_HEADER {
  uint8_t Identification[20];
  EFI_GUID FormSetGuid;
  uint32_t Reserved;
  uint32_t ScreenTextsOffset;
  uint32_t PageListOffset;
  uint32_t ControlDataOffset;
  uint32_t VariableListOffset;
  uint32_t PackageSizeListOffset;
  uint32_t SpecialVariableListOffset;
  uint32_t GuidListOffset;
};
static_assert(sizeof(SETUP_DATA_HEADER) == 68);

constexpr size_t ScreenTextsSize = 12;

// Followed by the offsets of its controls, which count from the control data.
struct StoredPage {
  uint64_t HiiHandle;
  uint16_t GuidIndex, FormId, Reserved1, Title, PageIndex, ParentPage;
  uint32_t Flags, Reserved2, ControlCount;
};
static_assert(sizeof(StoredPage) == 32);

// Followed by the manufacturing default, the standard default, and the defaults by id.
struct StoredControl {
  uintptr_t HiiHandle;
  uint32_t VariableIndex;
  uint16_t QuestionId, DevicePathId;
  uint8_t DefaultCount, Reserved1;
  uint16_t TargetQuestionId, Type, PageIndex, DestinationPage, Reserved2;
  uint32_t Flags;
  uint16_t Help, Reserved3, OpcodeOrdinal, Reserved4;
  uint64_t Question;
  uint64_t Condition;  // Counts from the question when there is one, and is then negative.
  uint16_t Width, DefaultsWidth, Prompt, Reserved5;
};
static_assert(sizeof(StoredControl) == 64);

template <size_t Size>
bool IsTerminated(const char16_t (&Text)[Size]) {
  return std::ranges::count(Text, u'\0') > 0;
}

// The reader fails for good at the first thing that is wrong, so the steps need no error paths of their own.
class SetupDataParser {
 public:
  explicit SetupDataParser(ByteSpan Blob)
      : mIn(Blob), mHeader(mIn.Read<SETUP_DATA_HEADER>()), mControlBudget(Blob.size() * MaxControlSharing) {}

  std::optional<SETUP_DATA> Parse() {
    mData.FormSetGuid = mHeader.FormSetGuid;
    mIn.Seek(size_t{mHeader.ScreenTextsOffset} + ScreenTextsSize);
    mData.Variables = ReadList<VARIABLE_RECORD>(mHeader.VariableListOffset);
    mData.Guids = ReadList<GUID_LIST_ENTRY>(mHeader.GuidListOffset);
    mData.SpecialVariables = ReadList<SPECIAL_VARIABLE>(mHeader.SpecialVariableListOffset);
    ReadPackageSizes();
    ReadPages();
    mData.FirstControl = ReadControl(0, RootPage);

    for (auto& Variable : mData.Variables) {
      Require(IsTerminated(Variable.Name));
      Variable.HiiHandle = nullptr;
    }
    for (const auto& Special : mData.SpecialVariables) Require(IsTerminated(Special.List));
    Require(!mData.Variables.empty() && !mData.Pages.empty());
    return mIn.Ok() ? std::optional{std::move(mData)} : std::nullopt;
  }

 private:
  // Pages may share control records, but not so often that a small blob fills the memory.
  static constexpr size_t MaxControlSharing = 8;

  void Require(bool Condition) {
    if (!Condition) mIn.Fail();
  }

  Bytes ReadBytes(size_t Size) {
    const ByteSpan Data = mIn.Bytes(Size);
    return {Data.begin(), Data.end()};
  }

  std::vector<uint32_t> ReadOffsets(size_t Count) { return ReadArray<uint32_t>(mIn.Bytes(Count * sizeof(uint32_t))); }

  // A count, then the records' offsets from the start of the list.
  template <class Record>
  std::vector<Record> ReadList(size_t ListOffset) {
    std::vector<Record> Records;
    mIn.Seek(ListOffset);
    for (const uint32_t Offset : ReadOffsets(mIn.U32())) {
      mIn.Seek(ListOffset + Offset);
      Records.push_back(mIn.Read<Record>());
    }
    return Records;
  }

  // The list has no count: it ends where the special variables begin.
  void ReadPackageSizes() {
    mIn.Seek(mHeader.PackageSizeListOffset);
    mData.PackageSizes = ReadOffsets(mData.Guids.size());
    Require(mIn.Position() <= mHeader.SpecialVariableListOffset);
  }

  void ReadPages() {
    mIn.Seek(mHeader.PageListOffset);
    const std::vector<uint32_t> Offsets = ReadOffsets(mIn.U32());
    mPageCount = Offsets.size();
    Require(mPageCount < NoPage);
    for (const uint32_t Offset : Offsets) mData.Pages.push_back(ReadPage(Offset, mData.Pages.size()));
  }

  STATIC_PAGE ReadPage(size_t Offset, uint16_t PageIndex) {
    mIn.Seek(Offset);
    const auto Stored = mIn.Read<StoredPage>();
    Require(Stored.GuidIndex < mData.Guids.size() && Stored.ParentPage < mPageCount);
    STATIC_PAGE Page{.Head = {.GuidIndex = Stored.GuidIndex,
                              .FormId = Stored.FormId,
                              .Title = Stored.Title,
                              .PageIndex = PageIndex,
                              .ParentPage = Stored.ParentPage,
                              .Flags = Stored.Flags},
                     .Controls = {}};
    for (const uint32_t Control : ReadOffsets(Stored.ControlCount)) {
      Page.Controls.push_back(ReadControl(Control, PageIndex));
    }
    return Page;
  }

  STATIC_CONTROL ReadControl(size_t Offset, uint16_t PageIndex) {
    const size_t Start = mHeader.ControlDataOffset + Offset;
    mIn.Seek(Start);
    const auto Stored = mIn.Read<StoredControl>();
    Require(Stored.VariableIndex < mData.Variables.size());
    Require(Stored.DestinationPage < mPageCount || Stored.DestinationPage == NoPage);

    STATIC_CONTROL Control{
        .Record = {.HiiHandle = Stored.HiiHandle == ~uintptr_t{0} ? reinterpret_cast<void*>(Stored.HiiHandle) : nullptr,
                   .VariableIndex = Stored.VariableIndex,
                   .QuestionId = Stored.QuestionId,
                   .DevicePathId = Stored.DevicePathId,
                   .TargetQuestionId = Stored.TargetQuestionId,
                   .Type = static_cast<CONTROL_TYPE>(Stored.Type),
                   .PageIndex = PageIndex,
                   .DestinationPage = Stored.DestinationPage,
                   .Flags = Stored.Flags,
                   .Prompt = Stored.Prompt,
                   .Help = Stored.Help,
                   .OpcodeOrdinal = Stored.OpcodeOrdinal,
                   .DefaultsWidth = Stored.DefaultsWidth,
                   .MfgDefault = ReadBytes(Stored.DefaultsWidth),
                   .StdDefault = ReadBytes(Stored.DefaultsWidth)},
        .QuestionOffset = Stored.Question,
        .ConditionOffset = Stored.Condition ? Stored.Question + Stored.Condition : 0};
    for (size_t I = 0; I < Stored.DefaultCount; ++I) {
      Control.Record.Defaults.push_back({mIn.U16(), ReadBytes(Stored.DefaultsWidth)});
    }

    const size_t Size = mIn.Position() - Start;
    Require(Size <= mControlBudget);
    mControlBudget -= Size;
    return Control;
  }

  ByteReader mIn;
  const SETUP_DATA_HEADER mHeader;
  size_t mControlBudget;
  size_t mPageCount = 0;
  SETUP_DATA mData;
};

// The file may hold several sections of this type; the GUID at their start tells them apart.
EFI_STATUS ReadSetupDataSection(EFI_HANDLE ImageHandle, PoolBuffer& Section) {
  const auto* Image = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(ImageHandle);
  if (!Image) return EFI_UNSUPPORTED;
  const auto FileName = ReadAt<EFI_GUID>(DevicePathBytes(Image->FilePath), sizeof(EFI_DEVICE_PATH_PROTOCOL));
  if (!FileName) return EFI_NOT_FOUND;
  for (size_t Instance = 0;; ++Instance) {
    EFI_STATUS Status = EFI_SUCCESS;
    Section = ReadVolumeSection(Image->DeviceHandle, *FileName, EFI_SECTION_FREEFORM_SUBTYPE_GUID, Instance, &Status);
    if (EFI_ERROR(Status) || ReadAt<EFI_GUID>(Section.Span()) == SETUP_DATA_SECTION_GUID) return Status;
  }
}

}  // namespace

std::optional<SETUP_DATA> ParseSetupDataHeader(ByteSpan Blob) { return SetupDataParser(Blob).Parse(); }

EFI_STATUS LoadSetupData(EFI_HANDLE ImageHandle) {
  PoolBuffer Section;
  if (const EFI_STATUS Status = ReadSetupDataSection(ImageHandle, Section); EFI_ERROR(Status)) return Status;
  auto Data = ParseSetupDataHeader(Section.Span().subspan(sizeof SETUP_DATA_SECTION_GUID));
  if (!Data) return EFI_VOLUME_CORRUPTED;
  gSetupData = std::move(*Data);
  ResetSetupTables();
  return EFI_SUCCESS;
}
