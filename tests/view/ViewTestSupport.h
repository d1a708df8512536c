#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <vector>

#include "foundation/RouterKeys.h"
#include "foundation/Services.h"
#include "model/DB.h"
#include "model/DataFolder.h"
#include "model/I18n.h"
#include "model/Preference.h"
#include "view/framework/MessageBox.h"
#include "view/framework/VForm.h"

namespace tk_test {

// What the program has before its first form: router, registries with the preference services,
// the view dictionary, and a fresh data folder with the database and localisation services
// running (English, date format 0). View models and forms are the test's own.
class TViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicesCreate();
    ServiceClassList().Add(std::make_unique<TPreferencePDF>());
    ServiceClassList().Add(std::make_unique<TPreferenceChart>());
    vFormsCreate();
    ASSERT_TRUE(FDir.isValid());
    LayDataFolder(QStringLiteral(TK_SOURCE_SHARE_DIR), FDir.path());
    FDB = std::make_unique<TDB>(FDir.path());
    LanguageSet(icEnglish);
    FI18n = std::make_unique<Ti18n>(FDir.path());
  }
  void TearDown() override {
    FI18n.reset();
    FDB.reset();
    vFormsFree();
    ServicesDestroy();
  }

  // Switches the language as the preferences do: the option row, then "enLanguageChanged".
  void LanguageSet(int ALanguage) {
    FDB->Option().SetLanguage(ALanguage);
    if (FI18n) Router().Notify(QString::fromLatin1(RouterKey::enLanguageChanged));
  }
  void DateFormatSet(int AIndex) {
    FDB->Option().SetDateFormat(AIndex);
    if (FI18n) Router().Notify(QString::fromLatin1(RouterKey::enLanguageChanged));
  }

  QTemporaryDir FDir;
  std::unique_ptr<TDB> FDB;
  std::unique_ptr<Ti18n> FI18n;
};

// Answers every message box from a script while it lives and keeps what was asked.
class TMessageBoxScript {
 public:
  explicit TMessageBoxScript(std::deque<QMessageBox::StandardButton> AAnswers = {})
      : FAnswers(std::move(AAnswers)) {
    FPrevious = SetMessageBoxFunc([this](const TMessageRequest& ARequest) {
      FAsked.push_back(ARequest);
      if (FAnswers.empty()) return QMessageBox::Ok;
      const QMessageBox::StandardButton answer = FAnswers.front();
      FAnswers.pop_front();
      return answer;
    });
  }
  ~TMessageBoxScript() { SetMessageBoxFunc(std::move(FPrevious)); }
  TMessageBoxScript(const TMessageBoxScript&) = delete;
  TMessageBoxScript& operator=(const TMessageBoxScript&) = delete;

  const std::vector<TMessageRequest>& Asked() const { return FAsked; }

 private:
  std::deque<QMessageBox::StandardButton> FAnswers;
  std::vector<TMessageRequest> FAsked;
  TMessageBoxFunc FPrevious;
};

}  // namespace tk_test
