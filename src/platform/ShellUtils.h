#pragma once

#include <QString>

#include "foundation/Exceptions.h"

// No free name is left for a file in its folder.
TK_DECLARE_EXCEPTION(ENoUniqueFileName, Exception);

// The folders the program saves reports and exports in. Linux has no documents folder shared by
// all users that each of them may write, so both are the user's documents folder.
enum class TSpecialFolder { sfPersonal, sfCommonDocuments };

// The folder's path with a trailing '/'; the folder is created when missing.
QString GetSpecialFolder(TSpecialFolder AFolder);

// Opens a file or an address with the program the desktop associates with it (xdg-open).
// True when that hand-off started.
bool ShellOpen(const QString& AFile);

// Shows the file selected in its folder through the desktop's file manager; where no file
// manager offers that, opens the folder. True when either hand-off started.
bool ExplorerSelect(const QString& AFile);

// ADir + '/' + AName when no such file exists; otherwise the first free variant "name (2).ext",
// "name (3).ext", ... in ADir. Raises ENoUniqueFileName when no free name can be made, so a
// caller never writes over an existing file.
QString UniqueFileName(const QString& ADir, const QString& AName);

// True when the desktop's mail hand-off (xdg-email) is installed.
bool MailClientExists();

// Opens a new message in the user's mail client with ASubject, ABody and the file AFile
// attached; the user sends it from there. The file is left in place: the mail client reads it
// after this returns. Waits for the hand-off's answer: False when the mail client or the file is
// missing, or the hand-off did not start or ended with an error (as when no mail client is set
// up). A hand-off still running after a while is the mail client itself, and counts as started.
bool MailWithAttachment(const QString& ASubject, const QString& ABody, const QString& AFile);

// The message for a hand-off that failed: the mail client could not be started, and AFile stays
// where it was written.
QString MailNotStartedText(const QString& AFile);

// The program's version as the build set it, for example "1.4.2.60".
QString GetFileVersionStr();
