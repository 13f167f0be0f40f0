/*
 * Places a lasting copy of the downloaded installer in a setup folder. CheckSetupFolder can run
 * early to reject an unusable folder. CopyIntoSetupFolder makes the folder when it is missing,
 * checks it again and opens it. It then creates the copy through the folder's descriptor under the
 * first free numbered name and fills it from the given descriptor.
 */
#include "update/InstallerCopy.h"

#include "update/DownloadFolder.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int mostCopies = 1000;

QString Reason(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

[[noreturn]] void Fail(const QString& Message)
{
    throw std::runtime_error(Message.toStdString());
}

QString CopyName(const QString& Name, int Number)
{
    // CopyName("setup.run", 1) is "setup.run"; with 3 it is "setup.run (3)".
    return Number == 1 ? Name : QStringLiteral("%1 (%2)").arg(Name).arg(Number);
}

// Copies all of From into To; false with errno set when reading or writing fails.
bool CopyBytes(int From, int To)
{
    static constexpr size_t chunk = size_t(1) << 20;
    const auto buffer = std::make_unique<char[]>(chunk);
    off_t offset = 0;
    for (;;) {
        // pread at an explicit offset copies the whole file from its start, whatever position Fd
        // was left at, and leaves that position unchanged.
        const ssize_t got = ::pread(From, buffer.get(), chunk, offset);
        if (got < 0)
            return false;
        if (got == 0)
            return ::fsync(To) == 0;
        // write may put fewer bytes than asked, so the rest of the chunk is written again until
        // all of it is out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(To, buffer.get() + done, size_t(got - done));
            if (put < 0)
                return false;
            done += put;
        }
        offset += got;
    }
}

} // namespace

QString SetupFolder()
{
    QString folder = qEnvironmentVariable("HOME");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("TMPDIR");
    if (folder.isEmpty())
        throw std::runtime_error("Cannot find TEMP directory");
    return folder + QStringLiteral("/setup");
}

void CheckSetupFolder(const QString& Folder)
{
    const QFileInfo info(Folder);
    // A missing path returns here. A link that points nowhere does not, and it fails below as not
    // a folder.
    if (!info.exists() && !info.isSymLink())
        return;
    if (!info.isDir())
        Fail(QStringLiteral("Cannot keep the update in %1: it is a file, not a folder").arg(Folder));
    struct stat status
    { };
    if (::stat(QFile::encodeName(Folder).constData(), &status) != 0)
        Fail(QStringLiteral("Cannot keep the update in %1: %2").arg(Folder, Reason(errno)));
    // A folder another user owns or may write could have the copy swapped under the user's eyes.
    const QString problem = FolderProblem(info.canonicalFilePath(), true);
    if (!problem.isEmpty())
        Fail(QStringLiteral("Cannot keep the update in %1: %2").arg(Folder, problem));
    if ((status.st_mode & S_IWUSR) == 0 || ::access(QFile::encodeName(Folder).constData(), W_OK) != 0)
        Fail(QStringLiteral("Cannot keep the update in %1: the folder is read-only").arg(Folder));
}

QString CopyIntoSetupFolder(int Fd, const QString& Folder, const QString& Name)
{
    if (::mkdir(QFile::encodeName(Folder).constData(), 0700) != 0 && errno != EEXIST)
        Fail(QStringLiteral("Cannot create folder %1: %2").arg(Folder, Reason(errno)));
    // Checked again after mkdir, since the folder may already have existed with other owners or
    // modes.
    CheckSetupFolder(Folder);
    const TFileDescriptor folder(
        ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        Fail(QStringLiteral("Cannot open folder %1: %2").arg(Folder, Reason(errno)));
    for (int number = 1; number <= mostCopies; ++number) {
        const QString name = CopyName(Name, number);
        const QByteArray native = QFile::encodeName(name);
        const TFileDescriptor copy(::openat(
            folder.Get(), native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // Only a name that is already taken moves on to the next number; any other failure stops
        // the copy.
        if (copy.Get() < 0 && errno == EEXIST)
            continue;
        const QString path = Folder + '/' + name;
        if (copy.Get() < 0)
            Fail(QStringLiteral("Cannot create file %1: %2").arg(path, Reason(errno)));
        if (!CopyBytes(Fd, copy.Get())) {
            const int error = errno;
            ::unlinkat(folder.Get(), native.constData(), 0);
            Fail(QStringLiteral("Cannot write file %1: %2").arg(path, Reason(error)));
        }
        return path;
    }
    Fail(QStringLiteral("Cannot keep the update in %1: %2 copies of %3 are there already")
             .arg(Folder)
             .arg(mostCopies)
             .arg(Name));
}
