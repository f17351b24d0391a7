// Loading, reading and writing the five settings, and the text form of their numbers.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "store_file_fixture.h"

namespace {

// Written out in full, so reads through this path also check the one SaveSetting and LoadSettings
// build from settingsSubkey; with a wrong subkey, the values they store would not be found here.
const OrvString kKey = ORV_T("SOFTWARE\\Feldmark\\ORV\\Kerfline");

struct Setting {
  const OrvChar* name;
  const OrvChar* defaultText;
};
// The order matters: OnlyTheMissingValueGetsItsDefault pairs entry i with custom[i], and its
// closing checks rely on mMainItemNo being the last entry.
const Setting kSettings[] = {
    {ORV_T("mMainProtrude"), ORV_T("1.0")},  {ORV_T("mMainWidth"), ORV_T("3.0")},
    {ORV_T("mMainCornerR"), ORV_T("0.1")},   {ORV_T("mMainIsSettingCopy"), ORV_T("0")},
    {ORV_T("mMainItemNo"), ORV_T("1")},
};

// EXPECT rather than ASSERT, because the fatal form needs a function returning void. A failed read
// is reported with the value's name and the test goes on with whatever text holds.
OrvString Stored(const OrvChar* name) {
  OrvString text;
  EXPECT_EQ(ReadSettingValue(kKey, name, &text), 0) << platform::ToUtf8(name);
  return text;
}

using SettingsStoreTest = StoreFileTest;

TEST_F(SettingsStoreTest, FirstLoadWithoutKeyStoresTheDefaults) {
  // SetUp only names the file and does not create it, so the load below starts from an empty
  // store.
  ASSERT_FALSE(std::filesystem::exists(file_));
  EXPECT_EQ(SettingsKeyPath(settingsSubkey), kKey);
  const CommandSettings state = LoadSettings();
  EXPECT_EQ(state.protrude, 1.0);
  EXPECT_EQ(state.width, 3.0);
  // The comparison is exact: the default has to arrive as the same double as the literal 0.1.
  EXPECT_EQ(state.cornerR, 0.1);
  EXPECT_EQ(state.autoSave, 0);
  EXPECT_EQ(state.patternNo, 1);
  for (const Setting& setting : kSettings) EXPECT_EQ(Stored(setting.name), setting.defaultText);
}

// Every value stored but one: only that one is written back, the others keep their texts.
TEST_F(SettingsStoreTest, OnlyTheMissingValueGetsItsDefault) {
  // Each text differs from the default at the same index in kSettings, so a value wrongly reset by
  // the load shows up in the comparison below.
  const OrvChar* const custom[] = {ORV_T("2.5"), ORV_T("4.0"), ORV_T("0.5"), ORV_T("1"), ORV_T("7")};
  CommandSettings last{};
  for (size_t missing = 0; missing < std::size(kSettings); ++missing) {
    SCOPED_TRACE(platform::ToUtf8(kSettings[missing].name));
    // Every round needs its own empty store. In a shared one, round 1 would still find the
    // mMainWidth text 4.0 written in round 0, and nothing would be missing.
    UseFile(folder_ / ("missing-" + std::to_string(missing) + ".txt"));
    for (size_t i = 0; i < std::size(kSettings); ++i) {
      if (i == missing) continue;
      ASSERT_TRUE(SaveSetting(settingsSubkey, kSettings[i].name, custom[i]));
    }
    // The load is the step that writes the missing default, so Stored can find that value only
    // after it.
    last = LoadSettings();
    for (size_t i = 0; i < std::size(kSettings); ++i)
      EXPECT_EQ(Stored(kSettings[i].name), i == missing ? kSettings[i].defaultText : custom[i]);
  }
  // The last round left out the pattern number; the other four came from the store.
  EXPECT_EQ(last.protrude, 2.5);
  EXPECT_EQ(last.width, 4.0);
  EXPECT_EQ(last.cornerR, 0.5);
  EXPECT_EQ(last.autoSave, 1);
  // The default 1, not the 7 from custom, which was skipped in this round.
  EXPECT_EQ(last.patternNo, 1);
}

using Field = double (*)(const CommandSettings&);
// Lambdas without captures convert to the plain function pointer Field. The flag and the pattern
// number are cast to double, so one table can hold expected results for all the settings.
const Field kProtrude = [](const CommandSettings& s) { return s.protrude; };
const Field kWidth = [](const CommandSettings& s) { return s.width; };
const Field kCornerR = [](const CommandSettings& s) { return s.cornerR; };
const Field kAutoSave = [](const CommandSettings& s) { return static_cast<double>(s.autoSave); };
const Field kPattern = [](const CommandSettings& s) { return static_cast<double>(s.patternNo); };

struct Conversion {
  // Becomes the end of the generated test name, so it must be unique in the table and use only
  // letters, digits and underscores.
  const char* what;
  const OrvChar* name;
  Field field;
  const OrvChar* stored;
  double loaded;
};

// StoreFileTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SettingConversionTest : public StoreFileTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(SettingConversionTest, StoredTextLoadsAsItsLeadingNumber) {
  const Conversion& c = GetParam();
  ASSERT_TRUE(SaveSetting(settingsSubkey, c.name, c.stored));
  const CommandSettings loaded = LoadSettings();
  EXPECT_EQ(c.field(loaded), c.loaded);
  EXPECT_EQ(Stored(c.name), c.stored);  // texts are not validated, so nothing is rewritten
}

