/*
 * Implements the dialog service. SaveFile asks through the subclass's AskSaveFile and then adds
 * the default extension. The Qt service runs modal Qt dialogs and converts pipe filters with
 * QtFileFilter. The console service prints messages to standard error and answers every question
 * as cancelled. DialogService picks the installed service or a static Qt one.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <cstdio>

bool TDialogService::SaveFile(
    const QString& Caption, const QString& Filter, const QString& DefaultExt, QString& FileName)
{
    // Works on a copy, so a cancelled dialog leaves the caller's FileName untouched.
    QString chosen = FileName;
    if (!AskSaveFile(Caption, Filter, chosen))
        return false;
    FileName = AddDefaultExtension(chosen, DefaultExt);
    return true;
}

QString AddDefaultExtension(const QString& FileName, const QString& DefaultExt)
{
    // For example, "chart" with "fmat" or ".fmat" becomes "chart.fmat", while "chart.png" is
    // returned as it is because its suffix is "png".
    if (FileName.isEmpty() || DefaultExt.isEmpty() || !QFileInfo(FileName).suffix().isEmpty())
        return FileName;
    return DefaultExt.startsWith('.') ? FileName + DefaultExt : FileName + '.' + DefaultExt;
}

QString QtFileFilter(const QString& PipeFilter)
{
    const QStringList parts = PipeFilter.split('|');
    QStringList filters;
    // Parts are read in description/pattern pairs, and a last description without patterns is
    // dropped; "*.a;*.b" turns into "*.a *.b", since Qt separates patterns with spaces.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters.join(";;");
}

// The title is the program's name as people write it; the executable's name ("quiloviewer") is no
// title, and the window manager cut it to a stub in a narrow box.
void TQtDialogService::ShowMessage(const QString& Text)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("QuiloViewer"), Text, QMessageBox::Ok);
    // Messages can quote names from files and servers: they are shown as written, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool TQtDialogService::OpenFile(const QString& Caption, const QString& Filter, QString& Path)
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, Caption, Path, QtFileFilter(Filter));
    if (chosen.isEmpty())
        return false;
    Path = chosen;
    return true;
}

bool TQtDialogService::AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName)
{
    const QString chosen = QFileDialog::getSaveFileName(nullptr, Caption, FileName, QtFileFilter(Filter));
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

bool TQtDialogService::SelectDirectory(const QString& Caption, const QString& Root, QString& Dir)
{
    // The dialog opens at Root only while Dir is still empty.
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, Caption, Dir.isEmpty() ? Root : Dir);
    if (chosen.isEmpty())
        return false;
    Dir = chosen;
    return true;
}

std::optional<QString> TQtDialogService::InputQuery(
    const QString& Caption, const QString& Prompt, const QString& Default)
{
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, Caption, Prompt, QLineEdit::Normal, Default, &ok);
    // Only a cancel gives nullopt; an accepted empty text is returned as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

void TConsoleDialogService::ShowMessage(const QString& Text)
{
    // Counts every message, so a headless caller can tell through MessageCount whether anything
    // was reported.
    ++fMessageCount;
    std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool TConsoleDialogService::OpenFile(const QString&, const QString&, QString&)
{
    return false;
}

bool TConsoleDialogService::AskSaveFile(const QString&, const QString&, QString&)
{
    return false;
}

bool TConsoleDialogService::SelectDirectory(const QString&, const QString&, QString&)
{
    return false;
}

std::optional<QString> TConsoleDialogService::InputQuery(const QString&, const QString&, const QString&)
{
    return std::nullopt;
}

namespace {

TDialogService* installedService = nullptr;

} // namespace

TDialogService& DialogService()
{
    // Built on the first call and used whenever no service is installed.
    static TQtDialogService qtService;
    return installedService ? *installedService : qtService;
}

TDialogService* SetDialogService(TDialogService* Service)
{
    TDialogService* previous = installedService;
    // The pointer is not owned: the caller keeps Service alive while it is installed and can pass
    // the returned one back to restore it.
    installedService = Service;
    return previous;
}
