#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>

namespace {

std::atomic<int> defaultTimeout {30000};

// How often a caller's cancel check is polled while no data arrives.
constexpr int cancelPollMs = 50;

enum class TEnding {
    Finished,
    TimedOut,
    DeadlinePassed,
    Cancelled,
    SinkFailed,
    TooLarge,
};

QString CharsetOf(const QByteArray& ContentType)
{
    for (const QByteArray& part : ContentType.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith("charset="))
            return QString::fromLatin1(item.mid(8)).remove('"').trimmed();
    }
    return {};
}

QString Decode(const QByteArray& Body, const QByteArray& ContentType)
{
    const QByteArray charset = CharsetOf(ContentType).toLatin1();
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(Body);
}

QNetworkRequest MakeRequest(const QString& Url)
{
    QNetworkRequest request {QUrl(Url)};
    // A redirect is followed only within the same scheme, host and port: the update files must
    // come from the server that was configured.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("QuiloViewer"));
    return request;
}

} // namespace

THttpClient::THttpClient()
    : fManager(std::make_unique<QNetworkAccessManager>())
    , fContext(std::make_unique<QObject>())
    , fTimeout(defaultTimeout)
{ }

THttpClient::~THttpClient()
{
    std::lock_guard lock(fContextMutex);
    fContext.reset();
}

int THttpClient::DefaultTimeout()
{
    return defaultTimeout;
}

void THttpClient::SetDefaultTimeout(int Ms)
{
    defaultTimeout = Ms;
}

void THttpClient::Abort()
{
    std::lock_guard lock(fContextMutex);
    fAborted = true;
    if (fContext)
        QMetaObject::invokeMethod(
            fContext.get(),
            [this] {
                if (fReply)
                    fReply->abort();
            },
            Qt::QueuedConnection);
}

QString THttpClient::Get(const QString& Url, qint64 MaxBytes)
{
    const TResponse response = Perform(Url, MaxBytes, {}, {}, {});
    return Decode(response.Body, response.ContentType);
}

QByteArray THttpClient::GetBytes(const QString& Url, qint64 MaxBytes, const TCancelCheck& Cancelled)
{
    return Perform(Url, MaxBytes, {}, {}, Cancelled).Body;
}

void THttpClient::GetToFile(const QString& Url, QIODevice& File, qint64 MaxBytes, const TProgress& OnProgress,
    const TCancelCheck& Cancelled)
{
    const auto write = [&File](const QByteArray& Chunk) {
        if (File.write(Chunk) != Chunk.size())
            throw EHttpError(File.errorString().toStdString());
    };
    Perform(Url, MaxBytes, write, OnProgress, Cancelled);
}

THttpClient::TResponse THttpClient::Perform(const QString& Url, qint64 MaxBytes, const TSink& Sink,
    const TProgress& OnProgress, const TCancelCheck& Cancelled)
{
    if (fAborted)
        throw EHttpCancelled("Transfer aborted");

    if (fDeadline.hasExpired())
        throw EHttpError(QStringLiteral("Time limit passed before %1").arg(Url).toStdString());

    std::unique_ptr<QNetworkReply> reply(fManager->get(MakeRequest(Url)));
    reply->setReadBufferSize(readBufferBytes);
    fReply = reply.get();
    // Abort() may have come between the check above and the assignment; its posted call then found
    // no reply to stop.
    if (fAborted)
        reply->abort();

    QEventLoop loop;
    TEnding ending = TEnding::Finished;
    QString sinkError;
    const auto finish = [&](TEnding Why) {
        ending = Why;
        reply->abort();
    };

    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(fTimeout);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { finish(TEnding::TimedOut); });

    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { finish(TEnding::DeadlinePassed); });

    QTimer poll;
    poll.setInterval(cancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Cancelled())
            finish(TEnding::Cancelled);
    });

    TResponse response;
    qint64 received = 0;
    const auto takeChunk = [&](const QByteArray& Chunk) {
        received += Chunk.size();
        if (received > MaxBytes) {
            finish(TEnding::TooLarge);
            return;
        }
        if (!Sink) {
            response.Body += Chunk;
            return;
        }
        // An exception must not travel through the event loop: remember it and stop the transfer.
        try {
            Sink(Chunk);
        } catch (const std::exception& e) {
            sinkError = QString::fromStdString(e.what());
            finish(TEnding::SinkFailed);
        }
    };
    // Never more than one byte past the cap is taken from the reply, so a body of any length costs
    // at most the cap.
    const auto take = [&] {
        while (reply->isOpen() && ending == TEnding::Finished && reply->bytesAvailable() > 0)
            takeChunk(reply->read(std::min(reply->bytesAvailable(), MaxBytes - received + 1)));
    };

    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(
        reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 Received, qint64 Total) {
            stall.start();
            if (OnProgress && ending == TEnding::Finished)
                OnProgress(Received, Total);
        });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        stall.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxBytes)
            finish(TEnding::TooLarge);
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    if (!reply->isFinished()) {
        stall.start();
        if (!fDeadline.isForever())
            deadline.start(static_cast<int>(std::clamp<qint64>(fDeadline.remainingTime(), 0, INT_MAX)));
        if (Cancelled)
            poll.start();
        loop.exec();
    }
    take();
    fReply = nullptr;

    if (fAborted)
        throw EHttpCancelled("Transfer aborted");
    switch (ending) {
    case TEnding::Cancelled:
        throw EHttpCancelled("Download cancelled");
    case TEnding::TimedOut:
        throw EHttpError(QStringLiteral("Connection timed out: %1").arg(Url).toStdString());
    case TEnding::DeadlinePassed:
        throw EHttpError(QStringLiteral("Time limit passed while reading %1").arg(Url).toStdString());
    case TEnding::SinkFailed:
        throw EHttpError(sinkError.toStdString());
    case TEnding::TooLarge:
        throw EHttpError(
            QStringLiteral("Response larger than %1 bytes: %2").arg(MaxBytes).arg(Url).toStdString());
    case TEnding::Finished:
        break;
    }
    if (reply->error() != QNetworkReply::NoError)
        throw EHttpError(reply->errorString().toStdString());
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        throw EHttpError(QStringLiteral("HTTP status %1 for %2").arg(status).arg(Url).toStdString());
    // A connection closed before the announced length arrived is a broken transfer, not a short
    // body. (A compressed body is announced by its compressed length, so it cannot be compared.)
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity") && received != length.toLongLong())
        throw EHttpError(QStringLiteral("Transfer ended early: %1 of %2 bytes from %3")
                             .arg(received)
                             .arg(length.toLongLong())
                             .arg(Url)
                             .toStdString());
    response.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return response;
}
