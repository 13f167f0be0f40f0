/*
 * Keeps the event loop running after an exception by showing the exception's message in a dialog,
 * and turns any exception into the text the user sees.
 */
#include "platform/Application.h"

#include "platform/Dialogs.h"

#include <cstdio>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    // Every event delivery goes through the catch-all wrapper, so a handler that throws makes
    // notify return false.
    return RunShowingErrors([&] { return QApplication::notify(Receiver, Event); });
}

void TApplication::ShowError(const std::exception_ptr& Error)
{
    DialogService().ShowMessage(ErrorMessage(Error));
}

QString ErrorMessage(const std::exception_ptr& Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

int ReportStartupError(const std::exception_ptr& Error)
{
    const QString message = ErrorMessage(Error);
    // The message is written to standard error and flushed before the dialog opens.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    DialogService().ShowMessage(message);
    return 1;
}
