#include "platform/HttpClient.h"
#include "tests/LocalServers.h"
#include "tests/update/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

constexpr qint64 cap = 1 << 20;

class HttpClientTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<TListingServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override { REQUIRE_LISTING_SERVER(*server); }
    static std::unique_ptr<TListingServer> server;
};

std::unique_ptr<TListingServer> HttpClientTest::server;

TEST_F(HttpClientTest, GetsTextBytesAndFiles)
{
    server->AddFile("notes.txt", "Fixed the \xc3\xa4 bug\n");
    server->AddFile("big.bin", QByteArray(300000, 'b'));
    THttpClient http;
    EXPECT_EQ(http.Get(server->BaseURL() + "/notes.txt", cap), QString::fromUtf8("Fixed the \xc3\xa4 bug\n"));
    EXPECT_EQ(http.GetBytes(server->BaseURL() + "/notes.txt", cap).size(), 17);

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    qint64 lastReceived = 0;
    qint64 lastTotal = 0;
    http.GetToFile(server->BaseURL() + "/big.bin", file, cap, [&](qint64 Received, qint64 Total) {
        lastReceived = Received;
        lastTotal = Total;
    });
    EXPECT_EQ(file.data(), QByteArray(300000, 'b'));
    EXPECT_EQ(lastReceived, 300000);
    EXPECT_EQ(lastTotal, 300000);
}

TEST_F(HttpClientTest, RaisesOnFailures)
{
    // The redirect target answers fine: only refusing to follow it makes the request fail.
    const TCannedServer target("HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\nfollowed");
    const TCannedServer elsewhere(
        QStringLiteral("HTTP/1.0 302 Found\r\nLocation: %1/x\r\nContent-Length: 0\r\n\r\n")
            .arg(target.BaseURL())
            .toLatin1());
    const TCannedServer serverError("HTTP/1.0 500 Oops\r\nContent-Length: 2\r\n\r\nno");
    const TCannedServer cutShort("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly part of it");
    const QString urls[] = {
        server->BaseURL() + "/missing.txt",
        QStringLiteral("http://127.0.0.1:%1/").arg(FreePort()),
        elsewhere.BaseURL() + "/listing/",
        serverError.BaseURL() + "/",
        cutShort.BaseURL() + "/",
    };
    for (const QString& url : urls) {
        THttpClient http;
        EXPECT_THROW(http.Get(url, cap), EHttpError) << url.toStdString();
    }
}

TEST_F(HttpClientTest, FollowsRedirectsOnTheSameServer)
{
    server->AddFile("folder/inside.txt", "inside");
    THttpClient http;
    // http.server redirects a folder without its trailing slash to the folder with it.
    EXPECT_TRUE(http.Get(server->BaseURL() + "/folder", cap).contains("inside.txt"));
}

TEST_F(HttpClientTest, StalledServerTimesOut)
{
    const TCannedServer silent;
    THttpClient http;
    http.SetTimeout(300);
    EXPECT_THROW(http.Get(silent.BaseURL() + "/", cap), EHttpError);
}

TEST_F(HttpClientTest, CancelCheckStopsTheTransferButNotTheClient)
{
    const TCannedServer silent;
    THttpClient http;
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    int polls = 0;
    EXPECT_THROW(
        http.GetToFile(silent.BaseURL() + "/", file, cap, {}, [&] { return ++polls > 3; }), EHttpCancelled);
    EXPECT_TRUE(file.data().isEmpty());
    // A cancel check does not poison the client.
    server->AddFile("after.txt", "ok");
    EXPECT_EQ(http.Get(server->BaseURL() + "/after.txt", cap), "ok");
}

TEST_F(HttpClientTest, AbortFromAnotherThreadEndsTransferAndLaterOnes)
{
    const TCannedServer silent;
    THttpClient http;
    std::thread stopper([&http] {
        QThread::msleep(200);
        http.Abort();
    });
    EXPECT_THROW(http.Get(silent.BaseURL() + "/", cap), EHttpCancelled);
    stopper.join();
    EXPECT_THROW(http.Get(server->BaseURL() + "/", cap), EHttpCancelled);
}

TEST_F(HttpClientTest, WorksOnAWorkerThread)
{
    server->AddFile("worker.txt", "from a worker");
    QString body;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        THttpClient http;
        body = http.Get(server->BaseURL() + "/worker.txt", cap);
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(20000));
    EXPECT_EQ(body, "from a worker");
}

