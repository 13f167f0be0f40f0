#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QObject;

// Every failed transfer: no connection, a time-out, an HTTP error status, a redirect to another host,
// a body whose end was not announced or not reached, or broken chunk framing.
class EHttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The transfer was stopped on purpose: by the caller's cancel check or by Abort().
class EHttpCancelled : public EHttpError
{
public:
    using EHttpError::EHttpError;
};

// A small blocking HTTP client. Each GET runs a local event loop until the transfer ends, so it
// works on a worker thread as well as on the GUI thread (where the window keeps repainting and
// reacting while a transfer runs). Create and use it on one thread; only Abort() may be called
// from another.
class THttpClient
{
public:
    // Received and total bytes so far; Total is -1 while the size is unknown.
    using TProgress = std::function<void(qint64 Received, qint64 Total)>;
    using TCancelCheck = std::function<bool()>;

    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Every body is read up to MaxBytes: a longer one (announced or sent) aborts the transfer with
    // EHttpError, so a hostile or broken server cannot fill the memory or the disk. Data waiting to
    // be taken is held in a buffer of readBufferBytes, so a server that sends faster than the
    // caller takes the data is slowed down instead of filling the memory.
    static constexpr qint64 readBufferBytes = qint64(1) << 20;

    // The body decoded with the charset the server names, UTF-8 when it names none.
    QString Get(const QString& Url, qint64 MaxBytes);
    // Cancelled, when given, is polled while the transfer runs.
    QByteArray GetBytes(const QString& Url, qint64 MaxBytes, const TCancelCheck& Cancelled = {});
    // Writes the body into File as it arrives.
    void GetToFile(const QString& Url, QIODevice& File, qint64 MaxBytes, const TProgress& OnProgress = {},
        const TCancelCheck& Cancelled = {});

    // Ends the running transfer (it raises EHttpCancelled) and makes every later one fail at once.
    // Safe to call from any thread while the client exists.
    void Abort();

    // Every transfer ends with EHttpError once Deadline has passed, however steadily data arrives;
    // the default is no deadline.
    void SetDeadline(QDeadlineTimer Deadline) { fDeadline = Deadline; }

    // Longest wait for the next byte, in milliseconds; a stalled server ends the transfer.
    int Timeout() const { return fTimeout; }
    void SetTimeout(int Ms) { fTimeout = Ms; }
    static int DefaultTimeout();
    static void SetDefaultTimeout(int Ms);

private:
    using TSink = std::function<void(const QByteArray& Chunk)>;
    struct TResponse
    {
        QByteArray Body; // empty when a sink took the data
        QByteArray ContentType;
    };
    TResponse Perform(const QString& Url, qint64 MaxBytes, const TSink& Sink, const TProgress& OnProgress,
        const TCancelCheck& Cancelled);

    std::unique_ptr<QNetworkAccessManager> fManager;
    // Lives on the client's thread; Abort() posts the abort of the running reply to it.
    std::unique_ptr<QObject> fContext;
    std::mutex fContextMutex;
    QNetworkReply* fReply = nullptr;
    std::atomic<bool> fAborted {false};
    int fTimeout;
    QDeadlineTimer fDeadline {QDeadlineTimer::Forever};
};
