#include "platform/AtomicFile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& FileName, const QString& Reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString());
}

// A name beside FileName that no other writer in this or another process picks at the same time.
QString PartName(const QString& FileName)
{
    static std::atomic<unsigned> counter = 0;
    return FileName
        + QStringLiteral(".~%1.%2").arg(QString::number(::getpid(), 36), QString::number(counter++, 36));
}

// Writes every byte or raises. A disk that fills up takes part of a write without an error;
// writing the rest then fails with the system's reason.
void WriteAll(QFile& File, const QByteArray& Bytes, const QString& FileName)
{
    for (qint64 done = 0; done < Bytes.size();) {
        const qint64 written = File.write(Bytes.constData() + done, Bytes.size() - done);
        if (written <= 0)
            Fail(FileName, File.errorString());
        done += written;
    }
}

} // namespace

// The new file is not synced to the disk before the rename: that would wait for the disk at
// every image of an export (milliseconds each), and what matters here is that a failure shows
// and leaves nothing behind, not that the file outlives a power cut.
void WriteFileAtomically(const QString& FileName, const QByteArray& Bytes)
{
    const QString part = PartName(FileName);
    QFile file(part);
    // Unbuffered, so that every failure shows at the write that met it, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        Fail(FileName, file.errorString());
    try {
        WriteAll(file, Bytes, FileName);
        file.close();
        if (file.error() != QFileDevice::NoError)
            Fail(FileName, file.errorString());
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(FileName).constData()) != 0)
            Fail(FileName, QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        file.close();
        QFile::remove(part);
        throw;
    }
}
