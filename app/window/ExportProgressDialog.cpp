#include "app/window/ExportProgressDialog.h"

#include <QCoreApplication>

namespace {

constexpr int EventIntervalMs = 30;
// A short export finishes before the dialog would be worth showing.
constexpr int ShowAfterMs = 500;

} // namespace

TExportProgressDialog::TExportProgressDialog(QWidget* Parent, const QString& Title, const QString& Label)
    : fDialog(Label, QStringLiteral("Cancel"), 0, 1, Parent)
{
    fDialog.setWindowTitle(Title);
    fDialog.setWindowModality(Qt::ApplicationModal);
    fDialog.setMinimumDuration(ShowAfterMs);
    fDialog.setAutoReset(false);
    fDialog.setAutoClose(false);
}

void TExportProgressDialog::Start(int Total)
{
    fDialog.setMaximum(std::max(Total, 1));
    fDialog.setValue(0);
    fSinceEvents.start();
}

bool TExportProgressDialog::Step(int Done)
{
    if (fSinceEvents.elapsed() >= EventIntervalMs) {
        // setValue shows the dialog once the minimum duration has passed and handles the events of
        // a modal dialog; the explicit call keeps the window painted before that.
        fDialog.setValue(Done);
        QCoreApplication::processEvents();
        fSinceEvents.restart();
    }
    return !fDialog.wasCanceled();
}
