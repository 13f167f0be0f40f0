/*
 * Finds, applies and recognises groups tables for a study. ApplyGroupsTable falls back to
 * GroupsFileBeside when no file is named, loads the table, hands it to the study and reports the
 * subjects it names that the matrix lacks; IsGroupsTableFile reads only a file's first line.
 */
#include "app/study/StudyGroups.h"

#include "app/study/ShownStudy.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/SummaryTable.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableImport.h"
#include "matrix/table/TableRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString GroupsFileBeside(const QString& StudyFile)
{
    if (StudyFile.isEmpty())
        return {};
    const QFileInfo study(StudyFile);
    const QString stem = study.dir().filePath(study.completeBaseName());
    // The tab-separated name is tried first, so it wins when both files exist.
    for (const char* suffix : {".groups.tsv", ".groups.csv"}) {
        const QString name = stem + QLatin1String(suffix);
        if (QFileInfo(name).isFile())
            return name;
    }
    return {};
}

QString ApplyGroupsTable(TShownStudy& Study, const QString& FileName)
{
    const QString file = FileName.isEmpty() ? GroupsFileBeside(Study.StudyFile()) : FileName;
    if (file.isEmpty() || !Study.Matrix())
        return {};
    // A load error leaves the function here, before SetGroups, so the study keeps its old groups.
    const TGroupsTable table = LoadGroupsTable(file);
    Study.SetGroups(table, file);
    // Unknown subjects are checked against all subjects of the matrix, not only those the filter
    // shows.
    return UnknownSubjectsWarning(file, TSubjectGroups(table, AllSubjects(*Study.Matrix())).Unknown());
}

bool IsGroupsTableFile(const QString& FileName)
{
    constexpr qint64 HeaderLimit = 4096;
    QFile file(FileName);
    if (!IsTableFile(FileName) || !file.open(QIODevice::ReadOnly))
        return false;
    // At most HeaderLimit bytes of the first line are read, and that line alone decides the
    // format.
    const QByteArray header = file.readLine(HeaderLimit);
    try {
        TTableRecords records(header, TTableRecords::DetectFormat(header));
        QStringList fields;
        return records.Next(fields)
            && fields == QStringList {QStringLiteral("subject"), QStringLiteral("group")};
    } catch (const ETableError&) {
        return false;
    }
}
