/*
 * Writes the three parts of an XDG file association: a shared-mime-info package, a hidden desktop
 * entry and a mimeapps.list default. They go under either the user's XDG folders or
 * /usr/local/share, after which the desktop's cache tools are run. GetRegisteredIconPath reads
 * back the entry this code writes. GetRegisteredExePath instead asks FindDefaultDesktopEntry for
 * the entry the desktop would use and takes the program from its Exec line.
 * RegisterFileTypeWhenNeeded registers only when that program differs from the one given. Every
 * file is written through QSaveFile, so a failed write leaves the old file intact.
 */
#include "support/AssociateExt.h"

#include "support/AppIcon.h"
#include "support/DesktopEntry.h"
#include "support/XdgFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace {

const QString desktopGroup = QStringLiteral("Desktop Entry");
const QString defaultsGroup = QStringLiteral("Default Applications");

struct TAssociationPaths
{
    QString DataHome; // holds mime/ and applications/
    QString MimeAppsList;
};

// For the system, both the data and mimeapps.list live under /usr/local/share. For the user they
// come from the XDG folders, with the list in the configuration home.
TAssociationPaths PathsFor(bool CurrentUser)
{
    if (!CurrentUser)
        return {QStringLiteral("/usr/local/share"),
            QStringLiteral("/usr/local/share/applications/mimeapps.list")};
    const TXdgFolders folders = CurrentXdgFolders();
    return {folders.DataHome, folders.ConfigHome + QStringLiteral("/mimeapps.list")};
}

// Only one leading dot is stripped, so ".fmat" and "fmat" both give "fmat".
QString BareExt(const QString& Ext)
{
    return Ext.startsWith('.') ? Ext.mid(1) : Ext;
}

// For example, "fmat" gives "application/x-fmat", and its desktop file is "fmatFile.desktop".
QString MimeType(const QString& Ext)
{
    return QStringLiteral("application/x-") + Ext;
}

QString DesktopFileName(const QString& Ext)
{
    return Ext + QStringLiteral("File.desktop");
}

QString DesktopFilePath(const TAssociationPaths& Paths, const QString& Ext)
{
    return Paths.DataHome + QStringLiteral("/applications/") + DesktopFileName(Ext);
}

// The write count check catches a short write, and commit replaces the target only when every step
// succeeded.
void WriteFile(const QString& Path, const QByteArray& Contents)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Contents) != Contents.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(Path, file.errorString()).toStdString());
}

QByteArray MimePackage(const QString& Ext, const QString& FileTypeName)
{
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    writer.writeStartElement(QStringLiteral("mime-info"));
    writer.writeStartElement(QStringLiteral("mime-type"));
    writer.writeAttribute(QStringLiteral("type"), MimeType(Ext));
    writer.writeTextElement(QStringLiteral("comment"), FileTypeName);
    writer.writeEmptyElement(QStringLiteral("glob"));
    writer.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + Ext);
    // Ending the document also closes the mime-type and mime-info elements still open.
    writer.writeEndDocument();
    return xml;
}

QString ReadText(const QString& Path)
{
    QFile file(Path);
    // A missing or unreadable file reads as empty text, which the entry functions treat as having
    // no groups.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray DesktopEntry(const QString& Ext, const QString& IconPath, const QString& ExePath)
{
    // The path is first quoted for Exec's own syntax and then escaped as a desktop string: two
    // layers, which a reader removes in reverse. %f marks where the desktop puts the file. The
    // MIME type is inserted unescaped.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2 %f\n"
                                        "Icon=%3\n"
                                        "MimeType=%4;\n"
                                        "Terminal=false\n"
                                        "NoDisplay=true\n")
                             .arg(EscapeDesktopString(QFileInfo(ExePath).completeBaseName()),
                                 EscapeDesktopString(QuoteExecArgument(ExePath)),
                                 EscapeDesktopString(IconPath), MimeType(Ext));
    return text.toUtf8();
}

