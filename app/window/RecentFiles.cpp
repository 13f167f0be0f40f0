/*
 * Keeps the recent-studies list with each path made absolute, so one study opened under different
 * names appears once, and calls OnChange after each edit.
 */
#include "app/window/RecentFiles.h"

#include <QFileInfo>
#include <utility>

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
    // With Limit at 10, adding an eleventh study drops the oldest.
    while (fFiles.size() > Limit)
        fFiles.removeLast();
    Changed();
}

void TRecentFiles::Remove(const QString& File)
{
    fFiles.removeAll(Absolute(File));
    Changed();
}

void TRecentFiles::SetFiles(const QStringList& Files)
{
    // OnChange is held back during the refill so listeners see one change, not one per file.
    const std::function<void()> onChange = std::exchange(OnChange, nullptr);
    fFiles.clear();
    // Files are added walking the list backwards, oldest first, because each Add puts its file at
    // the front.
    for (auto it = Files.crbegin(); it != Files.crend(); ++it)
        if (!it->isEmpty())
            Add(*it);
    OnChange = onChange;
    Changed();
}

void TRecentFiles::Changed()
{
    if (OnChange)
        OnChange();
}
