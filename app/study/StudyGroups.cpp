#include "app/study/StudyGroups.h"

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