QByteArray MimeAppsList(const QString& Path, const QString& Ext)
{
    // Sets the type's default in the Default Applications group and keeps every other line of an
    // existing list. The trailing ';' ends the value list.
    return WithDesktopEntryValue(ReadText(Path), defaultsGroup, MimeType(Ext), DesktopFileName(Ext) + ';')
        .toUtf8();
}

// Tells the desktop that the association changed, with the tools that rebuild its caches, when
// they are installed. The programs get argument lists; no shell is involved.
void RefreshDesktopCaches(const TAssociationPaths& Paths)
{
    // Each tool is paired with the folder whose cache it rebuilds.
    const std::pair<QString, QString> tools[] = {
        {QStringLiteral("update-mime-database"), Paths.DataHome + QStringLiteral("/mime")},
        {QStringLiteral("update-desktop-database"), Paths.DataHome + QStringLiteral("/applications")},
    };
    for (const auto& [tool, folder] : tools) {
        const QString program = QStandardPaths::findExecutable(tool);
        // A missing tool or a missing folder skips that tool without an error.
        if (program.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, {folder});
        // A tool that hangs is killed after 30 s. The short wait that follows gives the killed
        // process time to end before QProcess goes out of scope.
        if (!process.waitForFinished(30000))
            process.kill();
        process.waitForFinished(1000);
    }
}

} // namespace

void RegisterFileType(const QString& Ext, const QString& FileTypeName, const QString& IconPath,
    const QString& ExePath, bool CurrentUser)
{
    const QString ext = BareExt(Ext);
    const TAssociationPaths paths = PathsFor(CurrentUser);
    const QString packages = paths.DataHome + QStringLiteral("/mime/packages");
    const QString applications = paths.DataHome + QStringLiteral("/applications");
    const QString configFolder = QFileInfo(paths.MimeAppsList).path();
    // The steps are nested, so the first folder that cannot be created ends the chain: no entry
    // without its package, and no default without its entry. The caches are refreshed either way.
    if (QDir().mkpath(packages)) {
        WriteFile(packages + '/' + ext + QStringLiteral("File.xml"), MimePackage(ext, FileTypeName));
        if (QDir().mkpath(applications)) {
            WriteFile(DesktopFilePath(paths, ext), DesktopEntry(ext, IconPath, ExePath));
            if (QDir().mkpath(configFolder))
                WriteFile(paths.MimeAppsList, MimeAppsList(paths.MimeAppsList, ext));
        }
    }
    RefreshDesktopCaches(paths);
}

// Reads only the entry at the path RegisterFileType writes to, not whichever entry the desktop
// would choose.
QString GetRegisteredIconPath(const QString& Ext, bool CurrentUser)
{
    const QString entry = ReadText(DesktopFilePath(PathsFor(CurrentUser), BareExt(Ext)));
    return UnescapeDesktopString(DesktopEntryValue(entry, desktopGroup, "Icon"));
}

QString GetRegisteredExePath(const QString& Ext)
{
    const QString entry = FindDefaultDesktopEntry(CurrentXdgFolders(), MimeType(BareExt(Ext)));
    if (entry.isEmpty())
        return {};
    // ExecProgram returns the first Exec argument with its quoting and escapes removed, so the
    // result compares directly with a plain path.
    return ExecProgram(DesktopEntryValue(ReadText(entry), desktopGroup, "Exec"));
}

bool RegisterFileTypeWhenNeeded(const QString& ExePath)
{
    const QString ext = QStringLiteral(".fmat");
    // The comparison is exact, so a path that differs in letter case or spelling counts as
    // different and triggers a new registration.
    if (GetRegisteredExePath(ext) == ExePath)
        return false;
    // A build tree has no installed icon; the user's icon theme gets a copy beside the entry.
    const TXdgFolders folders = CurrentXdgFolders();
    // Only the icon files are copied. The registration below names the icon by its theme name, not
    // by a path.
    if (!AppIconInstalledIn(folders.DataDirs))
        InstallAppIcon(folders.DataHome);
    RegisterFileType(ext, QStringLiteral("Quilo Viewer File"), AppIconName(), ExePath, true);
    return true;
}

bool RegisterFileTypeWhenNeeded()
{
    return RegisterFileTypeWhenNeeded(QCoreApplication::applicationFilePath());
}
