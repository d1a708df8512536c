/*
 * Converts Qt text into a Windows ANSI code page with iconv, choosing the code page from the
 * language code. Each UTF-8 sequence that iconv cannot convert is replaced by one question mark.
 * TIconv owns the descriptor for the length of one ToAnsi call, and Utf8Length tells how many
 * input bytes to skip after a failure.
 */
#include "model/AnsiCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "foundation/Exceptions.h"
#include "model/I18nCommon.h"

namespace {

// One conversion descriptor for one call; closed however the call ends.
class TIconv {
 public:
  // The source encoding is UTF-8 because ToAnsi feeds in the UTF-8 bytes of the QString.
  explicit TIconv(const QByteArray& ATo) : FHandle(iconv_open(ATo.constData(), "UTF-8")) {
    if (FHandle == reinterpret_cast<iconv_t>(-1))
      throw Exception(QStringLiteral("The code page %1 is not available").arg(QLatin1String(ATo)));
  }
  ~TIconv() { iconv_close(FHandle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  iconv_t Handle() const { return FHandle; }

 private:
  iconv_t FHandle;
};

// Length of the UTF-8 sequence that starts with ALead.
int Utf8Length(unsigned char ALead) {
  if (ALead >= 0xF0) return 4;
  if (ALead >= 0xE0) return 3;
  if (ALead >= 0xC0) return 2;
  return 1;
}

}  // namespace

QByteArray AnsiCodePage(int AI18nCode) {
  switch (AI18nCode) {
    case icKorean:
      return "CP949";
    case icChinese:
      return "CP936";
    default:
      return "CP1252";
  }
}

QByteArray ToAnsi(const QString& AText, int AI18nCode) {
  const TIconv codec(AnsiCodePage(AI18nCode));
  QByteArray source = AText.toUtf8();
  // Two bytes per character at most in these code pages, never more than the UTF-8 text.
  QByteArray result(source.size() + 1, '\0');
  char* in = source.data();
  std::size_t inLeft = static_cast<std::size_t>(source.size());
  char* out = result.data();
  std::size_t outLeft = static_cast<std::size_t>(result.size());
  while (inLeft > 0) {
    // Any result other than -1 means all remaining input was converted, so the loop ends; on -1,
    // errno tells why.
    if (iconv(codec.Handle(), &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL)
      throw Exception(QStringLiteral("The text cannot be converted to %1")
                          .arg(QLatin1String(AnsiCodePage(AI18nCode))));
    // On EILSEQ or EINVAL, in still points at the sequence that failed. Skipping its whole UTF-8
    // length, capped at what is left for a truncated tail, turns one character into one '?'. For
    // example, a 3-byte character missing from CP1252 consumes 3 input bytes and writes 1.
    const std::size_t skip = std::min<std::size_t>(
        inLeft, static_cast<std::size_t>(Utf8Length(static_cast<unsigned char>(*in))));
    in += skip;
    inLeft -= skip;
    *out++ = '?';
    --outLeft;
  }
  // out marks the end of the written bytes, so the unused spare room is dropped.
  result.truncate(static_cast<qsizetype>(out - result.data()));
  return result;
}
