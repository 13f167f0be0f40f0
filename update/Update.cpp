#include "update/Update.h"

#include "platform/Dialogs.h"
#include "platform/HttpClient.h"
#include "update/ScanListing.h"
#include "update/UpdateForm.h"
#include "update/UpdateState.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <algorithm>
#include <condition_variable>
#include <mutex>

// What the worker shares with the threads that stop it and with the GUI side of its hand-off. It
// is reference-counted because a hand-off queued on the GUI thread may run after the worker ended.
struct TUpdate::TShared
{
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Stopping = false;
    bool HandedBack = false;
    THttpClient* Http = nullptr;
};

namespace {

QPointer<TUpdate> worker;

// Publishes the worker's client for RequestStop while it exists.
class THttpRegistration
{
public:
    THttpRegistration(std::mutex& Mutex, THttpClient*& Slot, THttpClient& Http)
        : fMutex(Mutex)
        , fSlot(Slot)
    {
        std::lock_guard lock(fMutex);
        fSlot = &Http;
    }
    ~THttpRegistration()
    {
        std::lock_guard lock(fMutex);
        fSlot = nullptr;
    }
    THttpRegistration(const THttpRegistration&) = delete;
    THttpRegistration& operator=(const THttpRegistration&) = delete;

private:
    std::mutex& fMutex;
    THttpClient*& fSlot;
};

} // namespace

TUpdate::TUpdate()
    : fShared(std::make_shared<TShared>())
{ }

TUpdate::~TUpdate() = default;

void TUpdate::run()
{
    Execute();
}

void TUpdate::Execute()
{
    // The check is a courtesy: a failed transfer, an error status or a version out of range end
    // it without a word.
    try {
        THttpClient http;
        THttpRegistration registration(fShared->Mutex, fShared->Http, http);
        {
            std::lock_guard lock(fShared->Mutex);
            if (fShared->Stopping)
                return;
        }
        ScanListing(http);
    } catch (const std::exception&) {
        return;
    }
    HandOverToGuiThread();
}

void TUpdate::HandOverToGuiThread()
{
    const std::shared_ptr<TShared> shared = fShared;
    QMetaObject::invokeMethod(
        qApp,
        [shared] {
            struct TSignalDone
            {
                TShared& Shared;
                ~TSignalDone()
                {
                    std::lock_guard lock(Shared.Mutex);
                    Shared.HandedBack = true;
                    Shared.Changed.notify_all();
                }
            } signalDone {*shared};
            {
                std::lock_guard lock(shared->Mutex);
                if (shared->Stopping)
                    return;
            }
            Download();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->Mutex);
    shared->Changed.wait(lock, [&] { return shared->HandedBack || shared->Stopping; });
}

void TUpdate::RequestStop()
{
    std::lock_guard lock(fShared->Mutex);
    fShared->Stopping = true;
    if (fShared->Http)
        fShared->Http->Abort();
    fShared->Changed.notify_all();
}

void TUpdate::Download()
{
    TUpdateState& state = UpdateModule();
    if (state.SetupURL.isEmpty()) {
        if (!state.SilentCheck)
            DialogService().ShowMessage(QStringLiteral("No new updates"));
        state.SilentCheck = false;
        return;
    }
    TUpdateForm form;
    state.UpdateForm = &form;
    form.Label1->setText(
        QStringLiteral("New version %1 is available\r\nWould you like to install it?").arg(state.SetupName));
    form.Label1->adjustSize();
    // Wide enough for the offer, but never wider than the screen: the text scrolls beyond that.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() : form.width();
    form.resize(
        std::clamp(form.Label1->width() + 32, form.width(), std::max(form.width(), widest)), form.height());
    try {
        form.Execute();
    } catch (...) {
        state.UpdateForm = nullptr;
        throw;
    }
    state.UpdateForm = nullptr;
}

void StartUpdateCheck(const QString& BaseURL, const QString& ProductFolder, const QString& PlatformFolder)
{
    // A second worker would write the same state at the same time.
    if (worker && worker->isRunning())
        return;
    TUpdateState& state = UpdateModule();
    state.BaseURL = BaseURL;
    state.ProductFolder = ProductFolder;
    state.PlatformFolder = PlatformFolder;
    if (BaseURL.isEmpty())
        return;
    worker = new TUpdate;
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void StartConfiguredUpdateCheck()
{
    StartUpdateCheck(ConfiguredUpdateURL(), QStringLiteral("quiloviewer"), QStringLiteral("win") + "/64");
}

bool ShutdownUpdateCheck(int WaitMs)
{
    if (!worker)
        return true;
    worker->RequestStop();
    if (!worker->wait(QDeadlineTimer(WaitMs)))
        return false;
    delete worker;
    return true;
}

bool UpdateCheckFinished()
{
    return !worker || worker->isFinished();
}
