/*
 * Tells study files apart by suffix and reads one into a feature matrix. Table files are read
 * whole and imported, while any other file is loaded as a ".fmat" file.
 */
#include "app/study/StudyFile.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableImport.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool HasSuffix(const QString& FileName, std::initializer_list<QLatin1String> Suffixes)
{
    const QString suffix = QFileInfo(FileName).suffix();
    for (const QLatin1String& s : Suffixes)
        if (suffix.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool IsStudyFile(const QString& FileName)
{
    return IsTableFile(FileName) || HasSuffix(FileName, {QLatin1String("fmat")});
}

QString StudyFileFilter()
{
    return QStringLiteral("Data Files|*.fmat *.tsv *.csv *.txt|Studies|*.fmat|Tables|*.tsv *.csv *.txt");
}

std::unique_ptr<TFeatureMatrix> ReadStudyFile(const QString& FileName, TLoadWarning& Warning)
{
    auto mat = std::make_unique<TFeatureMatrix>();
    Warning = TLoadWarning::None;
    // Any name that is not a table, whatever its suffix, goes to the ".fmat" loader, whose return
    // value is the warning.
    if (!IsTableFile(FileName)) {
        Warning = mat->LoadFromFile(FileName);
        return mat;
    }
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    const QByteArray text = file.readAll();
    // readAll does not raise, so a failed read is only seen through error().
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, file.errorString()));
    try {
        ImportTable(text, *mat);
    } catch (const ETableError& e) {
        // Table errors get the file's bare name, without its folder, so that callers see one error
        // type.
        throw EFileError(
            QStringLiteral("%1, %2").arg(QFileInfo(FileName).fileName(), QString::fromUtf8(e.what())));
    }
    return mat;
}
