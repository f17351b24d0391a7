// The five per-user settings, stored as texts under the current user's registry key.
#pragma once

#include "text/text.h"

inline const OrvChar* const settingsSubkey = ORV_T("Kerfline");

// A setting's value name and the text it starts with when the store has none.
struct SettingDefault {
  const OrvChar* name;
  const OrvChar* defaultText;
};
inline constexpr SettingDefault kSettingProtrude{ORV_T("mMainProtrude"), ORV_T("1.0")};
inline constexpr SettingDefault kSettingWidth{ORV_T("mMainWidth"), ORV_T("3.0")};
inline constexpr SettingDefault kSettingCornerR{ORV_T("mMainCornerR"), ORV_T("0.1")};
inline constexpr SettingDefault kSettingAutoSave{ORV_T("mMainIsSettingCopy"), ORV_T("0")};
inline constexpr SettingDefault kSettingPatternNo{ORV_T("mMainItemNo"), ORV_T("1")};

// The five settings as the command uses them.
struct CommandSettings {
  double protrude;    // A
  double width;       // B
  double cornerR;     // C
  int32_t autoSave;   // 1 when the stored text is "1" (any case), else 0
  int32_t patternNo;  // 1, 2, 3, 5, 6, 7 or 9 (see LoadPatternNo)
};

OrvString SettingsKeyPath(const OrvString& subkey);
int32_t ReadSettingValue(const OrvString& path, const OrvString& name, OrvString* text);
int32_t WriteSettingValue(const OrvString& path, const OrvString& name, const OrvString& text);
bool SaveSetting(const OrvString& subkey, const OrvString& name, const OrvString& text);
// The stored text of one setting, or its default, which is then stored at once.
OrvString LoadSettingText(const OrvString& subkey, const SettingDefault& setting);
// Reads the five settings; a missing one is stored with its default text at once.
CommandSettings LoadSettings();
// The patterns the command builds: 1, 2, 3 (overcuts), 5, 6, 7 (undercuts), 9 (angle undercut).
bool NamesPattern(int32_t patternNo);
// The stored pattern number (its leading integer). One that names no pattern (a separator row
// of the dialog, 0, a text without a number) is said through the settings' warning and replaced
// by the default, in memory and in the store.
int32_t LoadPatternNo(const OrvString& subkey);
OrvString FormatSettingNumber(double value);
