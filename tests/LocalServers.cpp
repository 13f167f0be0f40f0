/*
 * Test servers on 127.0.0.1. TListingServer runs python3's http.server as a child process over a
 * temporary folder and learns its port from the first line the child prints. TCannedServer and
 * TRoutedServer are in-process QTcpServers whose sockets are parented to the server and handled by
 * lambdas on the owning thread's event loop. TRoutedServer takes the path from the request line
 * and dispatches it through a route table; endless and trickled bodies are driven by per-socket
 * timers that stop at the byte limit. TRoutedServerThread builds a TRoutedServer inside run() and
 * hands its URL and byte count back across threads.
 */
#include "tests/LocalServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

// The probe closes on return, so the port is only free at that moment. If listen fails, serverPort
// gives 0.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

namespace {

// http.server's own request handler (so the listings are the real ones) behind a server that binds
// port 0 and prints the port it got before it serves.
const char* const ServeFolder = R"(import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
with http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
)";

// Searches PATH and gives an empty string when python3 is not found.
QString Python()
{
    return QStandardPaths::findExecutable("python3");
}

} // namespace

bool TListingServer::PythonFound()
{
    return !Python().isEmpty();
}

TListingServer::TListingServer()
{
    // Without python3 or a temporary folder, fPort stays 0 and Valid() is false.
    if (!PythonFound() || !fFolder.isValid())
        return;
    // The handler's request log goes to stderr; discarding it keeps an unread pipe from collecting
    // output.
    fProcess.setStandardErrorFile(QProcess::nullDevice());
    fProcess.start(Python(), {"-c", QString::fromLatin1(ServeFolder), fFolder.path()});
    QByteArray said;
    const QDeadlineTimer deadline(15000);
    // Polls in 200 ms steps for up to 15 s until a whole line arrives or the child exits, so a
    // partial read such as "43" is never parsed as the port.
    while (!deadline.hasExpired() && fProcess.state() != QProcess::NotRunning && !said.contains('\n')) {
        fProcess.waitForReadyRead(200);
        said += fProcess.readAllStandardOutput();
    }
    if (said.contains('\n'))
        fPort = said.trimmed().toUShort();
}

TListingServer::~TListingServer()
{
    Stop();
}

void TListingServer::Stop()
{
    if (fProcess.state() != QProcess::NotRunning) {
        // The wait reaps the killed child for up to 5 s, so the port is closed by the time Stop
        // returns.
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
}

QString TListingServer::BaseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(fPort);
}

void TListingServer::AddFile(const QString& RelativePath, const QByteArray& Contents)
{
    const QString path = fFolder.filePath(RelativePath);
    // mkpath creates the intermediate folders, e.g. "a/b" for "a/b/c.exe".
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Contents);
}

TCannedServer::TCannedServer(QByteArray Reply)
    : fReply(std::move(Reply))
{
    // Port 0 lets the system choose; BaseURL reads the chosen port back through serverPort.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // Parenting keeps each socket alive until the server is destroyed, whatever the peer
            // does.
            socket->setParent(this);
            // Counted even when there is no reply, so a test can see that a silent server was
            // reached.
            ++fConnections;
            if (fReply.isEmpty())
                continue;
            // The first chunk of the request triggers the whole reply and the close; the request
            // is not assembled first.
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write(fReply);
                socket->disconnectFromHost();
            });
        }
    });
}

QString TCannedServer::BaseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

TRoutedServer::TRoutedServer(qint64 Limit)
    : fLimit(Limit)
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            socket->setParent(this);
            // Each connection gets its own buffer, which lives as long as the lambda that captures
            // it.
            auto request = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                if (request->contains("\r\n\r\n"))
                    return; // one request per connection
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                ++fRequests;
                // "GET /a/b HTTP/1.1" splits on spaces into ["GET", "/a/b", "HTTP/1.1"], and
                // element 1 is "/a/b"; a line with no space gives an empty path.
                const QByteArray path = request->left(request->indexOf("\r\n")).split(' ').value(1);
                if (OnRequest)
                    OnRequest(path);
                Answer(socket, path);
            });
        }
    });
}

