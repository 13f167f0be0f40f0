#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// python3's http.server on 127.0.0.1 serving a temporary folder with its directory listings. The
// server picks a free port itself and announces it once it listens, so there is no race for the
// port. Valid() is false when python3 is missing or the server did not come up.
class TFolderServer
{
public:
    TFolderServer()
    {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty() || !fFolder.isValid())
            return;
        fProcess.setStandardErrorFile(QProcess::nullDevice());
        fProcess.start(
            python, {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", fFolder.path()});
        const QRegularExpression announcement(QStringLiteral("port (\\d+)"));
        QByteArray said;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && fProcess.state() != QProcess::NotRunning) {
            fProcess.waitForReadyRead(200);
            said += fProcess.readAllStandardOutput();
            const QRegularExpressionMatch match = announcement.match(QString::fromUtf8(said));
            if (match.hasMatch()) {
                fPort = match.captured(1).toUShort();
                return;
            }
        }
    }

    ~TFolderServer() { Stop(); }

    TFolderServer(const TFolderServer&) = delete;
    TFolderServer& operator=(const TFolderServer&) = delete;

    bool Valid() const { return fPort != 0 && fProcess.state() == QProcess::Running; }
    QString BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(fPort); }

    // Ends the server; its port is closed afterwards.
    void Stop()
    {
        if (fProcess.state() != QProcess::NotRunning) {
            fProcess.kill();
            fProcess.waitForFinished(5000);
        }
    }

    // Writes a file below the served folder, creating its folders.
    void AddFile(const QString& RelativePath, const QByteArray& Contents)
    {
        const QString path = fFolder.filePath(RelativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(Contents);
    }

private:
    QTemporaryDir fFolder;
    QProcess fProcess;
    quint16 fPort = 0;
};
