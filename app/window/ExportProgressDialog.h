#pragma once

#include "app/output/ExportProgress.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The export's progress in a modal dialog with a Cancel button. The window stays responsive: events
// are handled between charts, a few dozen times a second.
class TExportProgressDialog : public TExportProgress
{
public:
    explicit TExportProgressDialog(QWidget* Parent, const QString& Title = QStringLiteral("Export"),
        const QString& Label = QStringLiteral("Exporting charts..."));

    void Start(int Total) override;
    bool Step(int Done) override;

private:
    QProgressDialog fDialog;
    QElapsedTimer fSinceEvents;
};
