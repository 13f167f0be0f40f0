/*
 * Shows messages about finished exports, reports and saves in the status bar and keeps the folder
 * that the Open folder button opens. Every message goes through Say, which sets the text, the
 * folder and the button's visibility together, so the button shows only beside a message that
 * names a folder. TCountingProgress sits between an export and an optional inner progress,
 * recording the total and whether the run was stopped.
 */
#include "app/window/StatusMessages.h"

#include "platform/ShellOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

void TCountingProgress::Start(int Total)
{
    fTotal = Total;
    if (fInner)
        fInner->Start(Total);
}

bool TCountingProgress::Step(int Done)
{
    // Without an inner progress the export always continues.
    const bool goOn = !fInner || fInner->Step(Done);
    // Once any step asks to stop, Cancelled stays true for the rest of the run.
    fCancelled = fCancelled || !goOn;
    return goOn;
}

TStatusMessages::TStatusMessages(QWidget* Parent)
    : QStatusBar(Parent)
    , fOpenFolder(new QPushButton(QStringLiteral("Open folder"), this))
{
    setObjectName(QStringLiteral("StatusMessages"));
    setSizeGripEnabled(false);
    addPermanentWidget(fOpenFolder);
    // Hidden until a message comes with a folder.
    fOpenFolder->hide();
    connect(fOpenFolder, &QPushButton::clicked, this, [this] {
        // Without a desktop opener the click would otherwise do nothing at all.
        if (!fFolder.isEmpty() && !ShellOpen(fFolder))
            showMessage(QStringLiteral("Cannot open the folder %1: no program to show folders is installed, "
                                       "or it failed")
                            .arg(QDir::toNativeSeparators(fFolder)));
    });
}

void TStatusMessages::ExportDone(int Written, const QString& Dir)
{
    Say(QStringLiteral("Wrote %1 charts to %2").arg(Written).arg(QDir::toNativeSeparators(Dir)), Dir);
}

void TStatusMessages::ExportCancelled(int Written, int Total, const QString& Dir)
{
    Say(QStringLiteral("Export cancelled: %1 of %2 charts written to %3")
            .arg(Written)
            .arg(Total)
            .arg(QDir::toNativeSeparators(Dir)),
        Dir);
}

void TStatusMessages::ReportSaved(const QString& File, int Pages)
{
    // One page reads "1 page"; any other count, say 3, reads "3 pages".
    const QString pages = Pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(Pages);
    Say(QStringLiteral("Report saved: %1 (%2)").arg(QDir::toNativeSeparators(File), pages), {});
}

void TStatusMessages::StudySaved(const QString& File)
{
    // Only the file's name is shown, not its folder.
    Say(QStringLiteral("Saved %1").arg(QFileInfo(File).fileName()), {});
}

void TStatusMessages::Clear()
{
    // Empty text and folder hide the button; clearMessage then removes any text left.
    Say({}, {});
    clearMessage();
}

void TStatusMessages::Say(const QString& Text, const QString& Folder)
{
    fFolder = Folder;
    fOpenFolder->setVisible(!Folder.isEmpty());
    showMessage(Text);
}
