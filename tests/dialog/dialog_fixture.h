// A private settings file, the headless backend and a record of the dialog's notes for every
// test of the pattern dialog.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dialog_headless.h"
#include "settings/settings_store.h"
#include "settings/store_file_fixture.h"

class DialogTest : public StoreFileTest {
 public:
  // The stored text of a setting; "(missing)" when it cannot be read.
  static std::string Stored(const OrvChar* name) {
    OrvString text;
    if (ReadSettingValue(SettingsKeyPath(settingsSubkey), name, &text) != 0) return "(missing)";
    return platform::ToUtf8(text);
  }

 protected:
  void SetUp() override {
    StoreFileTest::SetUp();
    platform::SetDialogBackend(&platform::HeadlessDialogBackend());
    platform::ClearDialogActions();
    platform::SetDialogObserver([this](const std::string& line) {
      lines_.push_back(line);
      if (onLine_) onLine_(line);
    });
  }
  void TearDown() override {
    platform::SetDialogObserver(nullptr);
    platform::ClearDialogActions();
    platform::SetDialogBackend(nullptr);
    EXPECT_EQ(platform::HeadlessImagesAlive(), 0u) << "a bitmap outlived its dialog";
    StoreFileTest::TearDown();
  }

  static void Queue(std::initializer_list<platform::DialogAction> actions) {
    for (const platform::DialogAction& action : actions) platform::QueueDialogAction(action);
  }

  static void Store(const OrvChar* name, const OrvChar* text) { ASSERT_TRUE(SaveSetting(settingsSubkey, name, text)); }

  std::vector<std::string> lines_;
  std::function<void(const std::string&)> onLine_;  // runs at each note, while the dialog is up
};
