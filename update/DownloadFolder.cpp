/*
 * Finds a base cache folder and makes it when it is the program's own. It then checks that folder
 * and every folder above it up to the root before making a fresh private folder inside it.
 * TDownloadFolder keeps a descriptor to that folder and reaches every file through it, so swapping
 * a folder on the path later cannot redirect its files. Each created file is recorded with its
 * device and inode, and OpenCreated and Rename compare against that record.
 */
#include "update/DownloadFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Reason(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

[[noreturn]] void Fail(const QString& Message)
{
    throw std::runtime_error(Message.toStdString());
}

QByteArray Native(const QString& Path)
{
    return QFile::encodeName(Path);
}

// Creates every missing folder of Path, each readable by the user alone.
void MakeFolders(const QString& Path)
{
    QString done;
    for (const QString& piece : Path.split('/', Qt::SkipEmptyParts)) {
        done += '/' + piece;
        // Missing folders get mode 0700, and existing ones keep their mode. An EEXIST entry that
        // is not a folder is left for FolderProblem to reject. For /a/b this tries /a, then /a/b.
        if (::mkdir(Native(done).constData(), 0700) != 0 && errno != EEXIST)
            Fail(QStringLiteral("Cannot create folder %1: %2").arg(done, Reason(errno)));
    }
}

} // namespace

TFileDescriptor::TFileDescriptor(int Fd)
    : fFd(Fd)
{ }

TFileDescriptor::~TFileDescriptor()
{
    if (fFd >= 0)
        ::close(fFd);
}

TDownloadBase DownloadBase()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // Only an absolute XDG_CACHE_HOME is used; a relative one falls through to HOME.
    if (cache.startsWith('/'))
        return {cache + QStringLiteral("/quiloviewer"), true};
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return {home + QStringLiteral("/.cache/quiloviewer"), true};
    const QString temp = qEnvironmentVariable("TMPDIR");
    if (temp.isEmpty())
        throw std::runtime_error("Cannot find TEMP directory");
    return {temp, false};
}

QString FolderProblem(const QString& Path, bool MustBeOwn)
{
    struct stat info
    { };
    // lstat does not follow links, so a symbolic link is reported as not a folder.
    if (::lstat(Native(Path).constData(), &info) != 0)
        return Reason(errno);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("it is not a folder");
    const uid_t me = ::geteuid();
    // Another user's folder is refused, except that folders above the own base may belong to root,
    // as / does.
    if (info.st_uid != me && (MustBeOwn || info.st_uid != 0))
        return QStringLiteral("it belongs to another user");
    // A folder that group or others may write passes only above the base and only with the sticky
    // bit, as /tmp usually has.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (MustBeOwn || (info.st_mode & S_ISVTX) == 0))
        return QStringLiteral("other users may write to it");
    return {};
}

TDownloadFolder::TDownloadFolder()
{
    const auto [base, ownBase] = DownloadBase();
    if (ownBase)
        MakeFolders(base);
    // A folder on the way that another user may change could have the download swapped under it.
    const QString real = QDir(base).canonicalPath();
    if (real.isEmpty())
        Fail(QStringLiteral("Cannot use folder %1: it does not exist").arg(base));
    QString up = real;
    // For /home/u/.cache/quiloviewer this checks that folder, then /home/u/.cache, /home/u, /home
    // and /. Only the first must be the user's own, and only when it is not $TMPDIR. After /, up
    // becomes null and the loop ends.
    for (bool first = true; !up.isEmpty(); first = false) {
        const QString problem = FolderProblem(up, first && ownBase);
        if (!problem.isEmpty())
            Fail(QStringLiteral("Cannot download into folder %1: %2").arg(up, problem));
        up = up == QStringLiteral("/") ? QString() : QDir::cleanPath(up + QStringLiteral("/.."));
    }
    QByteArray pattern
        = Native(real + (real.endsWith('/') ? "" : "/") + QStringLiteral("quiloviewer-XXXXXX"));
    // mkdtemp replaces the six X with a unique name and makes the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        Fail(QStringLiteral("Cannot create a folder in %1: %2").arg(real, Reason(errno)));
    fPath = QFile::decodeName(pattern);
    // O_NOFOLLOW refuses a link put in place of the new folder. The checks below run on the opened
    // descriptor, so they describe the folder actually held.
    fFd = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info
    { };
    if (fFd < 0 || ::fstat(fFd, &info) != 0) {
        // errno is saved first because close and rmdir can change it.
        const int error = errno;
        if (fFd >= 0)
            ::close(fFd);
        ::rmdir(pattern.constData());
        Fail(QStringLiteral("Cannot use folder %1: %2").arg(fPath, Reason(error)));
    }
    if (info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700) {
        ::close(fFd);
        Fail(QStringLiteral("Cannot use folder %1: it is not the private folder that was just made")
                 .arg(fPath));
    }
}

TDownloadFolder::~TDownloadFolder()
{
    for (const TCreated& file : fCreated)
        if (!fKept.contains(file.Name))
            ::unlinkat(fFd, Native(file.Name).constData(), 0);
    ::close(fFd);
    if (fKept.isEmpty())
        ::rmdir(Native(fPath).constData()); // only when nothing else is in it
}

int TDownloadFolder::CreateFile(const QString& Name)
{
    const int fd
        = ::openat(fFd, Native(Name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info
    { };
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        Fail(QStringLiteral("Cannot create file %1: %2").arg(FilePath(Name), Reason(error)));
    }
    // The device and inode identify this very file for OpenCreated and Rename later.
    fCreated.push_back({Name, info.st_dev, info.st_ino});
    return fd;
}

TDownloadFolder::TCreated* TDownloadFolder::Created(const QString& Name)
{
    for (TCreated& file : fCreated)
        if (file.Name == Name)
            return &file;
    return nullptr;
}

int TDownloadFolder::OpenCreated(const QString& Name)
{
    const TCreated* created = Created(Name);
    const int fd = ::openat(fFd, Native(Name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info
    { };
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        Fail(QStringLiteral("Cannot read file %1: %2").arg(FilePath(Name), Reason(error)));
    }
    // A link count other than 1 means another name also points at the file. That is refused, as
    // are a different inode, a non-regular file and a name CreateFile never made.
    if (!created || info.st_dev != created->Device || info.st_ino != created->Inode || !S_ISREG(info.st_mode)
        || info.st_nlink != 1) {
        ::close(fd);
        Fail(QStringLiteral("The file %1 was replaced while it was downloaded").arg(FilePath(Name)));
    }
    return fd;
}

void TDownloadFolder::Rename(const QString& From, const QString& To)
{
    TCreated* created = Created(From);
    if (!created
        || ::renameat2(fFd, Native(From).constData(), fFd, Native(To).constData(), RENAME_NOREPLACE) != 0)
        Fail(QStringLiteral("Cannot rename file %1 to %2: %3")
                 .arg(FilePath(From), To, Reason(created ? errno : ENOENT)));
    // The record takes the new name before the check below, so if that check throws, the
    // destructor still removes the file under its current name.
    created->Name = To;
    struct stat info
    { };
    // Something that took the file's place between the rename and now is not the file downloaded.
    if (::fstatat(fFd, Native(To).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
        || info.st_dev != created->Device || info.st_ino != created->Inode)
        Fail(QStringLiteral("The file %1 was replaced while it was renamed").arg(FilePath(To)));
}

void TDownloadFolder::Keep(const QString& Name)
{
    fKept << Name;
}
