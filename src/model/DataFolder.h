#pragma once

#include <QString>
#include <QStringList>

// The files the program ships in share/tarvelkivra and lays into the data folder when missing.
const QStringList& ShippedFileNames();

// The folder of the shipped files: share/tarvelkivra of the installation the executable runs
// from, else the one the build was configured for, else the source tree's share/.
QString ShareFolder();

// Makes AFolder, and its missing parents, for the user alone; a folder that is there is kept.
// Raises "Cannot use the data folder <folder>: <the system's reason>" when it cannot.
void MakeDataFolder(const QString& AFolder);

// Copies every shipped file that ADataFolder lacks from AShareFolder (each written whole or not
// at all, never over an existing file, readable by the user alone) and creates "db.s3db" with the
// complete schema when it is missing; what another copy of the program lays meanwhile is kept.
// The one exception is "i18n.dat": an older catalogue that is still as it was laid is replaced by
// the shipped one. Returns the names it laid. Raises when the folder or the database cannot be made.
QStringList LayDataFolder(const QString& AShareFolder, const QString& ADataFolder);

// Takes from the group and from others every access to ADataFolder and to what lies directly in
// it (a symbolic link is left alone): readings are health data. Returns the names it changed,
// "." for the folder itself.
QStringList KeepDataFolderPrivate(const QString& ADataFolder);

// Beside "i18n.dat" in the data folder: the SHA-256 (hex) of the catalogue as it was laid.
inline constexpr char CatalogueDigestName[] = "i18n.dat.sha256";

// The program's own settings file in the data folder (INI text). It holds the password key text
// under [Password] KeyText; the value is never logged.
inline constexpr char SettingsFileName[] = "TarvelKivra.ini";

// The key text the option password is enciphered with: the data folder's setting, or the
// built-in default when the file or the key is absent.
QString PasswordKeyText(const QString& ADataFolder);
