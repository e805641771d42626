// Writes a setup-data blob, with the precompiled pages that the board's own blob does without.
#pragma once

#include "engine/startup/setup_data.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "tests/support/ifr_builder.h"

// Builds a setup-data blob in memory from lists that a test fills in: variables, pages with their
// controls, and form set GUIDs with package sizes. The constructor lays down the fixed variables,
// Name and Describe adjust or extend the lists, and Build turns them into bytes without changing
// them, so it can be called again after more edits. Build writes the tables one after the other
// behind a header and enters their offsets there last. Pages, GUIDs and package sizes each start
// out with one entry, so what a test appends begins at index 1.
struct SetupDataBuilder {
  static constexpr EFI_GUID StoreGuid = "0B6F3D52-7C14-4A98-B2E5-91D8C3407A6E"_guid;
  static constexpr size_t FixedVariables = 55;

  struct Control {
    CONTROL_TYPE Type = CONTROL_TYPE_NONE;
    uint16_t QuestionId = 0;
    uint16_t Destination = NoPage;
    uint32_t Flags = CONTROL_FLAG_VISIBLE;
    int64_t Question = 0;
    int64_t Condition = 0;
  };

  struct Page {
    uint16_t GuidIndex = 0;
    uint16_t FormId = 0;
    uint16_t Parent = RootPage;
    std::vector<Control> Controls{};
  };

  // Every variable is a direct one called "VarN" unless the engine needs it to have its real name.
  SetupDataBuilder() {
    for (size_t Index = 0; Index < FixedVariables; ++Index) {
      Variables.push_back({.Guid = StoreGuid, .Flags = VARIABLE_FLAG_DIRECT});
      Variables.back().SetName(Format(u"Var%d", Index));
    }
    Name(VarIndex::Setup, u"Setup", StoreGuid);
    Name(VarIndex::Language, u"PlatformLang", EFI_GLOBAL_VARIABLE);
    Name(VarIndex::BootOrder, u"BootOrder", EFI_GLOBAL_VARIABLE);
  }

  void Name(size_t Index, std::u16string_view Text, const EFI_GUID& Guid) {
    Variables[Index].SetName(Text);
    Variables[Index].Guid = Guid;
  }

  // Returns the GUID index.
  uint16_t Describe(const EFI_GUID& FormSet, size_t PackageSize) {
    // The two lists grow together, so that one index finds both the GUID and its package size. The
    // first call returns 1.
    Guids.push_back({FormSet});
    PackageSizes.push_back(PackageSize);
    return Guids.size() - 1;
  }

  Bytes Build() const {
    // The header has room for seven 32-bit offsets, from byte 40 up to 68, one for each StartTable
    // call below. Another table would need a larger header.
    constexpr size_t OffsetsAt = 40, HeaderSize = 68, ScreenTextsSize = 12;
    ByteWriter Out, Controls;
    std::vector<uint32_t> Offsets;
    const auto StartTable = [&] { Offsets.push_back(Out.Size()); };
    Out.Zeros(HeaderSize);
    StartTable();
    Out.Zeros(ScreenTextsSize);

    std::vector<Bytes> PageRecords;
    // An empty control takes offset 0 of the control table, so no row of a page has that offset.
    Controls.Append(ControlRecord({}));
    // Encoding a page also appends its rows to Controls, so this must be done before Controls is
    // written out below.
    for (const Page& Entry : Pages) PageRecords.push_back(PageRecord(Entry, Controls));
    StartTable();
    // Page offsets count from the start of the blob, hence the base. The lists of variables and
    // GUIDs keep base 0 and count from their own start.
    Out.Append(List(PageRecords, Out.Size()));
    StartTable();
    Out.Append(Controls.Take());
    StartTable();
    Out.Append(List(Variables));
    StartTable();
    Out.Append(ElementBytes(PackageSizes));
    StartTable();
    Out.U32(0);
    StartTable();
    Out.Append(List(Guids));
    for (size_t I = 0; I < Offsets.size(); ++I) WriteAt(Out.Span(), OffsetsAt + I * sizeof(uint32_t), Offsets[I]);
    return Out.Take();
  }

  std::vector<VARIABLE_RECORD> Variables;
  std::vector<Page> Pages{Page{}};
  std::vector<GUID_LIST_ENTRY> Guids{{StoreGuid}};
  std::vector<uint32_t> PackageSizes{0};

 private:
  static Bytes ControlRecord(const Control& Entry) {
    using Ifr::U16;
    return Ifr::Pack(Bytes(12), Entry.QuestionId, Bytes(6), Entry.Type, U16{0}, Entry.Destination, U16{0}, Entry.Flags,
                     Bytes(8), Entry.Question, Entry.Condition, Bytes(8));
  }

  static Bytes PageRecord(const Page& Entry, ByteWriter& Controls) {
    ByteWriter Out;
    Out.U64(0).U16(Entry.GuidIndex).U16(Entry.FormId).Zeros(6).U16(Entry.Parent).Zeros(8).U32(Entry.Controls.size());
    for (const Control& Row : Entry.Controls) {
      // The size before the append is where this row's record starts in the control table.
      Out.U32(Controls.Size());
      Controls.Append(ControlRecord(Row));
    }
    return Out.Take();
  }

  template <class Record>
  static Bytes List(const std::vector<Record>& Records, size_t Base = 0) {
    ByteWriter Head, Body;
    Head.U32(Records.size());
    for (const Record& Entry : Records) {
      // With base 0 and two records of 10 bytes, the head takes 3 * 4 = 12 bytes, so the offsets
      // are 12 and 22.
      Head.U32(Base + (1 + Records.size()) * sizeof(uint32_t) + Body.Size());
      Ifr::Put(Body, Entry);
    }
    return Head.Append(Body.Take()).Take();
  }
};
