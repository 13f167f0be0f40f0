#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The program's icon: one SVG and PNGs rendered from it at the usual sizes, kept in the program's
// resources under the hicolor theme's layout and installed by the package under the same layout.

// The name desktop entries give the icon (Icon=), which the icon theme resolves.
QString AppIconName();

// The icon for windows, every size of it.
QIcon AppIcon();

// Whether an icon theme folder below one of DataDirs (each holding icons/hicolor) has the icon.
bool AppIconInstalledIn(const QStringList& DataDirs);

// Copies every size of the icon into DataHome/icons/hicolor; raises when a file cannot be written.
// A folder that cannot be created leaves that size out.
void InstallAppIcon(const QString& DataHome);
