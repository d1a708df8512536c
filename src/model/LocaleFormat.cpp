/*
 * Holds the fixed format settings of the six languages and formats dates and parses decimals
 * against them. LocaleFormatOf indexes a table built once on first use. FormatDateTime decodes a
 * date into fields once, then TDateFormatter::Run scans the pattern and expands each token from
 * those fields and the settings. It recurses for tokens that stand for whole patterns. StrToFloat
 * and WithDecimalSeparator deal only with the decimal separator.
 */
#include "model/LocaleFormat.h"

#include <QLocale>
#include <algorithm>

#include "foundation/Exceptions.h"

namespace {

// Name lists are stored as one "|"-parted string; splitting it yields the names in stored order.
QStringList Split(const char* AText) {
  return QString::fromUtf8(AText).split(QLatin1Char('|'));
}

// Arguments follow TLocaleFormat's member order, because the brace initialisation fills members by
// position. The two must stay in step, or every row fills the wrong fields.
TLocaleFormat Make(char16_t ADecimal, char16_t AThousand, char16_t ADate, char16_t ATime,
                   const char* AShortDate, const char* ALongDate, const char* AShortTime,
                   const char* ALongTime, const char* AAM, const char* APM,
                   const char* AShortMonths, const char* ALongMonths, const char* AShortDays,
                   const char* ALongDays) {
  return TLocaleFormat{QChar(ADecimal),
                       QChar(AThousand),
                       QChar(ADate),
                       QChar(ATime),
                       QString::fromUtf8(AShortDate),
                       QString::fromUtf8(ALongDate),
                       QString::fromUtf8(AShortTime),
                       QString::fromUtf8(ALongTime),
                       QString::fromUtf8(AAM),
                       QString::fromUtf8(APM),
                       Split(AShortMonths),
                       Split(ALongMonths),
                       Split(AShortDays),
                       Split(ALongDays)};
}

// Rows are in language-index order, so row 0 is Korean and row 5 Italian. The function-local
// static is built on the first call and kept for the rest of the process.
const TLocaleFormat* Table() {
  static const TLocaleFormat table[] = {
      Make(u'.', u',', u'-', u':', "yyyy-mm-dd", "yyyy'년' m'월' d'일' dddd", "AMPM h:mm",
           "AMPM h:mm:ss", "오전", "오후", "1월|2월|3월|4월|5월|6월|7월|8월|9월|10월|11월|12월",
           "1월|2월|3월|4월|5월|6월|7월|8월|9월|10월|11월|12월", "일|월|화|수|목|금|토",
           "일요일|월요일|화요일|수요일|목요일|금요일|토요일"),
      Make(u'.', u',', u'/', u':', "m/d/yyyy", "dddd, mmmm d, yyyy", "h:mm AMPM", "h:mm:ss AMPM",
           "AM", "PM", "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec",
           "January|February|March|April|May|June|July|August|September|October|November|December",
           "Sun|Mon|Tue|Wed|Thu|Fri|Sat",
           "Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday"),
      Make(u'.', u',', u'/', u':', "yyyy/m/d", "yyyy'年'm'月'd'日'", "h:mm", "h:mm:ss", "上午",
           "下午", "1月|2月|3月|4月|5月|6月|7月|8月|9月|10月|11月|12月",
           "一月|二月|三月|四月|五月|六月|七月|八月|九月|十月|十一月|十二月",
           "周日|周一|周二|周三|周四|周五|周六",
           "星期日|星期一|星期二|星期三|星期四|星期五|星期六"),
      Make(u',', u'\u00A0', u'.', u'.', "d.m.yyyy", "dddd d. mmmm yyyy", "h.nn", "h.nn.ss", "ap.",
           "ip.", "tammi|helmi|maalis|huhti|touko|kesä|heinä|elo|syys|loka|marras|joulu",
           "tammikuu|helmikuu|maaliskuu|huhtikuu|toukokuu|kesäkuu|heinäkuu|elokuu|syyskuu|lokakuu|"
           "marraskuu|"
           "joulukuu",
           "su|ma|ti|ke|to|pe|la",
           "sunnuntai|maanantai|tiistai|keskiviikko|torstai|perjantai|lauantai"),
      Make(u',', u'\u00A0', u'-', u':', "yyyy-mm-dd", "'den 'd mmmm yyyy", "hh:mm", "hh:mm:ss",
           "fm", "em", "jan|feb|mars|apr|maj|juni|juli|aug|sep|okt|nov|dec",
           "januari|februari|mars|april|maj|juni|juli|augusti|september|oktober|november|december",
           "sön|mån|tis|ons|tors|fre|lör", "söndag|måndag|tisdag|onsdag|torsdag|fredag|lördag"),
      Make(u',', u'.', u'/', u':', "dd/mm/yyyy", "dddd d mmmm yyyy", "hh:mm", "hh:mm:ss", "", "",
           "gen|feb|mar|apr|mag|giu|lug|ago|set|ott|nov|dic",
           "gennaio|febbraio|marzo|aprile|maggio|giugno|luglio|agosto|settembre|ottobre|novembre|"
           "dicembre",
           "dom|lun|mar|mer|gio|ven|sab",
           "domenica|lunedì|martedì|mercoledì|giovedì|venerdì|sabato"),
  };
  return table;
}

// rightJustified does not truncate: Pad(7, 2) gives "07" but Pad(2024, 2) keeps "2024", so the
// width is a minimum.
QString Pad(int AValue, int AWidth) {
  return QString::number(AValue).rightJustified(AWidth, QLatin1Char('0'));
}

class TDateFormatter {
 public:
  TDateFormatter(TDateTime AValue, const TLocaleFormat& ASettings) : FSettings(ASettings) {
    AValue.Decode(FYear, FMonth, FDay, FHour, FMin, FSec, FMSec);
    FDayOfWeek = AValue.DayOfWeek();
  }

