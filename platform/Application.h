#pragma once

#include <QApplication>
#include <exception>

// The program's application object. An exception that leaves an event handler is not fatal: its
// message is shown through the dialog service and the event loop goes on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // Runs Handler and shows the message of any exception it raises; returns Handler's result, or
    // false after an exception.
    template<typename Handler> static bool RunShowingErrors(Handler&& Action)
    {
        // Catching everything is the point: a handler's failure is reported, not fatal.
        try {
            return Action();
        } catch (...) {
            ShowError(std::current_exception());
        }
        return false;
    }

    // Shows the message of Error through the dialog service.
    static void ShowError(const std::exception_ptr& Error);
};

// The message of an exception as the user sees it.
QString ErrorMessage(const std::exception_ptr& Error);

// Reports an error that ended start-up (message box and standard error) and returns the exit code
// for main().
int ReportStartupError(const std::exception_ptr& Error);
