#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

// A real web server with a genuine directory listing: python3's http.server on 127.0.0.1, serving a
// temporary folder. Valid() is false when python3 is missing or the server did not come up.
class TListingServer
{
public:
    TListingServer();
    ~TListingServer();

    bool Valid() const { return fRunning; }
    QString BaseURL() const;
    // Writes a file below the served folder (folders created), e.g. "quiloviewer/win/64/a.exe".
    void AddFile(const QString& RelativePath, const QByteArray& Contents = "x");
    QString Root() const { return fFolder.path(); }

private:
    QTemporaryDir fFolder;
    QProcess fProcess;
    quint16 fPort = 0;
    bool fRunning = false;
};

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

// The port of a free TCP port on 127.0.0.1 at the time of the call.
quint16 FreePort();
