/*
 * Answers the program's path, name, folder and arguments from QCoreApplication's argument list.
 * Before the application object exists that list is empty, so each answer is then empty or zero.
 */
#include "model/Params.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QStringList Arguments() {
  return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

}  // namespace

QString TParams::FullPath() {
  return Arguments().value(0);
}

QString TParams::ExeName() {
  return QFileInfo(FullPath()).fileName();
}

QString TParams::ExePath() {
  const QString folder = QFileInfo(FullPath()).absolutePath();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Element 0 is the program itself and is not counted; an empty list gives 0, not -1.
int TParams::Count() {
  return std::max(0, static_cast<int>(Arguments().size()) - 1);
}

QString TParams::Items(int AIndex) {
  return Arguments().value(AIndex);
}

void DebugLog(const QString& AFmt, TFormatArgs AArgs) {
  (void)Format(QStringLiteral("%s"), {Format(AFmt, AArgs)});
}
