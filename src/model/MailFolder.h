#pragma once

#include <QString>

// The program's private folder for files handed to the mail client: "Mail" in the data folder
// (the working directory), readable by the user alone, created when missing. The mail client
// reads an attachment after the hand-off returns, so the files stay until the next start.
QString MailFolder();

// Removes the mail folder with whatever earlier runs left in it; called once at start.
void MailFolderClean();
