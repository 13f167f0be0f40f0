#pragma once

#include <QString>

// Registers the program as the desktop's handler of its data files, the XDG way: a shared-mime-info
// package that names the type application/x-<ext> with the glob *.<ext>, a desktop entry whose Exec
// starts ExePath with the file and whose Icon is IconPath (an icon name or a path), and the entry
// as the type's default application. CurrentUser chooses the user's folders ($XDG_DATA_HOME,
// $XDG_CONFIG_HOME) over the system's (/usr/local/share). Ext may be given with or without its leading dot.
//
// A folder that cannot be created ends the registration quietly; a file that cannot be written
// raises. The desktop's caches are refreshed afterwards when their tools are installed.
void RegisterFileType(const QString& Ext, const QString& FileTypeName, const QString& IconPath,
    const QString& ExePath, bool CurrentUser);

// The Icon of the desktop entry RegisterFileType writes for Ext, or an empty string when the entry
// or the key is missing.
QString GetRegisteredIconPath(const QString& Ext, bool CurrentUser);

// The program the desktop opens Ext files with: the first argument of the Exec line of the desktop
// entry that handles the type, the user's choice first, then the system's registration. Empty when
// no entry handles the type.
QString GetRegisteredExePath(const QString& Ext);

// The main window's start-up step: registers ".fmat" for the current user, with the program's icon
// name, unless the registration the desktop uses already starts ExePath exactly (letter case
// counts). Returns whether it registered. When the program's icon is not installed in the system's
// icon theme (a build tree), a copy goes into the user's.
bool RegisterFileTypeWhenNeeded(const QString& ExePath);
// The same for the running executable.
bool RegisterFileTypeWhenNeeded();