QString TRoutedServer::BaseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void TRoutedServer::Serve(const QByteArray& Path, const QByteArray& Body)
{
    // Content-Length is Body's size, e.g. 3 for "abc".
    ServeRaw(Path,
        "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body);
}

void TRoutedServer::ServeRaw(const QByteArray& Path, const QByteArray& Reply)
{
    // A later setup for the same path replaces the earlier one.
    fRoutes[Path] = {TMode::Raw, Reply};
}

void TRoutedServer::Stream(const QByteArray& Path)
{
    fRoutes[Path] = {TMode::Endless, {}};
}

void TRoutedServer::Stall(const QByteArray& Path)
{
    fRoutes[Path] = {TMode::Silent, {}};
}

void TRoutedServer::Trickle(const QByteArray& Path, int IntervalMs)
{
    fRoutes[Path] = {TMode::Trickle, {}, IntervalMs};
}

void TRoutedServer::Answer(QTcpSocket* Socket, const QByteArray& Path)
{
    const auto route = fRoutes.find(Path);
    if (route == fRoutes.end()) {
        Socket->write("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        Socket->disconnectFromHost();
        return;
    }
    switch (route->second.Mode) {
    case TMode::Raw:
        Socket->write(route->second.Reply);
        Socket->disconnectFromHost();
        break;
    case TMode::Endless:
        Socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
        StreamTo(Socket);
        break;
    case TMode::Silent:
        // Nothing is written, and the socket stays open until the peer closes it or the server is
        // destroyed.
        break;
    case TMode::Trickle:
        Socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\n");
        TrickleTo(Socket, route->second.IntervalMs);
        break;
    }
}

void TRoutedServer::TrickleTo(QTcpSocket* Socket, int IntervalMs)
{
    // Parenting the timer to the socket ends it together with the socket.
    auto* timer = new QTimer(Socket);
    timer->setInterval(IntervalMs);
    connect(timer, &QTimer::timeout, Socket, [this, Socket, timer] {
        // fTrickled is a single total shared by every trickled connection, so fLimit caps all of
        // them together.
        if (Socket->state() != QAbstractSocket::ConnectedState || fTrickled >= fLimit) {
            timer->stop();
            Socket->disconnectFromHost();
            return;
        }
        Socket->write("<");
        ++fTrickled;
    });
    timer->start();
}

void TRoutedServer::StreamTo(QTcpSocket* Socket)
{
    // 64 KiB every 2 ms at most, and never more than 1 MiB waiting in the socket.
    const QByteArray chunk(64 * 1024, 'z');
    auto* timer = new QTimer(Socket);
    timer->setInterval(2);
    connect(timer, &QTimer::timeout, Socket, [this, Socket, timer, chunk] {
        // fStreamed counts bytes queued, not bytes received, and may pass fLimit by less than one
        // chunk: with a limit of 100000, two chunks reach 131072 and the next tick stops.
        if (Socket->state() != QAbstractSocket::ConnectedState || fStreamed >= fLimit) {
            timer->stop();
            Socket->disconnectFromHost();
            return;
        }
        // With 1 MiB or more still waiting, this tick writes nothing and the next one checks
        // again.
        if (Socket->bytesToWrite() < (1 << 20)) {
            Socket->write(chunk);
            fStreamed += chunk.size();
        }
    });
    timer->start();
}

TRoutedServerThread::TRoutedServerThread(std::function<void(TRoutedServer&)> Setup, qint64 Limit)
    : fSetup(std::move(Setup))
    , fLimit(Limit)
{
    // Blocks until run() has created the server and set fBaseURL, so BaseURL is ready once the
    // constructor returns.
    start();
    fReady.acquire();
}

TRoutedServerThread::~TRoutedServerThread()
{
    // quit ends exec(), and the server and the counting timer are destroyed as run() returns, on
    // the server's own thread.
    quit();
    wait();
}

void TRoutedServerThread::run()
{
    // Created inside run(), so the server, its sockets and its timers belong to this thread.
    TRoutedServer server(fLimit);
    fSetup(server);
    fBaseURL = server.BaseURL();
    // The count is copied out as it grows, so that it can be read while this thread serves.
    QTimer count;
    // The by-reference capture is valid because count, declared after server, is destroyed before
    // it.
    QObject::connect(&count, &QTimer::timeout, [&] { fStreamed = server.StreamedBytes(); });
    count.start(1);
    fReady.release();
    exec();
}
