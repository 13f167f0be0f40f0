#pragma once

#include <QString>

// The copy of the verified installer that the user finds in the setup folder ($HOME, else $TMPDIR,
// + "/setup"). Problems raise std::runtime_error with a message that names the folder or file.

// $HOME, else $TMPDIR, + "/setup"; raises "Cannot find TEMP directory" when both are empty.
QString SetupFolder();

// Checks, before anything is fetched, that Folder can take the copy: missing (it is made later), or
// a folder of the user's own that the user may write and nobody else may.
void CheckSetupFolder(const QString& Folder);

// Copies the file open for reading at Fd into Folder (made when missing) as Name, or as
// "Name (2)", "Name (3)" and so on when that name is taken: a file already there is never
// replaced. Returns the path written; a copy that fails is removed.
QString CopyIntoSetupFolder(int Fd, const QString& Folder, const QString& Name);
