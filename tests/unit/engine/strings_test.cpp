/*
 * Checks how the engine picks, adds and measures HII strings and how it keeps its table of setup
 * languages. The tests write PlatformLang and PlatformLangCodes, publish string packages in
 * several languages, and read tokens back with or without a language of their own. Order matters
 * in them: some results depend on the variables at the moment of the read, others on those at the
 * moment the language table was built.
 */
#include "engine/services/special_questions.h"
#include "engine/strings/glyphs.h"
#include "engine/strings/languages.h"
#include "tests/unit/engine/fixture.h"

namespace {

constexpr NvramVariable PlatformLang{u"PlatformLang", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable PlatformLangCodes{u"PlatformLangCodes", EFI_GLOBAL_VARIABLE};

using HiiStrings = Engine;

// The lookup goes from the language asked for, to PlatformLang, to English. A region that differs
// is no obstacle: fr-FR finds the package "fr", and de-CH finds de-DE.
TEST_F(HiiStrings, FallBackFromTheChosenLanguage) {
  const std::u16string Long(300, u'x');
  Driver.PublishPackages(Pack(Strings({u"eins"}, "de-DE"), Strings({u"one", Long}), Strings({u"un"}, "fr")));
  // German comes first in the package list, so this also shows that the order of the packages does
  // not decide.
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1), u"one") << "without PlatformLang";
  PlatformLang.Write(Pack(std::string{"fr-FR"}));
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1), u"un");
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1, "de-CH"), u"eins");
  // No Japanese package exists, so the PlatformLang written above decides, and French comes before
  // English.
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1, "ja-JP"), u"un");
  // The French package has a single string, so token 2 falls through to English. Its 300
  // characters must arrive uncut.
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 2), Long);
  EXPECT_FALSE(FindHiiString(Driver.HiiHandle, 3));
}

// The choice is made string by string: the ü in the first sends it to English, while the second is
// plain ASCII and stays German.
TEST_F(HiiStrings, APlainTerminalWithoutAScreenGetsTheEnglishOfWhatItCannotShow) {
  Driver.PublishPackages(Pack(Strings({u"F8: Startmenü", u"Setup beenden", u"\x1b[1;37mHilfe", u"Русский"}, "de-DE"),
                              Strings({u"F8: Boot Menu", u"Exit Setup", u"Help", u"Russian"})));
  PlatformLang.Write(Pack(std::string{"de-DE"}));
  Host::Console().ShowsAsciiOnly = true;
  // An ASCII terminal alone is not enough for the English text: with a screen present, the last
  // check gets the German one again. The same token gives both answers, so the choice is made anew
  // on a read.
  gGraphicsOutput = nullptr;
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1), u"F8: Boot Menu");
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 2), u"Setup beenden") << "German that the terminal shows";
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 3), u"\x1b[1;37mHilfe") << "an escape is a colour, not a character";
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 4, "de-DE"), u"Русский") << "a language asked for by name";

  gGraphicsOutput = &Host::Screen();
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 1), u"F8: Startmenü") << "the screen's console shows it";
}

TEST_F(HiiStrings, ANewStringReadsTheSameInEverySetupLanguage) {
  // The doubled and the trailing semicolon leave empty codes, which must not become languages:
  // three entries remain.
  PlatformLangCodes.Write(Pack(std::string{"ja-JP;;en-US;de-DE;"}));
  StartDriver();
  BuildLanguageTable();
  ASSERT_EQ(gLanguageTable.size(), 3u);
  // A language's name is stored in that language under every code, so asking for the German text
  // of the English entry still gives "English".
  EXPECT_EQ(GetHiiString(gEngineHiiHandle, gLanguageTable[1].NameToken, "de-DE"), u"English");

  // The package lacks the first setup language, and its two own ones have different numbers of strings.
  Driver.PublishPackages(Pack(Strings({u"a", u"b", u"c"}), Strings({u"A"}, "de-DE")));
  // English has three strings and German one, so simply appending to each would give tokens 4 and
  // 2. The one token returned must work in both, and in Japanese, which has no package yet.
  const EFI_STRING_ID Id = SetStringAllLanguages(Driver.HiiHandle, u"secret");
  for (const auto& Entry : gLanguageTable) EXPECT_EQ(GetHiiString(Driver.HiiHandle, Id, Entry.AsciiCode), u"secret");
  ReleaseStringAllLanguages(Driver.HiiHandle, Id);
  for (const auto& Entry : gLanguageTable) EXPECT_EQ(GetHiiString(Driver.HiiHandle, Id, Entry.AsciiCode), u"");
  // Releasing the token must leave the driver's own strings as they were.
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, 3), u"c");
}

