#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the terminal) into a call of
// OnQuit on the GUI thread, so that the program ends as its own Quit does. The handler only writes
// the signal's number into a pipe; the event loop reads it, since nothing but async-signal-safe
// calls may run inside a handler. One object at a time; the signals' former handlers come back
// when it goes.
class TQuitSignals : public QObject
{
public:
    explicit TQuitSignals(std::function<void()> OnQuit, QObject* Parent = nullptr);
    ~TQuitSignals() override;

    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

private:
    void ReadSignal();

    std::function<void()> fOnQuit;
    QSocketNotifier* fNotifier = nullptr;
};
