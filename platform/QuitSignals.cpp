#include "platform/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> QuitSignalNumbers {SIGTERM, SIGINT, SIGHUP};

// The pipe's two ends; the write end is what the handler reaches.
int pipeEnds[2] = {-1, -1};
struct sigaction formerActions[QuitSignalNumbers.size()];

void OnSignal(int Number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(Number);
    // A full pipe already holds a quit that is waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

TQuitSignals::TQuitSignals(std::function<void()> OnQuit, QObject* Parent)
    : QObject(Parent)
    , fOnQuit(std::move(OnQuit))
{
    if (pipeEnds[0] >= 0)
        throw std::logic_error("the quit signals are taken already");
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Cannot watch the quit signals: no pipe");
    fNotifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, [this] { ReadSignal(); });
    struct sigaction action
    { };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < QuitSignalNumbers.size(); ++i)
        sigaction(QuitSignalNumbers[i], &action, &formerActions[i]);
}

TQuitSignals::~TQuitSignals()
{
    for (std::size_t i = 0; i < QuitSignalNumbers.size(); ++i)
        sigaction(QuitSignalNumbers[i], &formerActions[i], nullptr);
    delete fNotifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

// Every byte waiting is read, so that signals sent together quit once.
void TQuitSignals::ReadSignal()
{
    std::array<unsigned char, 16> bytes {};
    bool any = false;
    while (::read(pipeEnds[0], bytes.data(), bytes.size()) > 0)
        any = true;
    if (any && fOnQuit)
        fOnQuit();
}
