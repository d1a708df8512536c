#pragma once

#include <QString>
#include <QStringList>

// The statements that make a complete new database: every table with its column names in
// square brackets (the upgrade check reads them so), then the indexes.
const QStringList& SchemaStatements();

// Creates a complete database at APath, atomically: a file either has the whole schema or is
// not there. Raises EDatabaseError when it cannot.
void CreateDatabase(const QString& APath);
