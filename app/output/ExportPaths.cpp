/*
 * Builds the paths of the export tree by joining the picked folder and study names with "/", each
 * name first rewritten by FileNamePart, and checks whether a name may serve as a folder or file
 * name.
 */
#include "app/output/ExportPaths.h"

#include "app/study/ChartContent.h"

namespace ExportPaths {

QString UserFolder(const QString& Dir, const QString& User)
{
    return Dir + u'/' + FileNamePart(User);
}

QString SubjectFolder(const QString& Dir, const QString& User, const QString& Subject)
{
    return UserFolder(Dir, User) + u'/' + FileNamePart(Subject);
}

QString ImageName(const QString& Analyte, const QString& Mode, const QString& Extension)
{
    return FileNamePart(Analyte) + u'_' + FileNamePart(Mode) + u'.' + Extension;
}

QString ImagePath(
    const QString& SubjectFolder, const QString& Analyte, const QString& Mode, const QString& Extension)
{
    return SubjectFolder + u'/' + ImageName(Analyte, Mode, Extension);
}

bool IsSafeFileName(const QString& Name)
{
    // Only "/" and NUL are refused; any other character, a backslash included, passes.
    return !Name.contains(u'/') && !Name.contains(QChar(u'\0'));
}

bool IsSafeFolderName(const QString& Name)
{
    // Refusing "." and ".." keeps a subject or investigator folder from naming its own folder or
    // its parent.
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..")
        && IsSafeFileName(Name);
}

bool CanNameFolder(const QString& Name)
{
    // The name is judged after FileNamePart has rewritten it, that is, as it would appear in the
    // path.
    return IsSafeFolderName(FileNamePart(Name));
}

QString Printable(const QString& Path)
{
    // A copy is taken because replace changes the string it is called on, and Path is a const
    // reference.
    QString text = Path;
    return text.replace(QChar(u'\0'), QLatin1String("\\0"));
}

} // namespace ExportPaths
