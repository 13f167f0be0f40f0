#include "matrix/FeatureMatrix.h"

#include "matrix/Errors.h"
#include "matrix/stream/MatrixFormat.h"
#include "matrix/stream/StreamReader.h"
#include "matrix/stream/StreamWriter.h"
#include <QFile>
#include <QSaveFile>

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

void TFeatureMatrix::LoadFromFile(const QString& FileName)
{
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, File.errorString()));
    LoadFromStream(File);
}

// QSaveFile writes a temporary file in the target's folder and renames it over the target on
// commit; when anything before that fails, its destructor removes the temporary file.
void TFeatureMatrix::SaveToFile(const QString& FileName) const
{
    QSaveFile File(FileName);
    if (!File.open(QIODevice::WriteOnly))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, File.errorString()));
    SaveToStream(File);
    if (!File.commit())
        throw EFileError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, File.errorString()));
}
