#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSemaphore>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class QTcpSocket;

// A real web server with genuine directory listings: python3's http.server handler on 127.0.0.1,
// serving a temporary folder. The server binds port 0 itself and prints the port it got, so no
// other test can take the port between a pick and a bind. Valid() is false when python3 is missing
// or the server did not come up; tests skip only on the first (REQUIRE_LISTING_SERVER).
class TListingServer
{
public:
    TListingServer();
    ~TListingServer();
    TListingServer(const TListingServer&) = delete;
    TListingServer& operator=(const TListingServer&) = delete;

    static bool PythonFound();
    bool Valid() const { return fPort != 0 && fProcess.state() == QProcess::Running; }
    QString BaseURL() const;
    // Writes a file below the served folder (folders created), e.g. "quiloviewer/win/64/a.exe".
    void AddFile(const QString& RelativePath, const QByteArray& Contents = "x");
    QString Root() const { return fFolder.path(); }
    // Ends the server; its port is closed afterwards.
    void Stop();

private:
    QTemporaryDir fFolder;
    QProcess fProcess;
    quint16 fPort = 0;
};

// Skips the test when python3 is not installed, and fails it when the server is not up.
#define REQUIRE_LISTING_SERVER(Server)                                                                       \
    if (!TListingServer::PythonFound())                                                                      \
        GTEST_SKIP() << "python3 is not installed (scripts/setup.sh installs it)";                           \
    ASSERT_TRUE((Server).Valid()) << "the listing server did not start"

// A TCP server on 127.0.0.1 that accepts connections and then either never answers (Reply empty)
// or answers every request with Reply as it stands. It serves from the thread that runs the event
// loop of the thread that created it.
class TCannedServer : public QTcpServer
{
public:
    explicit TCannedServer(QByteArray Reply = {});
    QString BaseURL() const;
    int Connections() const { return fConnections; }

private:
    QByteArray fReply;
    int fConnections = 0;
};

// A loopback HTTP server that answers each path in its own way, to play a broken or hostile update
// server: a fixed reply, a body without end, or no answer at all; other paths get 404. A body
// without end is sent at a bounded rate and cut off at Limit bytes, so a client that does not stop
// reading still cannot take the machine's memory. It serves from the event loop of the thread that
// created it.
class TRoutedServer : public QTcpServer
{
public:
    explicit TRoutedServer(qint64 Limit = qint64(64) << 20);
    QString BaseURL() const;

    // A 200 reply with Body and its length.
    void Serve(const QByteArray& Path, const QByteArray& Body);
    // Raw bytes as the whole reply, then the connection is closed.
    void ServeRaw(const QByteArray& Path, const QByteArray& Reply);
    void Stream(const QByteArray& Path);
    void Stall(const QByteArray& Path);
    // A 200 reply whose body never ends but comes one byte every IntervalMs.
    void Trickle(const QByteArray& Path, int IntervalMs);

    int Requests() const { return fRequests; }
    // Called with the path of every request as it arrives, before it is answered.
    std::function<void(const QByteArray& Path)> OnRequest;
    // Body bytes of endless replies handed to the network so far.
    qint64 StreamedBytes() const { return fStreamed; }
    qint64 TrickledBytes() const { return fTrickled; }

private:
    enum class TMode {
        Raw,
        Endless,
        Silent,
        Trickle,
    };
    struct TRoute
    {
        TMode Mode;
        QByteArray Reply;
        int IntervalMs = 0;
    };
    void Answer(QTcpSocket* Socket, const QByteArray& Path);
    void StreamTo(QTcpSocket* Socket);
    void TrickleTo(QTcpSocket* Socket, int IntervalMs);

    std::map<QByteArray, TRoute> fRoutes;
    qint64 fLimit;
    std::atomic<qint64> fStreamed {0}; // read by tests that serve from another thread
    qint64 fTrickled = 0;
    int fRequests = 0;
};

// A TRoutedServer on a thread of its own, so that it keeps serving while the test's thread is busy.
class TRoutedServerThread : public QThread
{
public:
    TRoutedServerThread(std::function<void(TRoutedServer&)> Setup, qint64 Limit);
    ~TRoutedServerThread() override;
    QString BaseURL() const { return fBaseURL; }
    qint64 StreamedBytes() const { return fStreamed; }

protected:
    void run() override;

private:
    std::function<void(TRoutedServer&)> fSetup;
    qint64 fLimit;
    QString fBaseURL;
    std::atomic<qint64> fStreamed {0};
    QSemaphore fReady;
};

// The port of a free TCP port on 127.0.0.1 at the time of the call.
quint16 FreePort();
