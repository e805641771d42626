#include "board/forms/default_store.h"

#include <algorithm>

#include "board/forms/stores.h"
#include "platform/uefi/services.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

constexpr NvramVariable LayoutsVariable{u"StoreLayouts", "E1A74C08-3B96-4F52-A8D3-6C20F9B5174E"_guid,
                                        VariableAccess::Stored};

struct StoredLayout {
  uint32_t NameCrc;
  uint32_t Signature;
};

StoredLayout LayoutOf(const DefaultStore& Store) {
  const Bytes Name = ByteWriter{}.Guid(Store.Variable.Guid).Utf16Z(Store.Variable.Name).Take();
  StoredLayout Layout{0, Store.Signature};
  gBS->CalculateCrc32(Name.data(), Name.size(), &Layout.NameCrc);
  return Layout;
}

EFI_STATUS Prepare(const DefaultStore& Store, bool Outdated) {
  uint32_t Attributes = 0;
  const auto Stored = Store.Variable.Read(&Attributes);
  if (!Stored) return Store.Variable.Write(Store.Defaults);

  const bool SameAttributes = Attributes == Store.Variable.Attributes;
  if (!Outdated && SameAttributes && Stored->size() == Store.Defaults.size()) return EFI_SUCCESS;

  // The driver writes with the declared attributes, which fails on a variable that has others.
  if (!SameAttributes) Store.Variable.Delete();
  Bytes Contents{Store.Defaults.begin(), Store.Defaults.end()};
  if (!Outdated) std::copy_n(Stored->begin(), std::min(Stored->size(), Contents.size()), Contents.begin());
  Trace("board: renewing the store %s", Store.Variable.Name);
  return Store.Variable.Write(Contents);
}

}  // namespace

void CreateDefaultStores(std::span<const DefaultStore> Stores) {
  const auto OldLayouts = ReadArray<StoredLayout>(LayoutsVariable.Read().value_or(Bytes{}));
  std::vector<StoredLayout> Layouts;
  for (const DefaultStore& Store : Stores) {
    const StoredLayout Layout = LayoutOf(Store);
    const auto Old = std::ranges::find(OldLayouts, Layout.NameCrc, &StoredLayout::NameCrc);
    const bool Outdated = Old != OldLayouts.end() && Old->Signature != Layout.Signature;
    if (Outdated) UserDefaultsVariable.Delete();  // They hold the store in its old layout too.
    const EFI_STATUS Status = Prepare(Store, Outdated);
    if (EFI_ERROR(Status)) Trace("board: cannot write the store %s: %r", Store.Variable.Name, Status);
    Layouts.push_back(Outdated && EFI_ERROR(Status) ? *Old : Layout);
  }
  LayoutsVariable.Write(ElementBytes(Layouts));
}

}  // namespace Board
