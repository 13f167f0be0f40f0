#include "platform/AtomicFile.h"

#include <QSaveFile>
#include <stdexcept>

namespace {

[[noreturn]] void Fail(const QString& FileName, const QString& Reason)
{
    throw std::runtime_error(
        QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).toStdString());
}

} // namespace

void WriteFileAtomically(const QString& FileName, const QByteArray& Bytes)
{
    QSaveFile file(FileName);
    // Unbuffered, so that every failure shows at the write that met it, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        Fail(FileName, file.errorString());
    // A disk that fills up takes part of a write without an error; writing the rest then fails with
    // the system's reason.
    for (qint64 done = 0; done < Bytes.size();) {
        const qint64 written = file.write(Bytes.constData() + done, Bytes.size() - done);
        if (written <= 0)
            Fail(FileName, file.errorString());
        done += written;
    }
    if (!file.commit())
        Fail(FileName, file.errorString());
}