// Numbers stop at the first character that does not fit: 2.50abc gives 2.5, 9.9 as a pattern gives
// 9, and text without a leading number gives 0. The flag is stricter: only the exact text 1 turns
// it on, so 01 gives 0. The pattern rows must load as valid pattern numbers, since a refused one
// is rewritten and would fail the check on the stored text.
INSTANTIATE_TEST_SUITE_P(
    Texts, SettingConversionTest,
    ::testing::Values(Conversion{"WidthWithLetters", ORV_T("mMainWidth"), kWidth, ORV_T("2.50abc"), 2.5},
                      Conversion{"ProtrudeNoNumber", ORV_T("mMainProtrude"), kProtrude, ORV_T("abc"), 0.0},
                      Conversion{"ProtrudeBlankSignExponent", ORV_T("mMainProtrude"), kProtrude, ORV_T("  -2.5e1"), -25.0},
                      Conversion{"CornerKorean", ORV_T("mMainCornerR"), kCornerR, ORV_T("반지름"), 0.0},
                      Conversion{"CornerEmpty", ORV_T("mMainCornerR"), kCornerR, ORV_T(""), 0.0},
                      Conversion{"AutoSaveOne", ORV_T("mMainIsSettingCopy"), kAutoSave, ORV_T("1"), 1},
                      Conversion{"AutoSaveTrue", ORV_T("mMainIsSettingCopy"), kAutoSave, ORV_T("true"), 0},
                      Conversion{"AutoSaveLeadingZero", ORV_T("mMainIsSettingCopy"), kAutoSave, ORV_T("01"), 0},
                      Conversion{"AutoSaveTrailingBlank", ORV_T("mMainIsSettingCopy"), kAutoSave, ORV_T("1 "), 0},
                      Conversion{"PatternWithLetter", ORV_T("mMainItemNo"), kPattern, ORV_T("7x"), 7},
                      Conversion{"PatternDecimal", ORV_T("mMainItemNo"), kPattern, ORV_T("9.9"), 9}),
    [](const ::testing::TestParamInfo<Conversion>& param) { return std::string(param.param.what); });

// A pattern number that names no pattern (a separator row, none, one beyond 32 bits, which
// saturates instead of wrapping to 1) reads as the default 1, is stored so, and is said once.
TEST_F(SettingsStoreTest, APatternNumberThatNamesNoPatternReadsAsTheDefault) {
  std::vector<std::string> warnings;
  platform::SetRegistryWarningHandler([&](const std::string& line) { warnings.push_back(line); });
  // A wrapped 4294967297 would also load as 1, so patternNo alone cannot tell the two apart; the
  // rewritten text and the warning can.
  for (const OrvChar* stored : {ORV_T("4"), ORV_T("8"), ORV_T("0"), ORV_T("x7"), ORV_T("-3"), ORV_T("4294967297")}) {
    SCOPED_TRACE(platform::ToUtf8(stored));
    warnings.clear();
    ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainItemNo"), stored));
    EXPECT_EQ(LoadSettings().patternNo, 1);
    EXPECT_EQ(Stored(ORV_T("mMainItemNo")), ORV_T("1"));
    // This load finds the corrected text 1 and must stay silent; a second warning would break the
    // one-element comparison below.
    EXPECT_EQ(LoadSettings().patternNo, 1);
    EXPECT_EQ(warnings, std::vector<std::string>{"kerfline: setting mMainItemNo \"" + platform::ToUtf8(stored) +
                                                 "\" names no pattern; pattern 1 is used and stored"});
  }
  // The handler refers to the local vector, so it is removed before that vector goes out of scope.
  platform::SetRegistryWarningHandler(nullptr);
}

