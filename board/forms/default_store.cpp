#include "board/forms/default_store.h"

#include <algorithm>

#include "board/forms/stores.h"
#include "platform/protocols/setup_stores.h"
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

bool IsPasswordStore(const DefaultStore& Store) {
  return Store.Variable.Guid == PasswordStore::Guid && std::u16string_view{Store.Variable.Name} == PasswordStore::Name;
}

// A password is its salt, whose first byte is odd, and a hash, which is never all zero; no password is all zero.
bool IsWellFormedPassword(ByteSpan Field) {
  constexpr size_t SaltSize = sizeof(uint64_t);
  if (std::ranges::none_of(Field, std::identity{})) return true;
  return (Field[0] & 1) && std::ranges::any_of(Field.subspan(SaltSize), std::identity{});
}

// The passwords decide who may start the machine, and only the firmware writes them, so a record that does not hold
// what the firmware writes is no record of passwords. One of the version before ends before the logo byte.
bool IsSoundPasswordRecord(ByteSpan Stored) {
  constexpr size_t OlderSize = offsetof(PasswordStore, QuietBoot);
  if (Stored.size() != OlderSize && Stored.size() != sizeof(PasswordStore)) return false;
  const auto Field = [&](size_t Offset) { return Stored.subspan(Offset, sizeof(PasswordStore::UserPassword)); };
  if (!IsWellFormedPassword(Field(offsetof(PasswordStore, UserPassword))) ||
      !IsWellFormedPassword(Field(offsetof(PasswordStore, AdminPassword))))
    return false;
  return Stored.size() == OlderSize || Stored.back() <= static_cast<uint8_t>(LogoMode::Fitted);
}

// Bytes of another size are damaged: a field past their end, or one that they cut short, would read as anything.
bool IsSound(const DefaultStore& Store, ByteSpan Stored) {
  if (IsPasswordStore(Store)) return IsSoundPasswordRecord(Stored);
  return Stored.size() == Store.Defaults.size();
}

// A store that cannot be stored would read as missing, and everyone would take zeros for its settings: a disabled
// logo, a SATA controller switched off. It lives in memory instead, and this boot runs on its defaults.
EFI_STATUS Create(const DefaultStore& Store) {
  const EFI_STATUS Status = Store.Variable.Write(Store.Defaults);
  if (Status != EFI_OUT_OF_RESOURCES || !(Store.Variable.Attributes & EFI_VARIABLE_NON_VOLATILE)) return Status;
  const NvramVariable InMemory{Store.Variable.Name, Store.Variable.Guid,
                               Store.Variable.Attributes & ~EFI_VARIABLE_NON_VOLATILE};
  if (!EFI_ERROR(InMemory.Write(Store.Defaults)))
    Trace("board: the store %s has no room; this boot runs on its defaults", Store.Variable.Name);
  return Status;
}

EFI_STATUS Prepare(const DefaultStore& Store, bool Outdated) {
  uint32_t Attributes = 0;
  const auto Stored = Store.Variable.Read(&Attributes);
  if (!Stored) return Create(Store);

  const bool Sound = IsSound(Store, *Stored);
  const bool SameAttributes = Attributes == Store.Variable.Attributes;
  if (!Outdated && Sound && SameAttributes && Stored->size() == Store.Defaults.size()) return EFI_SUCCESS;

  // The driver writes with the declared attributes, which fails on a variable that has others.
  if (!SameAttributes) Store.Variable.Delete();
  Bytes Contents{Store.Defaults.begin(), Store.Defaults.end()};
  if (!Sound) {
    Trace("board: the store %s is damaged (%u bytes); it gets its defaults", Store.Variable.Name, Stored->size());
  } else {
    if (!Outdated) std::copy_n(Stored->begin(), std::min(Stored->size(), Contents.size()), Contents.begin());
    Trace("board: renewing the store %s", Store.Variable.Name);
  }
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
