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

[[noreturn]] void FailFraming(const QString& Url, const QString& Why)
{
    throw EHttpError(QStringLiteral("Broken transfer from %1: %2").arg(Url, Why).toStdString());
}

// A body counts as whole only when its end was announced and reached. Qt takes a body without a
// length as ended by any close of the connection, a reset too, and a chunk size it cannot read
// as the last chunk, so both would pass a cut or garbled reply off as complete. A chunked body
// that a reset cuts between chunks cannot be told apart here: Qt may end it as complete when it
// sees the connection gone before the reset's error, and its reply hides the chunk framing.
void CheckFraming(QNetworkReply& Reply, qint64 Received, const QString& Url)
{
    const bool chunked = Reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
    const QByteArray lengthText = Reply.rawHeader("Content-Length").trimmed();
    if (chunked) {
        // An empty body is sent with "Content-Length: 0"; a chunked one without data is a chunk
        // size that could not be read.
        if (Received == 0)
            FailFraming(Url, QStringLiteral("a chunk size that cannot be read"));
        return;
    }
    if (lengthText.isEmpty())
        FailFraming(Url, QStringLiteral("the reply does not say where it ends"));
    bool ok = false;
    const qint64 length = lengthText.toLongLong(&ok);
    if (!ok || length < 0
        || !std::all_of(lengthText.begin(), lengthText.end(), [](char c) { return c >= '0' && c <= '9'; }))
        FailFraming(Url, QStringLiteral("an unreadable length \"%1\"").arg(QString::fromLatin1(lengthText)));
    // A compressed body is announced by its compressed length, so only a plain one is compared.
    const QByteArray encoding = Reply.rawHeader("Content-Encoding").trimmed().toLower();
    if ((encoding.isEmpty() || encoding == "identity") && Received != length)
        throw EHttpError(QStringLiteral("Transfer ended early: %1 of %2 bytes from %3")
                             .arg(Received)
                             .arg(length)
                             .arg(Url)
                             .toStdString());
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
    // The loop is left at once: an abort does not always bring the reply's end, and waiting for it
    // would last until the stall timer.
    const auto finish = [&](TEnding Why) {
        ending = Why;
        reply->abort();
        loop.quit();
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
    // A reply whose compressed body fails to unpack reports its error but may never finish.
    QObject::connect(reply.get(), &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);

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
    CheckFraming(*reply, received, Url);
    response.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return response;
}