TEST_F(SettingsStoreTest, SlashSeparatorsReachTheSameKey) {
  ASSERT_EQ(WriteSettingValue(ORV_T("SOFTWARE/Feldmark/ORV/Kerfline"), ORV_T("mMainWidth"), ORV_T("2.0")), 0);
  EXPECT_EQ(Stored(ORV_T("mMainWidth")), ORV_T("2.0"));
  ASSERT_TRUE(SaveSetting(ORV_T("Kerfline"), ORV_T("mMainCornerR"), ORV_T("0.3")));
  OrvString text;
  ASSERT_EQ(ReadSettingValue(ORV_T("SOFTWARE/Feldmark\\ORV/Kerfline"), ORV_T("mMainCornerR"), &text), 0);
  EXPECT_EQ(text, ORV_T("0.3"));
  // The registry ignores letter case in key paths and value names.
  ASSERT_EQ(ReadSettingValue(ORV_T("software/FELDMARK/orv/kerfline"), ORV_T("MMAINWIDTH"), &text), 0);
  EXPECT_EQ(text, ORV_T("2.0"));
}

TEST_F(SettingsStoreTest, ReadFailsForMissingKeyOrValue) {
  OrvString text = ORV_T("untouched");
  EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), -1);
  // The key now exists, so the next read fails for the missing value alone, and the one after it
  // for the missing key alone.
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), ORV_T("2.0")));
  EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainProtrude"), &text), -1);
  EXPECT_EQ(ReadSettingValue(SettingsKeyPath(ORV_T("Other")), ORV_T("mMainWidth"), &text), -1);
}

// 255 bytes hold 126 characters and the terminating zero; a longer value does not fit the
// buffer, reads as missing and is replaced by its default on the next load.
TEST_F(SettingsStoreTest, ValueLongerThanTheBufferCountsAsMissing) {
  // At two bytes a character, 126 characters and the zero take 254 bytes and fit into 255; one
  // character more takes 256.
  const OrvString fits = ORV_T("5.") + OrvString(124, '0');
  const OrvString tooLong = ORV_T("5.") + OrvString(125, '0');
  ASSERT_EQ(fits.size(), 126u);
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainProtrude"), fits));
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), tooLong));
  OrvString text;
  EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainProtrude"), &text), 0);
  EXPECT_EQ(text, fits);
  EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), -1);
  const CommandSettings loaded = LoadSettings();
  EXPECT_EQ(loaded.protrude, 5.0);
  // Had the long text been read, the width would be 5.0, so 3.0 shows the default was used.
  EXPECT_EQ(loaded.width, 3.0);
  EXPECT_EQ(Stored(ORV_T("mMainWidth")), ORV_T("3.0"));
}

// When nothing can be written the defaults still reach the command and the load succeeds.
TEST_F(SettingsStoreTest, UnwritableStoreStillLoadsDefaults) {
#if defined(_WIN32)
  GTEST_SKIP() << "the registry has no folder that could be missing";
#endif
  // A regular file in the place of a folder makes creating the store fail whatever rights the test
  // runs with.
  WriteBytes(folder_ / "plain-file", "x");
  UseFile(folder_ / "plain-file" / "registry.txt");  // its folder cannot be created
  EXPECT_FALSE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), ORV_T("2.0")));
  const CommandSettings loaded = LoadSettings();
  EXPECT_EQ(loaded.width, 3.0);
  EXPECT_EQ(loaded.patternNo, 1);
  // The read must report -1 without needing somewhere to put the text.
  EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), nullptr), -1);
}

TEST_F(SettingsStoreTest, FormattedNumberLoadsBackUnchanged) {
  // Both numbers are exact in binary and need at most six decimals, so they survive the round
  // trip; 1.23456789 would come back as 1.234568.
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), FormatSettingNumber(2.375)));
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainProtrude"), FormatSettingNumber(-0.5)));
  const CommandSettings loaded = LoadSettings();
  EXPECT_EQ(loaded.width, 2.375);
  EXPECT_EQ(loaded.protrude, -0.5);
}

TEST(FormatSettingNumberTest, SixDecimalsWithTrailingZerosTrimmed) {
  struct Case {
    double value;
    const char* text;
  };
  // Rounding to six decimals comes before trimming: 0.0000004 becomes 0.000000 and then 0.0,
  // 0.0000006 becomes 0.000001, and 9.9999999 carries over to 10.0. One decimal is kept, a
  // negative number that rounds to zero keeps its sign, and large values get no exponent.
  const Case cases[] = {
      {1.0, "1.0"},        {0.1, "0.1"},        {3.25, "3.25"},   {-2.0, "-2.0"},
      {0.0000004, "0.0"},  {12.0, "12.0"},      {0.125, "0.125"}, {1.23456789, "1.234568"},
      {0.0, "0.0"},        {100.0, "100.0"},    {2.5e6, "2500000.0"}, {0.0000006, "0.000001"},
      {-0.0000004, "-0.0"}, {9.9999999, "10.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ToUtf8(FormatSettingNumber(c.value)), c.text) << c.value;
}

}  // namespace
