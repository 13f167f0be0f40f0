#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <map>

// A loopback server that plays broken HTTP framing a Qt server cannot send: each path gets its
// canned bytes, after which the connection is closed normally or reset (a TCP RST), or, for a
// compressed body, kept open. It is a small python3 program bound to 127.0.0.1 port 0.
class TRawHttpServer
{
public:
    enum class TEnd {
        Close,
        Reset,
        KeepOpen,
    };

    // Routes are fixed before the server starts.
    explicit TRawHttpServer(const std::map<QByteArray, std::pair<QByteArray, TEnd>>& Routes);
    ~TRawHttpServer();

    bool Valid() const { return fPort != 0; }
    QString BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(fPort); }

private:
    QTemporaryDir fFolder;
    QProcess fProcess;
    quint16 fPort = 0;
};
