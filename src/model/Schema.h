#pragma once

#include <QString>
#include <QStringList>

// The statements that make a complete new database: every table with its column names in
// square brackets (the upgrade check reads them so), then the indexes.
const QStringList& SchemaStatements();

// Writes the complete schema into the empty file APath. Answers why it could not, empty on
// success; the caller puts the file in place only when it is whole.
QString WriteSchema(const QString& APath);
