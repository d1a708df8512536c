#pragma once

#include <QByteArray>
#include <QString>

#include "foundation/Exceptions.h"

TK_DECLARE_EXCEPTION(EFileWrite, Exception);

// Writes AData as the whole content of AFileName: an existing file is replaced only once the new
// one is complete, so a full disk or a folder that takes no file never leaves half a file in its
// place. Raises EFileWrite naming the file.
void SaveFileWhole(const QString& AFileName, const QByteArray& AData);
