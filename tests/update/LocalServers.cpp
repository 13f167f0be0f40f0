#include "tests/update/LocalServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

// Listening on port 0 lets the system pick the port; the probe closes when it goes out of scope,
// so another process could take the port before the caller uses it.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TListingServer::TListingServer()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty() || !fFolder.isValid())
        return;
    fPort = FreePort();
    fProcess.setStandardOutputFile(QProcess::nullDevice());
    fProcess.setStandardErrorFile(QProcess::nullDevice());
    fProcess.setWorkingDirectory(fFolder.path());
    fProcess.start(python,
        {"-m", "http.server", QString::number(fPort), "--bind", "127.0.0.1", "--directory", fFolder.path()});
    if (!fProcess.waitForStarted(5000))
        return;
    // Polls with connection attempts until the server accepts one, for at most 15 seconds and only
    // while the process still runs; otherwise fRunning stays false.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && fProcess.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fPort);
        if (socket.waitForConnected(200)) {
            fRunning = true;
            return;
        }
        QThread::msleep(50);
    }
}

TListingServer::~TListingServer()
{
    if (fProcess.state() != QProcess::NotRunning) {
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
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(Contents);
}

TCannedServer::TCannedServer(QByteArray Reply)
    : fReply(std::move(Reply))
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            // Parenting each socket to the server deletes it along with the server; with an empty
            // reply the socket stays open and silent.
            socket->setParent(this);
            ++fConnections;
            if (fReply.isEmpty())
                continue;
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
