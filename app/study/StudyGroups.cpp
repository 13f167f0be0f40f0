#include "app/study/StudyGroups.h"

#include "app/study/ShownStudy.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/SummaryTable.h"

#include <QDir>
#include <QFileInfo>

QString GroupsFileBeside(const QString& StudyFile)
{
    if (StudyFile.isEmpty())
        return {};
    const QFileInfo study(StudyFile);
    const QString stem = study.dir().filePath(study.completeBaseName());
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
    const TGroupsTable table = LoadGroupsTable(file);
    Study.SetGroups(table, file);
    return UnknownSubjectsWarning(file, TSubjectGroups(table, AllSubjects(*Study.Matrix())).Unknown());
}