  QString Run(const QString& AFormat, int ADepth = 0) {
    // A pattern that names itself (a short date of "ddddd") must not recurse for ever.
    if (ADepth > 2) return QString();
    const QString lower = AFormat.toLower();
    // Once any am/pm marker appears anywhere in the pattern, before or after the hour, every "h"
    // in it uses the 12-hour clock.
    const bool twelveHour = lower.contains(QLatin1String("am/pm")) ||
                            lower.contains(QLatin1String("a/p")) ||
                            lower.contains(QLatin1String("ampm"));
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < AFormat.size()) {
      const QChar c = AFormat.at(i);
      const QChar lc = c.toLower();
      // Quoted text is copied without its quotes, up to the next quote of the same kind. An
      // unclosed quote copies the rest of the pattern.
      if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        const qsizetype end = AFormat.indexOf(c, i + 1);
        out += AFormat.mid(i + 1, (end < 0 ? AFormat.size() : end) - i - 1);
        i = end < 0 ? AFormat.size() : end + 1;
        continue;
      }
      // Both halves are copied from the pattern itself, so the marker keeps the case the pattern
      // writes: "AM/PM" gives "AM" or "PM", and "am/pm" gives "am" or "pm".
      if (lower.mid(i, 5) == QLatin1String("am/pm")) {
        out += FHour < 12 ? AFormat.mid(i, 2) : AFormat.mid(i + 3, 2);
        i += 5;
        afterHour = false;
        continue;
      }
      if (lower.mid(i, 3) == QLatin1String("a/p")) {
        out += FHour < 12 ? AFormat.mid(i, 1) : AFormat.mid(i + 2, 1);
        i += 3;
        afterHour = false;
        continue;
      }
      // Uses the language's own strings, which are empty for Italian.
      if (lower.mid(i, 4) == QLatin1String("ampm")) {
        out += FHour < 12 ? FSettings.TimeAMString : FSettings.TimePMString;
        i += 4;
        afterHour = false;
        continue;
      }
      // Counts a run of the same character regardless of case. For example, "yyyy-mm" gives a run
      // of four "y", then a run of one "-".
      qsizetype n = 1;
      while (i + n < AFormat.size() && AFormat.at(i + n).toLower() == lc) ++n;
      const int count = static_cast<int>(n);
      bool hour = false;
      switch (lc.unicode()) {
        case 'y':
          // One or two "y" give the last two digits (2024 gives "24"); three or more give the full
          // year.
          out += count <= 2 ? Pad(FYear % 100, 2) : Pad(FYear, 4);
          break;
        case 'm':
          // Only one or two "m" can mean minutes. Three or more always give a month name, looked
          // up at index month minus one.
          if (afterHour && count <= 2)
            out += Pad(FMin, count);
          else if (count <= 2)
            out += Pad(FMonth, count);
          else
            out += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)
                       .value(FMonth - 1);
          break;
        case 'd':
          // Day names are looked up at DayOfWeek minus one in the Sunday-first lists; value()
          // yields an empty string for an index outside the list. Five "d" expand the short date
          // pattern, and six or more expand the long one.
          if (count <= 2)
            out += Pad(FDay, count);
          else if (count == 3)
            out += FSettings.ShortDayNames.value(FDayOfWeek - 1);
          else if (count == 4)
            out += FSettings.LongDayNames.value(FDayOfWeek - 1);
          else
            out +=
                Run(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, ADepth + 1);
          break;
        case 'h': {
          int h = FHour;
          // For example, hour 0 gives 12, 12 stays 12 and 13 gives 1.
          if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
          out += Pad(h, count >= 2 ? 2 : 1);
          hour = true;
          break;
        }
        case 'n':
          out += Pad(FMin, count >= 2 ? 2 : 1);
          break;
        case 's':
          out += Pad(FSec, count >= 2 ? 2 : 1);
          break;
        case 'z':
          // One or two "z" give the milliseconds unpadded; three or more pad them to three digits.
          out += Pad(FMSec, count >= 3 ? 3 : 1);
          break;
        case 't':
          // One "t" expands the short time pattern; two or more expand the long one.
          out += Run(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, ADepth + 1);
          break;
        case 'c':
          out += Run(FSettings.ShortDateFormat, ADepth + 1);
          // The time is appended only when some time field is non-zero, so midnight shows as the
          // date alone.
          if (FHour || FMin || FSec || FMSec)
            out += QLatin1Char(' ') + Run(FSettings.LongTimeFormat, ADepth + 1);
          break;
        case '/':
          // Each "/" or ":" in the run becomes the language's separator, one for one.
          out += QString(count, FSettings.DateSeparator);
          break;
        case ':':
          out += QString(count, FSettings.TimeSeparator);
          break;
        default:
          // Any other run, letters included, is copied as written.
          out += AFormat.mid(i, n);
          break;
      }
      // Only letters move the hour context: in "h:mm" the minutes still follow the hour.
      if (lc.isLetter()) afterHour = hour;
      i += n;
    }
    return out;
  }

 private:
  const TLocaleFormat& FSettings;
  int FYear, FMonth, FDay, FHour, FMin, FSec, FMSec, FDayOfWeek;
};

}  // namespace

