// The five per-user settings, stored as texts under the current user's registry key.
#pragma once

#include "platform/text.h"

inline const OrvChar* const settingsSubkey = ORV_T("Kerfline");

OrvString SettingsKeyPath(const OrvString& subkey);
int32_t ReadSettingValue(const OrvString& path, const OrvString& name, OrvString* text);
int32_t WriteSettingValue(const OrvString& path, const OrvString& name, const OrvString& text);
bool SaveSetting(const OrvString& subkey, const OrvString& name, const OrvString& text);
bool LoadSettings();
OrvString FormatSettingNumber(double value);
