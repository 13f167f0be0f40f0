#pragma once

#include <QString>
#include <memory>

class QSettings;
class TFeatures;

// The viewer's remembered settings in the user's one settings file: the window's geometry, the
// chart size, Log, Mean, same scale, the error bars, the time orders set by hand, the legend's
// place, size and fold, the last folders of the file dialogs, the recent studies and the groups
// table chosen for each study. A damaged or unreadable file is ignored with one line in the
// message log; nothing that is missing changes what the window shows.
class TViewerSettings
{
public:
    // The folders remembered, one per kind of file dialog.
    enum class TFolder {
        Open,
        Export,
        Report,
        Image
    };

    TViewerSettings();
    ~TViewerSettings();

    // Sets the window's controls from what was remembered; before a study is opened.
    void Restore(TFeatures& Window);
    // Remembers the window's state now and writes it to the file.
    void Save(const TFeatures& Window);

    QString Folder(TFolder Kind) const;
    // Remembers the folder of File (a file) or of Dir (a folder).
    void SetFolderOfFile(TFolder Kind, const QString& File);
    void SetFolder(TFolder Kind, const QString& Dir);

    // The groups table chosen for the study in the file Study; empty when none was.
    QString GroupsTable(const QString& Study) const;
    // Remembers Table as the groups table of Study at once; an empty Table forgets it.
    void SetGroupsTable(const QString& Study, const QString& Table);

private:
    std::unique_ptr<QSettings> fSettings;
};
