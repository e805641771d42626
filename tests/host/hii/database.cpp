// The HII database with its string and font protocols.
#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <set>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"
#include "tests/host/devices/console.h"

namespace Host {
namespace {

using Database = EFI_HII_DATABASE_PROTOCOL;
using Strings = EFI_HII_STRING_PROTOCOL;

struct Language {
  std::string Code;
  // Ordered by id, so the last entry has the highest one. Ids may have gaps.
  std::map<EFI_STRING_ID, std::u16string> Texts;
};

struct PackageList {
  EFI_HII_HANDLE Handle;
  EFI_GUID Guid;
  EFI_HANDLE Driver;
  std::vector<Bytes> Packages;
  // Parsed from the string packages in Packages. The string protocol reads and changes only this
  // copy, while export uses Packages.
  std::vector<Language> Languages;
};

struct Listener {
  uint8_t PackageType;
  EFI_HII_DATABASE_NOTIFY Notify;
  EFI_HII_DATABASE_NOTIFY_TYPE Type;
};

// Both are lists because addresses into them are kept: Find returns pointers to package lists, and
// a listener's address is its registration handle.
struct Contents {
  std::list<PackageList> Lists;
  std::list<Listener> Listeners;
  // Handles are numbers made by adding 16, starting with 0x70000010. They are not addresses, and a
  // removed list's number is not given out again.
  uintptr_t LastHandle = 0x7000'0000;
};
Contents& State() { return Instance<Contents>(); }

PackageList* Find(EFI_HII_HANDLE Handle) {
  const auto Found = std::ranges::find(State().Lists, Handle, &PackageList::Handle);
  return Found == State().Lists.end() ? nullptr : &*Found;
}

// The header holds a 24-bit length and then the type in byte 3. SplitPackages ensures that a
// package has these four bytes.
uint8_t TypeOf(ByteSpan Package) { return Package[3]; }

std::optional<std::vector<Bytes>> SplitPackages(const void* List) {
  const auto* Start = static_cast<const uint8_t*>(List);
  ByteReader In{
      {Start, ReadAt<EFI_HII_PACKAGE_LIST_HEADER>({Start, sizeof(EFI_HII_PACKAGE_LIST_HEADER)})->PackageLength}};
  In.Skip(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  std::vector<Bytes> Packages;
  while (In.Ok() && !In.AtEnd()) {
    // The length is read through a copy of the reader because it includes the header. In itself
    // still stands at the start and takes the package whole.
    const ByteSpan Package = In.Bytes(ByteReader{In}.U24());
    // A length below the header's size is malformed, and a length of 0 would never move the reader
    // on.
    if (Package.size() < sizeof(EFI_HII_PACKAGE_HEADER)) return std::nullopt;
    // The end package is not stored; export adds a new one.
    if (TypeOf(Package) == EFI_HII_PACKAGE_END) break;
    Packages.emplace_back(Package.begin(), Package.end());
  }
  return Packages;
}

Language ParseStringPackage(ByteSpan Package) {
  enum Block : uint8_t { End = 0x00, String = 0x14, Duplicate = 0x20, Skip2 = 0x21, Skip1 = 0x22 };
  // The language code follows the 4-byte header, two 4-byte offsets, 32 bytes of language window
  // and a 2-byte name id: 4 + 8 + 32 + 2 = 46.
  constexpr size_t BlocksOffsetField = 8, LanguageField = 46;
  ByteReader In{Package};
  In.Seek(LanguageField);
  Language Parsed{In.AsciiZ(), {}};
  In.Seek(ReadAt<uint32_t>(Package, BlocksOffsetField).value_or(0));
  // Blocks carry no ids; each text takes the next one, from 1. A text, a skip of 3 and another
  // text get ids 1 and 5.
  for (EFI_STRING_ID Id = 1;;) {
    switch (In.U8()) {
      case End: return Parsed;
      case String: Parsed.Texts[Id++] = In.Utf16Z(); break;
      // Copies the text of an id defined earlier in the package; at throws for one that is not
      // there yet.
      case Duplicate: Parsed.Texts[Id++] = Parsed.Texts.at(In.U16()); break;
      case Skip2: Id += In.U16(); break;
      case Skip1: Id += In.U8(); break;
      default: Misuse("a kind of string block that the host does not read");
    }
  }
}

void Announce(const PackageList& List, const Bytes& Package, EFI_HII_DATABASE_NOTIFY_TYPE Type) {
  // Runs over a copy, as a notify function may register or unregister listeners, and removing the
  // current one would break the loop.
  for (const Listener& Each : std::list{State().Listeners}) {
    if (Each.Type != Type || Each.PackageType != TypeOf(Package)) continue;
    Each.Notify(Each.PackageType, nullptr, reinterpret_cast<const EFI_HII_PACKAGE_HEADER*>(Package.data()), List.Handle,
                Type);
  }
}

void AddPackages(PackageList& List, const std::vector<Bytes>& Packages, EFI_HII_DATABASE_NOTIFY_TYPE Type) {
  for (const Bytes& Package : Packages) {
    List.Packages.push_back(Package);
    if (TypeOf(Package) == EFI_HII_PACKAGE_STRINGS) List.Languages.push_back(ParseStringPackage(Package));
    // Announced once the package is stored and its strings parsed, so a listener that calls back
    // into the database finds them.
    Announce(List, Package, Type);
  }
}

void RemovePackages(PackageList& List, uint8_t Type) {
  // Listeners hear of each package while it and its strings are still in the database. The loop
  // has its own copy in case one of them changes the list.
  for (const Bytes& Package : std::vector{List.Packages}) {
    if (TypeOf(Package) == Type) Announce(List, Package, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK);
  }
  std::erase_if(List.Packages, [&](const Bytes& Package) { return TypeOf(Package) == Type; });
  if (Type == EFI_HII_PACKAGE_STRINGS) List.Languages.clear();
}

Bytes MakePackage(uint8_t Type, ByteSpan Data) {
  // The length includes the 4-byte header and fills the low 24 bits. Ten bytes of data with type 2
  // give 0x0200000E.
  return ByteWriter{}
      .U32(static_cast<uint32_t>(Data.size() + sizeof(EFI_HII_PACKAGE_HEADER)) | uint32_t{Type} << 24)
      .Append(Data)
      .Take();
}

EFI_STATUS Deliver(ByteSpan Data, size_t* Size, void* Buffer) {
  // Callers learn the needed size from a first call with too small a buffer, which is left
  // untouched.
  if (std::exchange(*Size, Data.size()) < Data.size()) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(Data, static_cast<uint8_t*>(Buffer));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NewPackageList(Database*, const void* Source, EFI_HANDLE Driver, EFI_HII_HANDLE* Handle) {
  auto Packages = SplitPackages(Source);
  const EFI_GUID Guid = *ReadAt<EFI_GUID>({static_cast<const uint8_t*>(Source), sizeof(EFI_GUID)});
  const auto IsSame = [&](const PackageList& List) { return List.Guid == Guid && List.Driver == Driver; };
  // A driver can have one list per GUID; the same GUID under another driver is accepted.
  if (!Packages || std::ranges::any_of(State().Lists, IsSame)) return EFI_INVALID_PARAMETER;
  // A driver with a device path gets it added as a package of its own, behind those it passed in.
  if (const ByteSpan Path = DevicePathOf(Driver); !Path.empty())
    Packages->push_back(MakePackage(EFI_HII_PACKAGE_DEVICE_PATH, Path));
  *Handle = reinterpret_cast<EFI_HII_HANDLE>(State().LastHandle += 16);
  // The list joins the database before its packages are added, so listeners can already look it up
  // by handle.
  AddPackages(State().Lists.emplace_back(PackageList{*Handle, Guid, Driver}), *Packages,
              EFI_HII_DATABASE_NOTIFY_NEW_PACK);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI RemovePackageList(Database*, EFI_HII_HANDLE Handle) {
  PackageList* List = Find(Handle);
  if (!List) return EFI_NOT_FOUND;
  while (!List->Packages.empty()) RemovePackages(*List, TypeOf(List->Packages.front()));
  // Dropped last, because the loop above works on the list and its listeners may still look it up.
  // Each pass of that loop removes every package of the first one's type, so it comes to an end.
  State().Lists.remove_if([&](const PackageList& Each) { return Each.Handle == Handle; });
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI UpdatePackageList(Database*, EFI_HII_HANDLE Handle, const void* Source) {
  PackageList* List = Find(Handle);
  const auto Packages = SplitPackages(Source);
  if (!List || !Packages) return List ? EFI_INVALID_PARAMETER : EFI_NOT_FOUND;
  // Types that Source lacks keep their packages. Removing everything before adding anything lets
  // two packages of one type in Source, such as two languages, both stay.
  for (const Bytes& Package : *Packages) RemovePackages(*List, TypeOf(Package));
  AddPackages(*List, *Packages, EFI_HII_DATABASE_NOTIFY_ADD_PACK);
  return EFI_SUCCESS;
}

// Size counts bytes, not handles: three lists need 24 bytes with 8-byte handles.
EFI_STATUS EFIAPI ListPackageLists(Database*, uint8_t Type, const EFI_GUID*, size_t* Size, EFI_HII_HANDLE* Buffer) {
  std::vector<EFI_HII_HANDLE> Handles;
  for (const PackageList& List : State().Lists) {
    if (Type == EFI_HII_PACKAGE_TYPE_ALL || std::ranges::count(List.Packages, Type, TypeOf) > 0)
      Handles.push_back(List.Handle);
  }
  return Handles.empty() ? EFI_NOT_FOUND : Deliver(ElementBytes(Handles), Size, Buffer);
}

// String packages come out as they went in, without later changes.
EFI_STATUS EFIAPI ExportPackageLists(Database*, EFI_HII_HANDLE Handle, size_t* Size, void* Buffer) {
  // A null handle exports every list, one behind the other.
  if (Handle && !Find(Handle)) return EFI_NOT_FOUND;
  ByteWriter Out;
  for (const PackageList& List : State().Lists) {
    if (Handle && List.Handle != Handle) continue;
    ByteWriter Body;
    for (const Bytes& Package : List.Packages) Body.Append(Package);
    Body.Append(MakePackage(EFI_HII_PACKAGE_END, {}));
    // The length covers the 20-byte list header, the packages and the 4-byte end package: a single
    // package of 30 bytes gives 54.
    Out.Guid(List.Guid)
        .U32(static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + Body.Size()))
        .Append(Body.Span());
  }
  return Deliver(Out.Span(), Size, Buffer);
}

// Case is ignored and the first match wins. The pointer goes stale when Languages grows.
Language* FindLanguage(PackageList& List, const char* Code) {
  const auto Found = std::ranges::find_if(
      List.Languages, [&](const Language& Each) { return strcasecmp(Each.Code.c_str(), Code) == 0; });
  return Found == List.Languages.end() ? nullptr : &*Found;
}

size_t LastStringId(const PackageList& List) {
  // Starting at 1 keeps that id out of use for new strings, as HII sets it aside for the
  // language's own name. If the highest ids are 7 and 9, the result is 9 and the next string gets
  // 10.
  size_t Last = 1;
  for (const Language& Each : List.Languages) {
    if (!Each.Texts.empty()) Last = std::max<size_t>(Last, Each.Texts.rbegin()->first);
  }
  return Last;
}

// The new id exists in every language of the list, as an empty text in all but the one given.
EFI_STATUS EFIAPI NewString(Strings*, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const char* Code, const char16_t*,
                            const char16_t* Text, const void*) {
  PackageList* List = Find(Handle);
  if (!List) return EFI_NOT_FOUND;
  // One more would wrap to 0, which is not a valid id.
  if (LastStringId(*List) == UINT16_MAX) return EFI_OUT_OF_RESOURCES;
  *Id = static_cast<EFI_STRING_ID>(LastStringId(*List) + 1);
  // A language added here lacks the older ids, so asking it for one of them gives
  // EFI_INVALID_LANGUAGE if another language has the text.
  if (!FindLanguage(*List, Code)) List->Languages.push_back({Code, {}});
  // The language is looked up again because adding one may have moved the others.
  for (Language& Each : List->Languages) Each.Texts[*Id] = &Each == FindLanguage(*List, Code) ? Text : u"";
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetString(Strings*, const char* Code, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, char16_t* Buffer,
                            size_t* Size, void**) {
  PackageList* List = Find(Handle);
  if (!Handle || Id == 0) return EFI_INVALID_PARAMETER;
  if (!List) return EFI_NOT_FOUND;
  const Language* Wanted = FindLanguage(*List, Code);
  if (!Wanted || !Wanted->Texts.contains(Id)) {
    // Tells a missing translation from an id that no language has.
    const bool InAnother =
        std::ranges::any_of(List->Languages, [&](const Language& Each) { return Each.Texts.contains(Id); });
    return InAnother ? EFI_INVALID_LANGUAGE : EFI_NOT_FOUND;
  }
  const std::u16string& Text = Wanted->Texts.at(Id);
  // The terminator is delivered too, so "OK" takes 6 bytes.
  return Deliver(ElementBytes(std::u16string_view{Text.c_str(), Text.size() + 1}), Size, Buffer);
}

EFI_STATUS EFIAPI SetString(Strings*, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const char* Code, const char16_t* Text,
                            const void*) {
  PackageList* List = Find(Handle);
  if (Id == 0 || !Text) return EFI_INVALID_PARAMETER;
  Language* Wanted = List ? FindLanguage(*List, Code) : nullptr;
  // An id that this language lacks can be filled in as long as it is not above the list's highest;
  // beyond that, ids come from NewString.
  if (!Wanted || Id > LastStringId(*List)) return EFI_NOT_FOUND;
  Wanted->Texts[Id] = Text;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetLanguages(Strings*, EFI_HII_HANDLE Handle, char* Buffer, size_t* Size) {
  const PackageList* List = Find(Handle);
  if (!List || List->Languages.empty()) return EFI_NOT_FOUND;
  std::string Codes;
  for (const Language& Each : List->Languages) Codes += Each.Code + ';';
  // The last separator becomes the terminator: "en-US;fr-FR;" is delivered as "en-US;fr-FR" and a
  // zero, 12 bytes.
  Codes.back() = 0;
  return Deliver(ElementBytes(Codes), Size, Buffer);
}

EFI_STATUS EFIAPI GetGlyph(EFI_HII_FONT_PROTOCOL*, char16_t Character, const void*, EFI_IMAGE_OUTPUT** Glyph, size_t*) {
  const uint16_t Width = IsWideGlyph(Character) ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH;
  PoolBuffer Record = PoolBuffer::Allocate(sizeof(EFI_IMAGE_OUTPUT));
  PoolBuffer Bitmap = PoolBuffer::Allocate(Width * EFI_GLYPH_HEIGHT * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
  // Neither buffer is released until both exist, so a failure of one leaves the other with its
  // owner. After release both belong to the caller.
  if (!Record || !Bitmap) return EFI_OUT_OF_RESOURCES;
  *Glyph = new (Record.Release())
      EFI_IMAGE_OUTPUT{Width, EFI_GLYPH_HEIGHT, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(Bitmap.Release())};
  return EFI_SUCCESS;
}

// One row, in which every character but the blank is a solid block.
EFI_STATUS EFIAPI StringToImage(EFI_HII_FONT_PROTOCOL*, uint32_t, const char16_t* Text,
                                const EFI_FONT_DISPLAY_INFO* Look, EFI_IMAGE_OUTPUT** Image, size_t, size_t,
                                EFI_HII_ROW_INFO** Rows, size_t* RowCount, size_t*) {
  const std::u16string_view Line{Text};
  const auto Width = static_cast<uint16_t>(Line.size() * EFI_GLYPH_WIDTH);
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels(Width * EFI_GLYPH_HEIGHT);
  // The remainder is the pixel's column, and dividing by the glyph width gives its character. With
  // 8-pixel glyphs and a width of 40, pixel 50 is in column 10, so it belongs to character 1.
  for (size_t At = 0; At < Pixels.size(); ++At)
    Pixels[At] = Line[At % Width / EFI_GLYPH_WIDTH] == u' ' ? Look->BackgroundColor : Look->ForegroundColor;

  // Pixels ends with this function, so the caller gets a copy from the pool.
  auto* Bitmap = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(PoolBuffer::Copy(ElementBytes(Pixels)).Release());
  *Image = new (AllocateZeroPool(sizeof **Image)) EFI_IMAGE_OUTPUT{Width, EFI_GLYPH_HEIGHT, Bitmap};
  *Rows = new (AllocateZeroPool(sizeof **Rows)) EFI_HII_ROW_INFO{0, Line.size() - 1, EFI_GLYPH_HEIGHT, Width, 0};
  *RowCount = 1;
  return EFI_SUCCESS;
}

}  // namespace

void InstallHiiDatabase() {
  // The protocol structures are static because they stay installed after this function returns.
  static Database Packages{NewPackageList, RemovePackageList, UpdatePackageList, ListPackageLists, ExportPackageLists};
  Packages.RegisterPackageNotify =
      Service<[](Database*, uint8_t PackageType, const EFI_GUID*, EFI_HII_DATABASE_NOTIFY Notify,
                 EFI_HII_DATABASE_NOTIFY_TYPE Type, EFI_HANDLE* Registration) {
        *Registration = &State().Listeners.emplace_back(Listener{PackageType, Notify, Type});
        return EFI_SUCCESS;
      }>;
  Packages.UnregisterPackageNotify = Service<[](Database*, EFI_HANDLE Registration) {
    // Registration is compared as an address and never followed, so an unknown value is simply not
    // found.
    return State().Listeners.remove_if([&](const Listener& Each) { return &Each == Registration; }) ? EFI_SUCCESS
                                                                                                    : EFI_NOT_FOUND;
  }>;
  Packages.GetPackageListHandle = Service<[](Database*, EFI_HII_HANDLE Handle, EFI_HANDLE* Driver) {
    if (!Find(Handle)) return EFI_INVALID_PARAMETER;
    *Driver = Find(Handle)->Driver;
    return EFI_SUCCESS;
  }>;
  static Strings Texts{NewString, GetString, SetString, GetLanguages};
  Texts.GetSecondaryLanguages =
      Service<[](Strings*, EFI_HII_HANDLE, const char*, char*, size_t*) { return EFI_NOT_FOUND; }>;
  static EFI_HII_FONT_PROTOCOL Font{.StringToImage = StringToImage, .GetGlyph = GetGlyph};

  EFI_HANDLE Handle = nullptr;
  InstallProtocol(Handle, Packages);
  InstallProtocol(Handle, Texts);
  InstallProtocol(Handle, Font);
}

}  // namespace Host