const TLocaleFormat& LocaleFormatOf(int AI18nCode) {
  return Table()[AI18nCode >= 0 && AI18nCode <= 5 ? AI18nCode : 1];
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TLocaleFormat& ASettings) {
  return TDateFormatter(AValue, ASettings).Run(AFormat);
}

double StrToFloat(const QString& AText, const TLocaleFormat& ASettings) {
  QString text = AText.trimmed();
  // A "." is accepted only when it is the language's own separator. Under Finnish, "3,5" becomes
  // "3.5" and reads as 3.5, while "3.5" raises. The C locale then parses the result the same way
  // whatever the desktop's locale.
  bool ok = !text.contains(QLatin1Char('.')) || ASettings.DecimalSeparator == QLatin1Char('.');
  if (ok) {
    text.replace(ASettings.DecimalSeparator, QLatin1Char('.'));
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok) return value;
  }
  // The message quotes the input before trimming.
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AText));
}

bool IsDecimalSeparator(QChar AChar) {
  return AChar == QLatin1Char('.') || AChar == QLatin1Char(',');
}

QString WithDecimalSeparator(QString AText, QChar ASeparator) {
  // Both candidates become ASeparator, so "1,5" with "." gives "1.5".
  std::replace_if(AText.begin(), AText.end(), IsDecimalSeparator, ASeparator);
  return AText;
}
