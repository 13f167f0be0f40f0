#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A file system of a few kilobytes, mounted on a fresh temporary folder for the life of the
// object, so that writes into it run out of space the way a full disk does. Mounting needs root
// (as CI runs); elsewhere Unavailable() says why there is none.
class TSmallFileSystem
{
public:
    explicit TSmallFileSystem(int KiloBytes)
    {
        const QByteArray options = "size=" + QByteArray::number(KiloBytes) + "k,mode=0755";
        if (!fDir.isValid())
            fReason = QStringLiteral("no temporary folder");
        else if (::mount("tmpfs", fDir.path().toLocal8Bit().constData(), "tmpfs", 0, options.constData())
            != 0)
            fReason = QStringLiteral("cannot mount a small file system here: ")
                + QString::fromLocal8Bit(std::strerror(errno));
        else
            fMounted = true;
    }
    ~TSmallFileSystem()
    {
        if (fMounted)
            ::umount2(fDir.path().toLocal8Bit().constData(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    // Empty when the file system is there; else the reason, for GTEST_SKIP.
    QString Unavailable() const { return fReason; }
    QString Path() const { return fDir.path(); }
    QString FilePath(const QString& Name) const { return fDir.filePath(Name); }

private:
    QTemporaryDir fDir;
    bool fMounted = false;
    QString fReason;
};
