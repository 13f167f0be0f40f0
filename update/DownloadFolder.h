#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Closes a file descriptor at the end of its scope.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int Fd);
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fFd; }

private:
    int fFd;
};

// A folder made fresh for one download of the installer, like mkdtemp: mode 0700, under the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache, + "/quiloviewer"; $TMPDIR when there is no home),
// in a chain of folders that no other user can change. Its files are reached through the folder's
// descriptor, and it removes what it created unless told to keep it. Every problem raises
// std::runtime_error with a message that names the folder or file.
class TDownloadFolder
{
public:
    TDownloadFolder();
    // Removes the files it created and did not keep, then the folder itself when that left it empty.
    ~TDownloadFolder();
    TDownloadFolder(const TDownloadFolder&) = delete;
    TDownloadFolder& operator=(const TDownloadFolder&) = delete;

    QString Path() const { return fPath; }
    QString FilePath(const QString& Name) const { return fPath + '/' + Name; }

    // A new file Name, writable by the user alone, open for writing; the caller closes it.
    int CreateFile(const QString& Name);
    // The file Name that CreateFile made, open for reading; it must still be that very file.
    int OpenCreated(const QString& Name);
    // Gives the created file From the name To, which must not exist yet.
    void Rename(const QString& From, const QString& To);
    // Leaves Name (and so the folder) in place when the folder is done with.
    void Keep(const QString& Name);

private:
    QString fPath;
    int fFd = -1;
    struct TCreated
    {
        QString Name;
        unsigned long long Device;
        unsigned long long Inode;
    };
    std::vector<TCreated> fCreated;
    QStringList fKept;

    TCreated* Created(const QString& Name);
};

// The folder under which downloads are made, without creating it (see TDownloadFolder), and
// whether it is the program's own (else it is $TMPDIR, which other users may share).
struct TDownloadBase
{
    QString Path;
    bool Own;
};
TDownloadBase DownloadBase();

// Whether a folder may hold what the program checks or runs: owned by the user (or, for the
// folders above, by root) and writable by nobody else unless sticky; empty when it may, else the
// reason.
QString FolderProblem(const QString& Path, bool MustBeOwn);