// The engine remembers a token for a text, but the driver can replace its package list at any
// time. A remembered token is good only while it still reads as that text.
TEST_F(HiiStrings, ASharedTextIsMadeAgainOnlyWhenItsDriverReplacesTheStrings) {
  Driver.PublishPackages(Pack(Strings({u"a"})));
  const EFI_STRING_ID Shared = GetSharedTextToken(Driver.HiiHandle, u"Option 7");
  EXPECT_EQ(GetSharedTextToken(Driver.HiiHandle, u"Option 7"), Shared);
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, Shared), u"Option 7");

  // The driver's new strings take the numbers that ours had.
  gHiiDatabase->UpdatePackageList(gHiiDatabase, Driver.HiiHandle,
                                  PackageList(Driver.Id, Pack(Strings({u"b", u"c", u"d"}))).data());
  // The driver had one string, so the shared text got token 2. The new list has "c" there, which
  // the engine must notice, and it must make the text again without overwriting "c".
  const EFI_STRING_ID Again = GetSharedTextToken(Driver.HiiHandle, u"Option 7");
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, Again), u"Option 7");
  EXPECT_EQ(GetHiiString(Driver.HiiHandle, Shared), u"c");
  EXPECT_EQ(GetSharedTextToken(Driver.HiiHandle, u"Option 7"), Again);
}

TEST_F(HiiStrings, TheLanguageTableIsBuiltOnItsFirstReadFromTheCodesOfThatTime) {
  PlatformLangCodes.Write(Pack(std::string{"en-US;de-DE"}));
  StartDriver();
  // Merely marks the table as due, so the codes written after this call are the ones that count.
  BuildLanguageTableOnNextUse();
  EXPECT_NE(SetStringAllLanguages(gEngineHiiHandle, u"a drive"), 0);
  EXPECT_TRUE(gLanguageTable.empty()) << "a string in every language needs only the codes";
  PlatformLangCodes.Write(Pack(std::string{"fr-FR;en-US;de-DE"}));
  // Three languages, from the codes written just before, and not the two that were set when the
  // build was requested.
  EXPECT_EQ(LanguageTable().size(), 3u);
  PlatformLangCodes.Write(Pack(std::string{"ja-JP"}));
  // Once built, the table ignores a change of the codes until the next request.
  EXPECT_EQ(LanguageTable().size(), 3u);
  BuildLanguageTableOnNextUse();
  ASSERT_EQ(LanguageTable().size(), 1u);
  EXPECT_EQ(GetHiiString(gEngineHiiHandle, gLanguageTable[0].NameToken, "ja-JP"), u"日本語");
}

TEST_F(HiiStrings, TheLanguageQuestionIsAnIndexAndIsStoredAtOnce) {
  // With no codes written yet, the table still gets an English entry.
  BuildLanguageTable();
  EXPECT_EQ(gLanguageTable.at(0).AsciiCode, "en-US");
  PlatformLangCodes.Write(Pack(std::string{"en-US;zh-cht;chs"}));
  PlatformLang.Write(Pack(std::string{"zh-cht"}));
  StartDriver();
  BuildLanguageTable();

  // PlatformLang is the second of the three codes, hence index 1.
  EXPECT_EQ(GetCachedValue<uint8_t>(VarIndex::Language), 1);
  // Indexes run from 0 to 2, so 3 is refused and the language stays as it was.
  EXPECT_EQ(SetCachedValue<uint16_t>(VarIndex::Language, 0, 3), EFI_INVALID_PARAMETER);
  EXPECT_EQ(SetCachedValue<uint8_t>(VarIndex::Language, 0, 2), EFI_SUCCESS);
  // Written without a commit, unlike ordinary questions, which wait in the cache.
  EXPECT_EQ(PlatformLang.Read(), Pack(std::string{"chs"}));
  EXPECT_EQ(GetCachedValue<uint16_t>(VarIndex::Language), 2);
}

TEST_F(HiiStrings, WideGlyphsTakeTwoColumns) {
  const EFI_STRING_ID Lines = Driver.AddText(u"abc\r\n日本\r\nd");
  Driver.Publish({});
  // Three columns, one for the a and two for the 日, at 19 each: 3 * 19 = 57.
  EXPECT_EQ(GetStringDisplayWidth(u"a日"), 57u);
  // The lines take 3, 4 and 1 columns. The middle one is the widest with only two characters.
  EXPECT_EQ(GetStringMaxLineColumns(Driver.HiiHandle, Lines), 4u);
}

}  // namespace
