// The setup driver with another flow in place of POST: it works the engine against the firmware's real HII database and
// drivers, and traces what it finds. The first boot changes some values; the second reads them back.
#include <algorithm>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/forms/package.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/conditions.h"
#include "engine/questions/expression.h"
#include "engine/questions/values.h"
#include "engine/startup/entry.h"
#include "engine/strings/glyphs.h"
#include "engine/strings/languages.h"
#include "engine/strings/names.h"
#include "engine/strings/strings.h"
#include "engine/variables/commit.h"
#include "engine/variables/config_strings.h"
#include "engine/variables/defaults.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/post_manager.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/trace.h"
#include "tests/support/sample_driver.h"

namespace {

using namespace Ifr;

constexpr size_t BytesPerLine = 64;
constexpr NvramVariable SecondBoot{u"ProbeSecondBoot", MainFormSetGuid};
constexpr NvramVariable DynamicPages{u"DynamicPageCount", DynamicPageCountGuid};

CONTROL_RECORD& FindSetting(std::u16string_view Store, auto Wanted) {
  for (PAGE_RECORD& Page : gPageTable) {
    for (CONTROL_RECORD& Control : Page.Controls) {
      const bool InStore =
          Control.VariableIndex != VarIndex::None && gVariableList[Control.VariableIndex].Name == Store;
      if (InStore && Wanted(Control)) return Control;
    }
  }
  Trace("probe: done, but a setting of %s is missing", Store);
  Hardware::Halt();
}

void StartSetup() {
  BuildLanguageTable();
  Trace("probe: tables %r", BuildSetupTables());
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
  LoadDefaultsCaches();
  LoadVariableCache(&gStdDefaultsCache);
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
  ApplyFormSetNotifications();
}

void ReportFormSets() {
  size_t Size = 0;
  gHiiDatabase->ListPackageLists(gHiiDatabase, EFI_HII_PACKAGE_FORMS, nullptr, &Size, nullptr);
  Trace("probe: %d published, %d accepted", Size / sizeof(EFI_HII_HANDLE), gFormSetList.size());

  for (const FORMSET_RECORD& FormSet : gFormSetList) {
    const ConstOpcode Opcode = GetFormSetOpcode(*FormSet.Package);
    size_t Forms = 0, Pages = 0, Conditions = 0, Failures = 0;
    CONTROL_RECORD Context{.HiiHandle = FormSet.HiiHandle};
    for (const PAGE_RECORD& Page : gPageTable) {
      if (Page.HiiHandle != FormSet.HiiHandle) continue;
      ++Pages;
      Context.PageIndex = Page.PageIndex;
      for (const CONTROL_RECORD& Control : Page.Controls) GetControlStatus(Control);
    }
    for (const ConstOpcode Inner : ScopeOf(Opcode)) {
      Forms += Inner->OpCode == IfrOp::Form;
      if (!Pages || !IsConditionOpcode(Inner)) continue;
      EXPRESSION_VALUE Result;
      ++Conditions;
      Failures += EFI_ERROR(EvaluateExpression(Context, Inner, Result)) || Result.Type != IfrType::Boolean;
    }
    Trace("probe: form set \"%s\" forms %d pages %d conditions %d failed %d",
          GetHiiString(FormSet.HiiHandle, GetTitleToken(Opcode)), Forms, Pages, Conditions, Failures);
  }
}

void ReportStores(const char* When) {
  for (size_t Index = 0; Index < gVariableList.size(); ++Index) {
    const VARIABLE_RECORD Record = gVariableList[Index];
    if (!Record.HiiHandle || IsFormSetRemoved(Record.HiiHandle)) continue;
    const Bytes Store = ReadVariableFromStore(Index);
    Trace("probe: %s store %s %d", When, Record.Name, Store.size());
    for (size_t At = 0; At < Store.size(); At += BytesPerLine) {
      const ByteSpan Line = ByteSpan{Store}.subspan(At, std::min(BytesPerLine, Store.size() - At));
      if (std::ranges::any_of(Line, std::identity{})) {
        Trace("probe: %s bytes %s %d %s", When, Record.Name, At, BytesToHexString(Line));
      }
    }
  }
}

void Edit(const CONTROL_RECORD& Control, uint64_t Value) {
  SaveControlValue(&Control);
  SetControlNumber(Control, Value);
  if (Control.IsInteractive()) CallQuestionCallback(Control, EFI_BROWSER_ACTION_CHANGING);
}

void ReportEdit(const CONTROL_RECORD& Control) {
  Trace(
      "probe: edited %s %d %s", gVariableList[Control.VariableIndex].Name, GetQuestionOffset(Control),
      BytesToHexString(ByteSpan{GetControlValue(Control)}.first(std::min(GetControlDataWidth(Control), BytesPerLine))));
}

void ChooseAnotherOption(const CONTROL_RECORD& Control) {
  const auto Options = GetOptionList(Control).Options;
  Edit(Control, Options[Options[0].Value == GetControlNumber(Control)].Value);
  ReportEdit(Control);
}

void EnterText(const CONTROL_RECORD& Control, std::u16string_view Text) {
  SetControlText(Control, Text);
  ReportEdit(Control);
}

void ReportSample(const char* When, const SampleDriver& Sample) {
  ApplyFormSetNotifications();
  const PAGE_RECORD* Page = FindPageByGuidAndForm(Sample.Id, 1);
  Trace("probe: sample %s: count %d, controls %d", When, DynamicPages.ReadValue<uint64_t>().value_or(0),
        Page ? Page->Controls.size() : 0);
}

void RunSampleDriver() {
  static SampleDriver Sample;
  const Code Limited = Numeric({.Id = 1, .Flags = IfrQuestionFlag::Callback});
  const Code Pattern = Text(Sample.AddText(u"S*E")) + Text(1) + Op(IfrOp::ToUpper) + Op(IfrOp::Match);
  Sample.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE& Value) {
    if (Action == EFI_BROWSER_ACTION_CHANGING) Value.U8 = std::min<uint8_t>(Value.U8, 50);
    if (Action == EFI_BROWSER_ACTION_CHANGED) Sample.Update(Form(1, Limited + GrayOutIf(Pattern, CheckBox({2, 1}))));
    return EFI_SUCCESS;
  };
  ReportSample("absent", Sample);
  Sample.Publish(Form(1, Limited));
  ReportSample("added", Sample);
  Edit(FindPageByGuidAndForm(Sample.Id, 1)->Controls[0], 99);
  ReportSample("updated", Sample);
  const PAGE_RECORD& Page = *FindPageByGuidAndForm(Sample.Id, 1);
  WriteVariableToStore(Page.Controls[0].VariableIndex, GetCachedVariable(Page.Controls[0].VariableIndex));
  Trace("probe: sample holds %d, status %d", Sample.Store[0], GetControlStatus(Page.Controls[1]));
  Sample.Withdraw();
  ReportSample("removed", Sample);
}

