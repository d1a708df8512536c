#pragma once

#include "foundation/MsgRouter.h"

// Maps the font names the forms, reports and the localisation service use (Tahoma, Segoe UI,
// Arial, Gulim, 나눔고딕, SimSun, ...) to the families the set-up installs: Nanum for Korean,
// WenQuanYi Micro Hei for Chinese, DejaVu and Liberation for Latin, so no text prints as boxes.
// Idempotent; TApplication calls it.
void FontSubstitutionsInstall();

// The application's font follows the language: the localisation service's font of the current
// language, at creation and on every "enLanguageChanged". Created after the localisation service,
// before the forms. Forms should not set a font family of their own.
class TLanguageFont {
 public:
  TLanguageFont();
  ~TLanguageFont();
  TLanguageFont(const TLanguageFont&) = delete;
  TLanguageFont& operator=(const TLanguageFont&) = delete;

  static void Apply();

 private:
  TProc FLanguageChanged;
};
