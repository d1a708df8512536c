#pragma once

#include <QString>

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(ECipherError, Exception);

// The stored password form: AES-256 keyed with the SHA-256 of the key text's UTF-16LE bytes,
// the initial vector the encryption of a zero block under that key, 8-bit cipher feedback over
// the password's UTF-16LE bytes, Base64 text. Key and vector are set up afresh on every call, so
// one password always gives the same stored text.
class TSHA256 {
 public:
  static QString Encrypt(const QString& AKey, const QString& AValue);
  // Text that is not Base64 raises ECipherError.
  static QString Decrypt(const QString& AKey, const QString& AValue);
};

// The key text used when the data folder's settings name none.
QString DefaultPasswordKeyText();
