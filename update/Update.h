#pragma once

#include <QString>
#include <QThread>
#include <memory>

class THttpClient;

// The background update check: scans the server's listing on its own thread, then hands over to
// the GUI thread (Download) and waits until that has returned.
class TUpdate : public QThread
{
    Q_OBJECT

public:
    TUpdate();
    ~TUpdate() override;

    // The thread body. Any failure ends the check silently.
    void Execute();
    // On the GUI thread: says "No new updates" (unless the check is silent) or offers the update.
    static void Download();
    // Aborts a running transfer and releases a pending hand-off; callable from any thread.
    void RequestStop();

protected:
    void run() override;

private:
    struct TShared;
    void HandOverToGuiThread();

    std::shared_ptr<TShared> fShared;
};

// Stores the server's folders and starts the worker; with an empty BaseURL nothing is started and
// nothing is sent. A check that is still running is not started twice.
void StartUpdateCheck(const QString& BaseURL, const QString& ProductFolder, const QString& PlatformFolder);
// The main window's step: the configured server, "quiloviewer", "win/64".
void StartConfiguredUpdateCheck();
// For the application's exit: stops the worker and waits for it at most WaitMs. Returns false when
// the worker did not end in time (it is then left to the end of the process).
bool ShutdownUpdateCheck(int WaitMs = 5000);
// Whether no worker is running any more (its hand-off to the GUI thread included).
bool UpdateCheckFinished();
