/*
 * Serves the program icon from Qt resources. IconFiles lists the files under the resource theme as
 * sorted relative paths. AppIcon loads only the PNGs among them into one QIcon. InstallAppIcon
 * copies every listed file, the SVG included, into a hicolor tree below a data folder.
 * AppIconInstalledIn looks only for the scalable SVG.
 */
#include "support/AppIcon.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {

// The resource folder mirrors a data folder's icons/hicolor.
const QString resourceTheme = QStringLiteral(":/icons/hicolor");

// Every file of the icon, relative to the theme folder, e.g. "16x16/apps/quiloviewer.png".
QStringList IconFiles()
{
    QStringList files;
    QDirIterator it(resourceTheme, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(resourceTheme.size() + 1);
    // Sorting makes the order independent of the order the iterator walks the resources.
    files.sort();
    return files;
}

} // namespace

QString AppIconName()
{
    return QStringLiteral("quiloviewer");
}

QIcon AppIcon()
{
    QIcon icon;
    for (const QString& file : IconFiles())
        if (file.endsWith(QLatin1String(".png")))
            icon.addFile(resourceTheme + '/' + file);
    return icon;
}

bool AppIconInstalledIn(const QStringList& DataDirs)
{
    for (const QString& dir : DataDirs)
        if (QFileInfo::exists(dir + QStringLiteral("/icons/hicolor/scalable/apps/") + AppIconName() + ".svg"))
            return true;
    return false;
}

void InstallAppIcon(const QString& DataHome)
{
    const QString theme = DataHome + QStringLiteral("/icons/hicolor/");
    for (const QString& file : IconFiles()) {
        const QString target = theme + file;
        // A folder that cannot be made leaves that file out without an error, unlike a failed
        // write, which throws.
        if (!QDir().mkpath(QFileInfo(target).path()))
            continue;
        QFile source(resourceTheme + '/' + file);
        QSaveFile out(target);
        // Comparing the bytes written with the source size catches a short write. The target is
        // replaced only at commit, so a failed copy leaves any older icon in place.
        if (!source.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || out.write(source.readAll()) != source.size() || !out.commit())
            throw std::runtime_error(
                QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()).toStdString());
    }
}
