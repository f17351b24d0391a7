// The settings as the Windows registry itself holds them, read back with the registry's own
// calls: the plug-in's key under the current user, every value a REG_SZ whose data length
// counts the terminating zero.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "settings/settings_store.h"
#include "store_file_fixture.h"

namespace {

using RegistryWin32Test = StoreFileTest;

struct RawValue {
  DWORD type = REG_NONE;
  DWORD bytes = 0;
  std::wstring text;
};

RawValue ReadRaw(const wchar_t* name) {
  RawValue value;
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Feldmark\\ORV\\Kerfline", 0, KEY_READ, &key), ERROR_SUCCESS);
  if (!key) return value;
  wchar_t data[300] = {};
  value.bytes = sizeof data;
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &value.bytes),
            ERROR_SUCCESS);
  value.text = data;
  RegCloseKey(key);
  return value;
}

TEST_F(RegistryWin32Test, FirstLoadCreatesTheKeyWithTheFiveDefaultsAsTexts) {
  LoadSettings();
  const struct {
    const wchar_t* name;
    const wchar_t* text;
  } defaults[] = {{L"mMainProtrude", L"1.0"}, {L"mMainWidth", L"3.0"}, {L"mMainCornerR", L"0.1"},
                  {L"mMainIsSettingCopy", L"0"}, {L"mMainItemNo", L"1"}};
  for (const auto& d : defaults) {
    const RawValue value = ReadRaw(d.name);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.text, d.text);
    EXPECT_EQ(value.bytes, (wcslen(d.text) + 1) * sizeof(wchar_t)) << "the terminating zero is counted";
  }
}

TEST_F(RegistryWin32Test, ASavedValueIsStoredWithItsTerminatingZero) {
  ASSERT_TRUE(SaveSetting(settingsSubkey, L"mMainWidth", L"2.375"));
  const RawValue value = ReadRaw(L"mMainWidth");
  EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value.text, L"2.375");
  EXPECT_EQ(value.bytes, 6u * sizeof(wchar_t));  // five characters and the zero
}

}  // namespace
