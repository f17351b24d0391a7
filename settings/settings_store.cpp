#include "settings/settings_store.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/registry.h"

namespace {

// A value's data must fit this buffer; the query refuses longer data rather than cut it.
constexpr uint32_t kValueBufferBytes = 255;

// Takes a copy, so the caller's path keeps its slashes; value names are not converted.
OrvString WithBackslashes(OrvString path) {
  std::replace(path.begin(), path.end(), static_cast<OrvChar>('/'), static_cast<OrvChar>('\\'));
  return path;
}

}  // namespace

OrvString LoadSettingText(const OrvString& subkey, const SettingDefault& setting) {
  OrvString text;
  // Any failed read counts as missing, data too long for the buffer included. The default is
  // returned even when storing it fails.
  if (ReadSettingValue(SettingsKeyPath(subkey), setting.name, &text) != 0) {
    text = setting.defaultText;
    SaveSetting(subkey, setting.name, text);
  }
  return text;
}

OrvString SettingsKeyPath(const OrvString& subkey) { return ORV_T("SOFTWARE\\Feldmark\\ORV\\") + subkey; }

int32_t ReadSettingValue(const OrvString& path, const OrvString& name, OrvString* text) {
  platform::RegistryKey key = nullptr;
  if (platform::OpenRegistryKey(WithBackslashes(path).c_str(), &key) != platform::kRegistryOk) return -1;
  unsigned char buffer[kValueBufferBytes];
  uint32_t size = sizeof buffer;
  const platform::RegistryStatus status = platform::QueryRegistryText(key, name.c_str(), buffer, &size);
  // Closed before the status is checked, so a failed query does not leak the key.
  platform::CloseRegistryKey(key);
  if (status != platform::kRegistryOk) return -1;
  // The data need not end in a zero: the text ends at the first zero or with the data.
  OrvString read;
  const uint32_t end = std::min(size, kValueBufferBytes);
  // A trailing partial character is dropped: with two-byte characters, 5 bytes yield two. The copy
  // avoids reading a misaligned character.
  for (uint32_t at = 0; at + sizeof(OrvChar) <= end; at += sizeof(OrvChar)) {
    OrvChar c;
    std::memcpy(&c, buffer + at, sizeof c);
    if (c == 0) break;
    read.push_back(c);
  }
  // Assigned only on success; a null text just tests that the value can be read.
  if (text) *text = read;
  return 0;
}

int32_t WriteSettingValue(const OrvString& path, const OrvString& name, const OrvString& text) {
  // With two-byte characters "1.0" takes (3 + 1) * 2 = 8 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(OrvChar);  // the terminating zero included
  if (bytes > UINT32_MAX) return -1;
  platform::RegistryKey key = nullptr;
  if (platform::CreateRegistryKey(WithBackslashes(path).c_str(), &key) != platform::kRegistryOk) return -1;
  const platform::RegistryStatus status =
      platform::SetRegistryText(key, name.c_str(), text.c_str(), static_cast<uint32_t>(bytes));
  platform::CloseRegistryKey(key);
  return status == platform::kRegistryOk ? 0 : -1;
}

bool SaveSetting(const OrvString& subkey, const OrvString& name, const OrvString& text) {
  return WriteSettingValue(SettingsKeyPath(subkey), name, text) == 0;
}

CommandSettings LoadSettings() {
  CommandSettings settings{};
  settings.protrude = platform::TextToDouble(LoadSettingText(settingsSubkey, kSettingProtrude).c_str());
  settings.width = platform::TextToDouble(LoadSettingText(settingsSubkey, kSettingWidth).c_str());
  settings.cornerR = platform::TextToDouble(LoadSettingText(settingsSubkey, kSettingCornerR).c_str());
  const OrvString autoSave = LoadSettingText(settingsSubkey, kSettingAutoSave);
  settings.autoSave = platform::EqualsIgnoreCase(autoSave.c_str(), ORV_T("1")) ? 1 : 0;
  settings.patternNo = LoadPatternNo(settingsSubkey);
  return settings;
}

bool NamesPattern(int32_t patternNo) {
  switch (patternNo) {
    case 1: case 2: case 3: case 5: case 6: case 7: case 9:
      return true;
    default:
      return false;
  }
}

int32_t LoadPatternNo(const OrvString& subkey) {
  const OrvString text = LoadSettingText(subkey, kSettingPatternNo);
  // A number beyond 32 bits saturates, as the conversion does where long has 32 bits; any
  // such number names no pattern.
  const long number = platform::TextToLong(text.c_str());
  const int32_t pattern = static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
  if (NamesPattern(pattern)) return pattern;
  // Kept, it would make every pick of every later run fail (a separator row of the dialog, or
  // a number typed into the store by hand).
  platform::WarnAboutSettings("kerfline: setting " + platform::ToUtf8(kSettingPatternNo.name) + " \"" +
                              platform::ToUtf8(text) + "\" names no pattern; pattern " +
                              platform::ToUtf8(kSettingPatternNo.defaultText) + " is used and stored");
  SaveSetting(subkey, kSettingPatternNo.name, kSettingPatternNo.defaultText);
  return static_cast<int32_t>(platform::TextToLong(kSettingPatternNo.defaultText));
}

OrvString FormatSettingNumber(double value) {
  OrvString text = platform::FormatText("%f", value);
  // Without a point, trimming would turn "100" into "1". With one, the loop stops there at the
  // latest: "3.000000" becomes "3.", then "3.0", while "0.125000" becomes "0.125".
  if (text.find('.') != OrvString::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.push_back('0');
  }
  return text;
}
