#pragma once

#include "app/output/ExportProgress.h"

#include <QStatusBar>

class QPushButton;

// Passes an export's progress on to Inner (if any) and keeps the figures the closing message needs.
class TCountingProgress : public TExportProgress
{
public:
    explicit TCountingProgress(TExportProgress* Inner)
        : fInner(Inner)
    { }

    void Start(int Total) override;
    bool Step(int Done) override;

    int Total() const { return fTotal; }
    bool Cancelled() const { return fCancelled; }

private:
    TExportProgress* fInner;
    int fTotal = 0;
    bool fCancelled = false;
};

// The window's status bar: says what a finished export or report did, with a button that opens
// the folder written into through the desktop's opener.
class TStatusMessages : public QStatusBar
{
    Q_OBJECT

public:
    explicit TStatusMessages(QWidget* Parent);

    void ExportDone(int Written, const QString& Dir);
    void ExportCancelled(int Written, int Total, const QString& Dir);
    void ReportSaved(const QString& File, int Pages);
    void StudySaved(const QString& File);
    // Forgets the message and the folder: they were about another study.
    void Clear();
    // A warning about the study shown, without a folder to open.
    void Warn(const QString& Text) { Say(Text, {}); }
    // The text shown now, and the folder the button opens (empty while it is hidden).
    QString Text() const { return currentMessage(); }
    QString FolderShown() const { return fFolder; }
    QPushButton* OpenFolderButton() const { return fOpenFolder; }

private:
    void Say(const QString& Text, const QString& Folder);

    QPushButton* fOpenFolder;
    QString fFolder;
};
