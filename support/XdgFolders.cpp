/*
 * Finds the XDG base folders and, from them, the desktop entry that opens a MIME type.
 * FindDefaultDesktopEntry first asks ChosenDefault, which walks every candidate mimeapps.list in
 * precedence order and returns the first listed default whose entry is installed and usable. Only
 * when none qualifies does it fall back to FirstEntryListing, which scans the applications folders
 * for a usable entry that declares the type. Both read the files afresh on each call and share
 * ApplicationFolders, so the user's data folder is searched before the system ones.
 */
#include "support/XdgFolders.h"

#include "support/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// Unset, empty or relative values fall back below home, e.g. XDG_DATA_HOME=foo gives
// $HOME/.local/share.
QString HomeFolder(const char* Variable, const QString& FallbackBelowHome)
{
    const QString value = qEnvironmentVariable(Variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + '/' + FallbackBelowHome;
}

// Relative entries are ignored, as the base folder rules ask.
QStringList FolderList(const char* Variable, const QStringList& Fallback)
{
    QStringList folders;
    for (const QString& folder : qEnvironmentVariable(Variable).split(':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    // Fallback is used only when no absolute entry survives, so "a:b" with both entries relative
    // gives the defaults.
    return folders.isEmpty() ? Fallback : folders;
}

QString ReadText(const QString& Path)
{
    QFile file(Path);
    // A missing or unreadable file reads as empty text, so lookups in it find no keys.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The mimeapps.list files in the order they take precedence, each desktop's own list before the
// common one of the same folder.
QStringList MimeAppsLists(const TXdgFolders& Folders)
{
    // XDG_CURRENT_DESKTOP=GNOME:Unity gives gnome-mimeapps.list, unity-mimeapps.list and then
    // mimeapps.list, tried in that order within each folder.
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts))
        desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");
    // The user's config home comes first, then the system config folders, then the applications
    // folders of the data home and data dirs.
    QStringList folders = QStringList(Folders.ConfigHome) + Folders.ConfigDirs;
    folders << Folders.DataHome + QStringLiteral("/applications");
    for (const QString& dir : Folders.DataDirs)
        folders << dir + QStringLiteral("/applications");
    QStringList lists;
    for (const QString& folder : folders)
        for (const QString& name : desktops)
            lists << folder + '/' + name;
    // Holds folders times names paths, most of which need not exist; ReadText turns those into
    // empty text.
    return lists;
}

QStringList ApplicationFolders(const TXdgFolders& Folders)
{
    QStringList folders(Folders.DataHome + QStringLiteral("/applications"));
    for (const QString& dir : Folders.DataDirs)
        folders << dir + QStringLiteral("/applications");
    return folders;
}

// The installed entry of a desktop file id: the first folder that has it wins.
QString EntryPath(const TXdgFolders& Folders, const QString& Id)
{
    for (const QString& folder : ApplicationFolders(Folders)) {
        const QString path = folder + '/' + Id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

bool IsUsable(const QString& EntryText)
{
    const QString group = QStringLiteral("Desktop Entry");
    // An entry is rejected only when Hidden is exactly "true" or its Exec is missing or empty.
    return DesktopEntryValue(EntryText, group, QStringLiteral("Hidden")) != QLatin1String("true")
        && !DesktopEntryValue(EntryText, group, QStringLiteral("Exec")).isEmpty();
}

bool ListsType(const QString& EntryText, const QString& MimeType)
{
    // Matching is exact and case-sensitive, so "text/plain" does not match "Text/Plain".
    return DesktopEntryValue(EntryText, QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"))
        .split(';', Qt::SkipEmptyParts)
        .contains(MimeType);
}

QString ChosenDefault(const TXdgFolders& Folders, const QString& MimeType)
{
    for (const QString& list : MimeAppsLists(Folders)) {
        // The key is the MIME type itself, and its value may name several ids, such as
        // "a.desktop;b.desktop". The first that is installed and usable wins; otherwise the next
        // list is tried.
        const QString ids
            = DesktopEntryValue(ReadText(list), QStringLiteral("Default Applications"), MimeType);
        for (const QString& id : ids.split(';', Qt::SkipEmptyParts)) {
            // Trimming lets "a.desktop; b.desktop" find b.desktop.
            const QString path = EntryPath(Folders, id.trimmed());
            if (!path.isEmpty() && IsUsable(ReadText(path)))
                return path;
        }
    }
    return {};
}

QString FirstEntryListing(const TXdgFolders& Folders, const QString& MimeType)
{
    QSet<QString> seenIds;
    for (const QString& folder : ApplicationFolders(Folders)) {
        // Only the folder's top level is read, in name order, so a.desktop is preferred over
        // b.desktop when both list the type.
        const QStringList ids
            = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& id : ids) {
            // An entry of the same id in a folder read earlier hides this one.
            if (seenIds.contains(id))
                continue;
            // The id is recorded even when its entry is unusable, so a hidden user entry still
            // masks a system entry with the same id.
            seenIds.insert(id);
            const QString text = ReadText(folder + '/' + id);
            if (IsUsable(text) && ListsType(text, MimeType))
                return folder + '/' + id;
        }
    }
    return {};
}

} // namespace

TXdgFolders CurrentXdgFolders()
{
    // The values follow the field order of TXdgFolders: DataHome, ConfigHome, DataDirs,
    // ConfigDirs.
    return {HomeFolder("XDG_DATA_HOME", QStringLiteral(".local/share")),
        HomeFolder("XDG_CONFIG_HOME", QStringLiteral(".config")),
        FolderList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}),
        FolderList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")})};
}

QString FindDefaultDesktopEntry(const TXdgFolders& Folders, const QString& MimeType)
{
    const QString chosen = ChosenDefault(Folders, MimeType);
    // The scan of the applications folders runs only when no mimeapps.list default qualifies.
    return chosen.isEmpty() ? FirstEntryListing(Folders, MimeType) : chosen;
}
