#include "matrix/FeatureMatrix.h"

#include "matrix/Errors.h"
#include "matrix/stream/MatrixFormat.h"
#include "matrix/stream/StreamReader.h"
#include "matrix/stream/StreamWriter.h"
#include <QFile>
#include <QSaveFile>

namespace {

// What a failed read of File means for the user, said after the reader's own message. Head is the
// start of the file, taken before reading.
QString Explanation(const QFile& File, const QByteArray& Head, const TStreamReader& Reader)
{
    if (File.error() != QFileDevice::NoError)
        return File.errorString();
    if (!MatrixFormat::StartsAsStudy(Head))
        return QString::fromUtf8(MatrixMessage::NotAStudy);
    if (Reader.RanShort())
        return QString::fromUtf8(MatrixMessage::EndsEarly);
    return QString::fromUtf8(MatrixMessage::RepeatedName);
}

} // namespace

void TFeatureMatrix::SaveToStream(QIODevice& St) const
{
    TStreamWriter Writer(St);
    MatrixFormat::Write(Writer, *this);
    Writer.Flush();
}

void TFeatureMatrix::LoadFromStream(QIODevice& St)
{
    TStreamReader Reader(St, TReadAhead::Block);
    MatrixFormat::Read(Reader, *this);
}

TLoadWarning TFeatureMatrix::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    const QByteArray Head = File.peek(4);
    TStreamReader Reader(File, TReadAhead::Block);
    try {
        MatrixFormat::Read(Reader, *this);
    } catch (const EMatrixError& Error) {
        throw EStudyFileError(FileName,
            QString::fromUtf8(Error.what()) + QStringLiteral(": ") + Explanation(File, Head, Reader));
    }
    if (Reader.PointRanShort())
        return TLoadWarning::LastPointCut;
    return Reader.RanShort() ? TLoadWarning::EndsEarly : TLoadWarning::None;
}

// QSaveFile writes a temporary file in the target's folder and renames it over the target on
// commit; when anything before that fails, its destructor removes the temporary file.
void TFeatureMatrix::SaveToFile(const QString& FileName) const
{
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    try {
        SaveToStream(File);
    } catch (const EStreamError& Error) {
        // The device says why it refused bytes; the writer itself refuses only a name too long to store.
        const QString Reason = File.error() != QFileDevice::NoError
            ? File.errorString()
            : QStringLiteral("a name is too long to be stored");
        throw EStudyFileError(FileName, QString::fromUtf8(Error.what()) + QStringLiteral(": ") + Reason);
    }
    if (!File.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, File.errorString()));
}
