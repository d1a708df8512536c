/*
 * Encrypts and decrypts stored password text reversibly. A TCfb8 is made for each call from the
 * key text. It uses OpenSSL only for the digest and for single-block encryption, and keeps the
 * 16-byte feedback register itself. Text becomes UTF-16LE bytes on the way in and is rebuilt from
 * them on the way out. A small local Base64 reader rejects foreign characters, while encoding uses
 * Qt's Base64.
 */
#include "model/Hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <QByteArray>
#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr int BlockSize = 16;
using TBlock = std::array<unsigned char, BlockSize>;

// Each UTF-16 unit is written low byte first: 'A' gives 41 00. A surrogate pair stays two units,
// four bytes.
QByteArray Utf16Le(const QString& AText) {
  QByteArray bytes;
  bytes.reserve(AText.size() * 2);
  for (const QChar c : AText) {
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return bytes;
}

QString FromUtf16Le(const QByteArray& ABytes) {
  QString text;
  text.reserve(ABytes.size() / 2);
  // A trailing odd byte is dropped.
  for (qsizetype i = 0; i + 1 < ABytes.size(); i += 2)
    text.append(QChar(static_cast<char16_t>(static_cast<unsigned char>(ABytes[i]) |
                                            (static_cast<unsigned char>(ABytes[i + 1]) << 8))));
  return text;
}

// AES-256 in CFB-8 with the key and vector derived from the key text; one object per call.
class TCfb8 {
 public:
  explicit TCfb8(const QString& AKeyText) : FCtx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free) {
    if (!FCtx)
      throw ECipherError(QStringLiteral("Unable to allocate sufficient memory for hash digest"));
    const QByteArray keyBytes = Utf16Le(AKeyText);
    std::array<unsigned char, 32> digest{};
    unsigned int digestSize = 0;
    if (EVP_Digest(keyBytes.constData(), static_cast<size_t>(keyBytes.size()), digest.data(),
                   &digestSize, EVP_sha256(), nullptr) != 1 ||
        EVP_EncryptInit_ex(FCtx.get(), EVP_aes_256_ecb(), nullptr, digest.data(), nullptr) != 1)
      throw ECipherError(QStringLiteral("The cipher could not be set up"));
    // Padding is off because only whole 16-byte blocks are ever passed in; EncryptBlock checks
    // that 16 bytes come out.
    EVP_CIPHER_CTX_set_padding(FCtx.get(), 0);
    // The digest is wiped once the key sits in the context.
    OPENSSL_cleanse(digest.data(), digest.size());
    FRegister.fill(0);
    // The register starts as the encryption of a zero block, which serves as the vector.
    FRegister = EncryptBlock(FRegister);
  }
  ~TCfb8() { OPENSSL_cleanse(FRegister.data(), FRegister.size()); }
  TCfb8(const TCfb8&) = delete;
  TCfb8& operator=(const TCfb8&) = delete;

  QByteArray Encrypt(const QByteArray& APlain) {
    QByteArray out(APlain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < APlain.size(); ++i) {
      out[i] = static_cast<char>(KeyStream() ^ static_cast<unsigned char>(APlain[i]));
      // Encrypt feeds back the byte it produced, and Decrypt feeds back the byte it read. Both
      // shift in the same cipher byte, so their registers stay in step.
      Shift(static_cast<unsigned char>(out[i]));
    }
    return out;
  }

  QByteArray Decrypt(const QByteArray& ACipher) {
    QByteArray out(ACipher.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < ACipher.size(); ++i) {
      out[i] = static_cast<char>(KeyStream() ^ static_cast<unsigned char>(ACipher[i]));
      Shift(static_cast<unsigned char>(ACipher[i]));
    }
    return out;
  }

 private:
  TBlock EncryptBlock(const TBlock& AIn) {
    TBlock out{};
    int len = 0;
    if (EVP_EncryptUpdate(FCtx.get(), out.data(), &len, AIn.data(), BlockSize) != 1 ||
        len != BlockSize)
      throw ECipherError(QStringLiteral("The cipher failed"));
    return out;
  }
  // Each data byte costs a full block encryption, and only the first output byte is used.
  unsigned char KeyStream() { return EncryptBlock(FRegister)[0]; }
  void Shift(unsigned char ACipherByte) {
    // The oldest byte is dropped and the newest cipher byte is appended at the end.
    std::memmove(FRegister.data(), FRegister.data() + 1, BlockSize - 1);
    FRegister[BlockSize - 1] = ACipherByte;
  }

  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> FCtx;
  TBlock FRegister{};
};

int Base64Digit(QChar AChar) {
  const char16_t c = AChar.unicode();
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Whole groups of four; "=" in the third or fourth place ends the group after one or two bytes.
QByteArray DecodeBase64(const QString& AText) {
  QByteArray out;
  // A trailing group of fewer than four characters is ignored. An "=" in the first or second place
  // is not a digit and raises.
  for (qsizetype g = 0; g + 4 <= AText.size(); g += 4) {
    int digits[4];
    int count = 4;
    for (int i = 0; i < 4; ++i) {
      const QChar c = AText.at(g + i);
      if (c == QLatin1Char('=') && i >= 2) {
        count = i;
        break;
      }
      digits[i] = Base64Digit(c);
      if (digits[i] < 0)
        throw ECipherError(QStringLiteral("The stored password is not Base64 text"));
    }
    // Example: "QQ==" gives digits 16 and 16, so bits is 0x410000, and only the byte 0x41 is
    // appended because count is 2.
    const unsigned bits = (digits[0] << 18) | (digits[1] << 12) | (count > 2 ? digits[2] << 6 : 0) |
                          (count > 3 ? digits[3] : 0);
    out.append(static_cast<char>(bits >> 16));
    if (count > 2) out.append(static_cast<char>((bits >> 8) & 0xFF));
    if (count > 3) out.append(static_cast<char>(bits & 0xFF));
    // A padded group ends decoding; anything after it is ignored.
    if (count < 4) break;
  }
  return out;
}

}  // namespace

QString TSHA256::Encrypt(const QString& AKey, const QString& AValue) {
  // An empty password gives empty text without setting up a cipher.
  if (AValue.isEmpty()) return QString();
  TCfb8 cipher(AKey);
  return QString::fromLatin1(cipher.Encrypt(Utf16Le(AValue)).toBase64());
}

QString TSHA256::Decrypt(const QString& AKey, const QString& AValue) {
  const QByteArray bytes = DecodeBase64(AValue);
  // Text with no whole group decodes to nothing and gives empty text.
  if (bytes.isEmpty()) return QString();
  TCfb8 cipher(AKey);
  return FromUtf16Le(cipher.Decrypt(bytes));
}

QString DefaultPasswordKeyText() {
  return QStringLiteral("VeltoKivra#13");
}
