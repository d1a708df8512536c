/*
 * Checks that TSHA256::Encrypt and Decrypt keep a password as base64 of AES-256-CFB8 over its
 * UTF-16LE bytes. The key is the SHA-256 of the key text's UTF-16LE bytes, and the IV is that
 * key's AES-256-ECB encryption of a zero block. OpenSslCfb8 rebuilds the same stored form on
 * OpenSSL's EVP interface, so each known answer is checked against two computations. The tests
 * also cover stored lengths, repeatable round trips of non-ASCII text, empty and broken stored
 * texts, and TOption keeping its password enciphered.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <QByteArray>

#include "model/DBRecords.h"
#include "model/Hash.h"

namespace {

const QString Key = QStringLiteral("VeltoKivra#13");

// QString holds UTF-16 code units, and each unit is split low byte first. "a" becomes 0x61 0x00,
// and a non-BMP character stays two units, four bytes.
QByteArray Utf16Le(const QString& AText) {
  QByteArray bytes;
  for (const QChar c : AText) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

// The same stored form computed by OpenSSL's own CFB-8 mode, independent of our byte loop.
QString OpenSslCfb8(const QString& AKey, const QString& AValue) {
  const QByteArray keyBytes = Utf16Le(AKey);
  unsigned char digest[32];
  unsigned int size = 0;
  EVP_Digest(keyBytes.constData(), static_cast<size_t>(keyBytes.size()), digest, &size,
             EVP_sha256(), nullptr);
  // The IV is one AES-256-ECB block over sixteen zero bytes under the hashed key. Padding is off,
  // so the 16-byte update writes exactly that one block into iv.
  unsigned char iv[16] = {};
  int len = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr, digest, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  const unsigned char zero[16] = {};
  EVP_EncryptUpdate(ctx, iv, &len, zero, 16);
  // Reinitialising the same context switches it to CFB-8 with the same key and the derived IV.
  // CFB-8 needs no padding, so out is exactly as long as plain.
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cfb8(), nullptr, digest, iv);
  const QByteArray plain = Utf16Le(AValue);
  QByteArray out(plain.size(), '\0');
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                    reinterpret_cast<const unsigned char*>(plain.constData()),
                    static_cast<int>(plain.size()));
  EVP_CIPHER_CTX_free(ctx);
  return QString::fromLatin1(out.toBase64());
}

// Two bytes per char, and base64 writes 4 chars for every started 3 bytes. For example, 13 chars
// give 26 bytes, ceil(26/3) = 9 groups and 36 chars, and 1 char gives 2 bytes, one group ending in
// '='.
TEST(CipherTest, StoredLengthIsFourThirdsOfTheUtf16Bytes) {
  const struct {
    int Chars;
    int Stored;
  } cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 8}, {4, 12}, {5, 16}, {6, 16}, {13, 36}, {30, 80}};
  for (const auto& c : cases) {
    const QString stored = TSHA256::Encrypt(Key, QString(c.Chars, QLatin1Char('p')));
    EXPECT_EQ(stored.size(), c.Stored) << c.Chars;
    if (c.Chars == 1) {
      EXPECT_TRUE(stored.endsWith(QLatin1Char('=')));
    }
  }
}

TEST(CipherTest, KnownAnswersFromAnIndependentAesCfb8) {
  // Computed with a separate AES-CFB8 implementation (Python's cryptography package).
  const struct {
    const char* Key;
    const char* Password;
    const char* Stored;
  } cases[] = {
      {"VeltoKivra#13", "1234", "8nK/F2dJPr8="},
      {"VeltoKivra#13", "a", "os4="},
      {"VeltoKivra#13", "비밀번호", "h9zHYdJcMK8="},
      {"0123456789abc", "Password!", "clhOKouiE3acjT/OC6rUDR4s"},
      {"VeltoKivra#13", "x😀y", "u3J6QJQQ088="},
  };
  for (const auto& c : cases) {
    const QString key = QString::fromUtf8(c.Key);
    const QString password = QString::fromUtf8(c.Password);
    EXPECT_EQ(TSHA256::Encrypt(key, password), QString::fromLatin1(c.Stored)) << c.Password;
    EXPECT_EQ(OpenSslCfb8(key, password), QString::fromLatin1(c.Stored)) << c.Password;
    // Decrypt must give back the exact QString, including a surrogate pair.
    EXPECT_EQ(TSHA256::Decrypt(key, QString::fromLatin1(c.Stored)), password);
  }
}

TEST(CipherTest, RoundTripsKoreanAndNonBmpTextAndIsRepeatable) {
  for (const char* text :
       {"비밀번호123", "𝄞 music 🎵", "Ä", "long password with blanks and ünïcödé 密码"}) {
    const QString password = QString::fromUtf8(text);
    const QString stored = TSHA256::Encrypt(Key, password);
    EXPECT_EQ(stored, TSHA256::Encrypt(Key, password));
    EXPECT_EQ(stored, OpenSslCfb8(Key, password));
    EXPECT_EQ(TSHA256::Decrypt(Key, stored), password);
    // Under a wrong key, Decrypt returns different text here rather than throwing.
    EXPECT_NE(TSHA256::Decrypt(QStringLiteral("another key!!"), stored), password);
  }
}

TEST(CipherTest, EmptyAndShortAndBrokenStoredTexts) {
  EXPECT_EQ(TSHA256::Encrypt(Key, ""), "");
  EXPECT_EQ(TSHA256::Decrypt(Key, ""), "");
  EXPECT_EQ(TSHA256::Decrypt(Key, "ab"), "");  // shorter than one group
  // A character outside the base64 alphabet raises ECipherError rather than giving an empty
  // result.
  EXPECT_THROW(TSHA256::Decrypt(Key, "a*b="), ECipherError);
}

TEST(CipherTest, OptionPasswordIsStoredEnciphered) {
  TOption option;
  // TOption keeps only the enciphered form; GetPassword deciphers with the current key text.
  option.SetPassword("1234");
  EXPECT_EQ(option.StoredPassword(), TSHA256::Encrypt(DefaultPasswordKeyText(), "1234"));
  EXPECT_EQ(option.GetPassword(), "1234");
  // After the key text changes, the same stored form no longer deciphers to the password, so the
  // key text must be in place before the password is read.
  option.SetKeyText("0123456789abc");
  EXPECT_NE(option.GetPassword(), "1234");
  EXPECT_EQ(DefaultPasswordKeyText().size(), 13);
}

}  // namespace
