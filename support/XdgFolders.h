#pragma once

#include <QString>
#include <QStringList>

// The XDG base folders, read from the environment with the standard defaults.
struct TXdgFolders
{
    QString DataHome; // $XDG_DATA_HOME, else ~/.local/share
    QString ConfigHome; // $XDG_CONFIG_HOME, else ~/.config
    QStringList DataDirs; // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QStringList ConfigDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
};

TXdgFolders CurrentXdgFolders();

// The desktop entry the desktop opens files of MimeType with, in the order the desktop reads its
// registrations: the defaults of the mimeapps.list files (the user's first, then the system's),
// then the first entry that lists the type, in the user's applications folder first. Empty when
// no entry handles the type.
QString FindDefaultDesktopEntry(const TXdgFolders& Folders, const QString& MimeType);
