#pragma once

#include <QStringList>
#include <functional>

// The studies opened last, the newest first, each once (as an absolute path), at most Limit.
class TRecentFiles
{
public:
    static constexpr int Limit = 10;

    void Add(const QString& File);
    void Remove(const QString& File);
    void SetFiles(const QStringList& Files);
    const QStringList& Files() const { return fFiles; }

    // Runs after every change of the list, so that what shows it follows at once.
    std::function<void()> OnChange;

private:
    void Changed();

    QStringList fFiles;
};
