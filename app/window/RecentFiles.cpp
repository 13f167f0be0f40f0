#include "app/window/RecentFiles.h"

#include <QFileInfo>

namespace {

QString Absolute(const QString& File)
{
    return QFileInfo(File).absoluteFilePath();
}

} // namespace

void TRecentFiles::Add(const QString& File)
{
    const QString path = Absolute(File);
    fFiles.removeAll(path);
    fFiles.prepend(path);
    while (fFiles.size() > Limit)
        fFiles.removeLast();
}

void TRecentFiles::Remove(const QString& File)
{
    fFiles.removeAll(Absolute(File));
}

void TRecentFiles::SetFiles(const QStringList& Files)
{
    fFiles.clear();
    for (auto it = Files.crbegin(); it != Files.crend(); ++it)
        if (!it->isEmpty())
            Add(*it);
}