void ReportTextServices() {
  StringImage Image;
  const EFI_STATUS Status = RenderStringImage(u"Setup", {0xFF, 0xFF, 0xFF, 0}, {}, Image);
  const bool Inked = std::ranges::any_of(Image.Pixels, [](auto& Pixel) { return Pixel.Red != 0; });
  Trace("probe: text %r %dx%d ink %d columns %d", Status, Image.Width, Image.Height, Inked, GetStringColumns(u"Setup"));
  for (const EFI_HANDLE Handle : LocateAllHandles()) {
    if (const auto Name = GetControllerName(Handle)) Trace("probe: controller %s", *Name);
  }
}

EFI_STATUS EFIAPI Probe() {
  StartSetup();
  if (SecondBoot.Read()) {
    ReportStores("after");
  } else {
    ReportFormSets();
    ReportTextServices();
    RunSampleDriver();
    ReportStores("before");
    // Without a callback, so that only the commit can bring it to the driver.
    EnterText(FindSetting(u"ISCSI_CONFIG_IFR_NVDATA", [](auto& Control) { return Control.Is(IfrOp::String); }),
              u"iqn.2026-12.test.vorlan");
    ChooseAnotherOption(FindSetting(u"Setup", [](auto& Control) { return Control.Prompt == SetupPrompt::SataMode; }));
    Trace("probe: commit %r", CommitSetupChanges());
    Trace("probe: user defaults %r", SaveUserDefaults());
    SecondBoot.WriteValue(true);
  }
  Trace("probe: done %r", CleanupSetupEngine(EFI_SUCCESS));
  Hardware::Halt();
}

EFI_STATUS EFIAPI TraceBox(const char16_t* Title, const char16_t* Message, uint8_t, uint8_t*) {
  Trace("probe: box %s: %s", Title, Message);
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable) {
  gPostManager.RunPostBootFlow = Probe;
  gPostManager.ShowPostMessageBox = TraceBox;
  return SetupEngineEntry(Image, SystemTable);
}
