#include "platform/HttpClient.h"
#include "tests/LocalServers.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"
#include "tests/update/RawHttpServer.h"
#include "update/ForegroundCheck.h"
#include "update/UpdateState.h"

#include <QProcess>
#include <QTextStream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

using TEnd = TRawHttpServer::TEnd;

const QByteArray body = "<a href=\"QuiloViewer_Setup.1.1.exe\">x</a>";
const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
const QByteArray whole = "29\r\n" + body + "\r\n";

QByteArray Gzip(qint64 Size)
{
    QProcess python;
    python.start("python3",
        {"-c",
            QStringLiteral("import gzip,sys; sys.stdout.buffer.write(gzip.compress(bytes(%1)))").arg(Size)});
    python.waitForFinished(20000);
    return python.readAllStandardOutput();
}

// A reply that a reset or a close cuts, or whose framing is broken, is a failed transfer however
// much of it arrived; only a body whose announced end was reached counts as whole. A chunked body
// cut by a reset after whole chunks is not among the cases: Qt ends it with an error or as
// complete depending on which of the socket's events it takes first, and the chunk framing is not
// visible through its reply (what the update check downloads is checked by its signature).
TEST(HttpFraming, OnlyABodyThatReachesItsAnnouncedEndIsWhole)
{
    struct Case
    {
        const char* Name;
        QByteArray Reply;
        TEnd End;
        bool Whole;
    };
    const std::vector<Case> cases = {
        {"length, then a close", "HTTP/1.0 200 OK\r\nContent-Length: 41\r\n\r\n" + body, TEnd::Close, true},
        {"length, then a reset", "HTTP/1.0 200 OK\r\nContent-Length: 41\r\n\r\n" + body, TEnd::Reset, true},
        {"chunks to the last one", chunked + whole + "0\r\n\r\n", TEnd::Close, true},
        {"no length, then a reset", "HTTP/1.0 200 OK\r\n\r\n" + body, TEnd::Reset, false},
        {"no length, then a close", "HTTP/1.0 200 OK\r\n\r\n" + body, TEnd::Close, false},
        {"length not reached", "HTTP/1.0 200 OK\r\nContent-Length: 500\r\n\r\n" + body, TEnd::Close, false},
        {"two lengths", "HTTP/1.0 200 OK\r\nContent-Length: 41\r\nContent-Length: 5\r\n\r\n" + body,
            TEnd::Close, false},
        {"length not a number", "HTTP/1.0 200 OK\r\nContent-Length: 4x1\r\n\r\n" + body, TEnd::Close, false},
        {"chunk size FFFF...", chunked + "FFFFFFFFFFFFFFFFFFFFFFFF\r\n" + body, TEnd::Close, false},
        {"chunk size not hex", chunked + "zz\r\n" + body, TEnd::Close, false},
        {"chunk size negative", chunked + "-5\r\n" + body, TEnd::Close, false},
        {"chunks closed before the last", chunked + whole, TEnd::Close, false},
    };
    std::map<QByteArray, std::pair<QByteArray, TEnd>> routes;
    for (size_t i = 0; i < cases.size(); ++i)
        routes["/" + QByteArray::number(qulonglong(i))] = {cases[i].Reply, cases[i].End};
    TRawHttpServer server(routes);
    if (!TListingServer::PythonFound())
        GTEST_SKIP() << "python3 is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(server.Valid()) << "the raw server did not start";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        THttpClient http;
        http.SetTimeout(5000);
        const QString url = server.BaseURL() + '/' + QString::number(i);
        if (cases[i].Whole)
            EXPECT_EQ(http.GetBytes(url, 1 << 20), body);
        else
            EXPECT_THROW(http.GetBytes(url, 1 << 20), EHttpError);
    }
}

// A compressed body that unpacks past the cap ends the transfer at once, not when the connection
// has been quiet for the stall time.
TEST(HttpFraming, ACapThatFiresAbortsAtOnce)
{
    const QByteArray bomb = Gzip(qint64(24) << 20);
    ASSERT_FALSE(bomb.isEmpty());
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n";
    TRawHttpServer server({
        {"/length",
            {head + "Content-Length: " + QByteArray::number(bomb.size()) + "\r\n\r\n" + bomb,
                TEnd::KeepOpen}},
        {"/chunked",
            {head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(bomb.size(), 16) + "\r\n" + bomb
                    + "\r\n",
                TEnd::KeepOpen}},
    });
    if (!TListingServer::PythonFound())
        GTEST_SKIP() << "python3 is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(server.Valid()) << "the raw server did not start";
    for (const char* path : {"/length", "/chunked"}) {
        SCOPED_TRACE(path);
        THttpClient http;
        http.SetTimeout(30000);
        // The server keeps the connection open, so a cap that did not end the transfer at once
        // would end it with the stall time-out instead.
        try {
            http.Get(server.BaseURL() + path, 4 << 20);
            ADD_FAILURE() << "the bomb was read";
        } catch (const EHttpError& Error) {
            EXPECT_THAT(Error.what(),
                testing::Not(
                    testing::AnyOf(testing::HasSubstr("timed out"), testing::HasSubstr("Time limit"))));
        }
    }
}

// The foreground check says that it could not check, with exit code 1, when the listing comes cut or
// garbled: never "No new updates" or an offer made from half a listing. Cut notes are notes that
// could not be fetched.
TEST(HttpFraming, ABrokenListingIsAFailedCheck)
{
    const QByteArray folder = "/quiloviewer/win/64/";
    const QByteArray listing
        = "<a href=\"QuiloViewer_Setup.1.1.exe\">x</a> <a href=\"QuiloViewer_Notes.txt\">n</a>";
    const QByteArray sized
        = "HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(listing.size()) + "\r\n\r\n";
    struct Case
    {
        const char* Name;
        std::map<QByteArray, std::pair<QByteArray, TEnd>> Routes;
        int Code;
        QString Out;
    };
    const std::vector<Case> cases = {
        {"listing without a length, reset", {{folder, {"HTTP/1.0 200 OK\r\n\r\n" + listing, TEnd::Reset}}}, 1,
            ""},
        {"listing with a chunk size of FFFF...",
            {{folder, {chunked + "FFFFFFFFFFFFFFFFFFFFFFFFFFFF\r\n" + listing, TEnd::Close}}}, 1, ""},
        {"notes without a length, reset",
            {{folder, {sized + listing, TEnd::Close}},
                {folder + "QuiloViewer_Notes.txt", {"HTTP/1.0 200 OK\r\n\r\nHalf the no", TEnd::Reset}}},
            0, "New version QuiloViewer_Setup.1.1.exe is available\nNo Release Notes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRawHttpServer server(c.Routes);
        if (!TListingServer::PythonFound())
            GTEST_SKIP() << "python3 is not installed (scripts/setup.sh installs it)";
        ASSERT_TRUE(server.Valid()) << "the raw server did not start";
        UpdateModule() = TUpdateState {};
        UpdateModule().CurrentVersion = "1.0.0";
        const TEnvironmentScope url("QUILOVIEWER_UPDATE_URL", server.BaseURL().toUtf8());
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        EXPECT_EQ(RunForegroundUpdateCheck(outStream, errStream), c.Code);
        EXPECT_EQ(out, c.Out);
        if (c.Code != 0) {
            EXPECT_TRUE(err.startsWith("Could not check for updates: ")) << err.toStdString();
        }
    }
}

} // namespace