// A body of exactly the cap arrives whole through every operation; one byte more, a longer announced
// length or a body without end is refused, and the client stops reading soon after the cap.
TEST(HttpClientCaps, BodiesPastTheCapAreRefused)
{
    TRoutedServer server;
    const QByteArray body(3000, 'b');
    server.Serve("/body", body);
    server.ServeRaw("/announced", "HTTP/1.0 200 OK\r\nContent-Length: 100000000\r\n\r\n" + body);
    server.Stream("/endless");
    enum class Op {
        Text,
        Bytes,
        File,
    };
    struct Case
    {
        const char* Path;
        qint64 Cap;
        bool Fits;
    };
    const std::vector<Case> cases = {
        {"/body", 3000, true},
        {"/body", 2999, false},
        {"/announced", 1 << 20, false},
        {"/endless", 1 << 20, false},
    };
    for (const Case& c : cases) {
        for (const Op op : {Op::Text, Op::Bytes, Op::File}) {
            SCOPED_TRACE(testing::Message() << c.Path << " cap " << c.Cap << " op " << static_cast<int>(op));
            THttpClient http;
            QBuffer file;
            file.open(QIODevice::WriteOnly);
            const QString url = server.BaseURL() + c.Path;
            QByteArray received;
            try {
                if (op == Op::Text)
                    received = http.Get(url, c.Cap).toUtf8();
                else if (op == Op::Bytes)
                    received = http.GetBytes(url, c.Cap);
                else
                    http.GetToFile(url, file, c.Cap);
                EXPECT_TRUE(c.Fits);
            } catch (const EHttpError& e) {
                EXPECT_FALSE(c.Fits);
                EXPECT_TRUE(QByteArray(e.what()).contains("larger than")) << e.what();
            }
            // A refused body may have been written in part; the caller removes it.
            if (op == Op::File) {
                EXPECT_LE(file.data().size(), c.Cap);
            } else {
                EXPECT_EQ(received, c.Fits ? body : QByteArray());
            }
            if (op == Op::File && c.Fits) {
                EXPECT_EQ(file.data(), body);
            }
        }
    }
    // Each of the three endless reads stopped long before the server would have cut it off.
    EXPECT_LT(server.StreamedBytes(), qint64(48) << 20);
}

// A file that takes a millisecond for every 8 KiB written: slower than the server sends.
class TSlowFile : public QIODevice
{
public:
    explicit TSlowFile(std::function<void(qint64 Written)> OnWrite)
        : fOnWrite(std::move(OnWrite))
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 Size) override
    {
        QThread::usleep(static_cast<unsigned long>(Size / 8));
        fWritten += Size;
        fOnWrite(fWritten);
        return Size;
    }

private:
    std::function<void(qint64)> fOnWrite;
    qint64 fWritten = 0;
};

// The most a kernel lets one loopback connection hold in its socket buffers, both ends together:
// the receive side autotunes up to the last field of tcp_rmem, which some machines set to 32 MiB.
qint64 KernelSocketBuffers()
{
    const auto maxOf = [](const char* Path, qint64 Fallback) {
        QFile file(QString::fromLatin1(Path));
        if (!file.open(QIODevice::ReadOnly))
            return Fallback;
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        bool ok = false;
        const qint64 value = fields.value(2).toLongLong(&ok);
        return ok ? value : Fallback;
    };
    return maxOf("/proc/sys/net/ipv4/tcp_rmem", qint64(6) << 20)
        + maxOf("/proc/sys/net/ipv4/tcp_wmem", qint64(4) << 20);
}

// When the server sends faster than the file is written, the client holds no more than its read
// buffer: the server gets only as far ahead as the sockets' own buffers let it, instead of the
// whole difference piling up in memory.
TEST(HttpClientCaps, ASlowWriterSlowsTheServerDown)
{
    const qint64 allowed = KernelSocketBuffers() + (qint64(8) << 20);
    // Without the read buffer the client takes in the whole cap at the server's pace, so the lead
    // passes what the sockets can hold by about the cap's excess over it.
    const qint64 cap = allowed + (qint64(16) << 20);
    const TRoutedServerThread server([](TRoutedServer& s) { s.Stream("/installer"); }, 2 * allowed + cap);
    qint64 lead = 0;
    TSlowFile file([&](qint64 Written) { lead = std::max(lead, server.StreamedBytes() - Written); });
    THttpClient http;
    EXPECT_THROW(http.GetToFile(server.BaseURL() + "/installer", file, cap), EHttpError);
    EXPECT_LT(lead, allowed);
}

} // namespace
