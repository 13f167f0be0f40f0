/*
 * Checks ScanListing. It reads a folder listing from a local HTTP server, picks the newest setup
 * link that is newer than the running version, stores its URL and name in the update state and
 * then fetches that release's notes. Each table case serves its files from a folder of its own
 * through Prepare. Prepare also resets the shared state that UpdateModule returns and leaves a
 * stale SetupURL, which the scan must clear. The table compares the chosen setup, the notes URL
 * and text, and the exact message log. The other tests cover version rules, failing and endless
 * transfers, how many requests are made, and the time limit of a whole check.
 */
#include "update/ScanListing.h"
#include "platform/HttpClient.h"
#include "support/MessageLog.h"
#include "tests/LocalServers.h"
#include "tests/update/QtPrinters.h"
#include "update/UpdateState.h"

#include "BuildConfig.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using TFiles = std::vector<std::pair<QString, QByteArray>>;

// Builds a minimal HTML page with one link per target. Each target is used both as the href and as
// the link text, inserted as given, so odd names reach the scanner byte for byte. Cases that need
// a set order or odd names serve this page as index.html in place of the server's own listing.
QByteArray Links(const QStringList& Targets)
{
    QByteArray html = "<html><body><ul>\n";
    for (const QString& target : Targets)
        html += "<li><a href=\"" + target.toUtf8() + "\">" + target.toUtf8() + "</a></li>\n";
    return html + "</ul></body></html>\n";
}

// One row of the table test. An empty SetupName or NotesFile means the scan must leave SetupURL or
// NotesURL empty. Logged is the whole message log expected, in order.
struct ScanCase
{
    const char* Name;
    QString CurrentVersion;
    TFiles Files; // in the listing folder; an index.html replaces the generated listing
    QString SetupName; // empty: nothing offered
    QString NotesFile; // empty: no notes URL
    QString NotesText;
    QStringList Logged;
};

class ScanListingTest : public testing::Test
{
protected:
    // One listing server serves every test of the suite. Cases are kept apart by giving each one
    // its own folder, not a new server.
    static void SetUpTestSuite() { server = std::make_unique<TListingServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        REQUIRE_LISTING_SERVER(*server);
        InitializeMessageLog();
    }

    // Serves Files under a folder of their own and points the update module at it.
    static void Prepare(const QString& Folder, const QString& CurrentVersion, const TFiles& Files)
    {
        // Files go under Folder/quiloviewer/win/64/, which matches the ProductFolder and
        // PlatformFolder set below, so the scan finds them where it looks.
        for (const auto& [name, contents] : Files)
            server->AddFile(Folder + "/quiloviewer/win/64/" + name, contents);
        TUpdateState& state = UpdateModule();
        // Resetting to a default state drops anything a previous case found or set.
        state = TUpdateState {};
        state.BaseURL = server->BaseURL() + '/' + Folder;
        state.ProductFolder = "quiloviewer";
        state.PlatformFolder = "win/64";
        state.CurrentVersion = CurrentVersion;
        // A non-empty SetupURL lets every case that expects no offer prove that the scan clears it
        // rather than leaving an old value.
        state.SetupURL = "stale";
    }

    static std::unique_ptr<TListingServer> server;
};

std::unique_ptr<TListingServer> ScanListingTest::server;

TEST_F(ScanListingTest, FindsTheNewestSetupAndItsNotes)
{
    const QString notes = "QuiloViewer_Notes.txt";
    const QStringList formatError = {"ERROR: Version Format Error (FYI)"};
    // Names at the length limit.
    const QString name200 = "QuiloViewer_Setup.1.1.exe" + QString(175, 'x');
    // "QuiloViewer_Setup.1.1.exe" is 25 characters, so 175 padding characters make a 200-character
    // name and 176 make 201, one past the limit.
    const QString name201 = "QuiloViewer_Setup.1.1.exe" + QString(176, 'x');
    // Both names carry characters that change how a line is shown: U+2028 line separators here,
    // and a right-to-left override, U+202E, in the next name.
    const QString lineSeparators = QString("QuiloViewer_Setup.1.1.e") + QChar(0x2028)
        + "Click No to lose your data" + QChar(0x2028) + "xe";
    const QString reversed = QString("QuiloViewer_Setup.1.1.") + QChar(0x202E) + "fdp.exe";
    // Versions compare piece by piece over the pieces both have. 1.0 against 1.0.2 ties, so
    // nothing is offered. 1.1 against 1.1.5 also ties, so the link listed first stays the choice,
    // as the two cases with opposite order show. 1.10 beats 1.1 because 10 > 1 as numbers.
    const std::vector<ScanCase> cases = {
        {"same over common pieces", "1.0", {{"QuiloViewer_Setup.1.0.2.exe", "x"}}, "", "", "", {}},
        {"newer", "1.0", {{"QuiloViewer_Setup.1.1.exe", "x"}}, "QuiloViewer_Setup.1.1.exe", "", "", {}},
        {"blanks around current version", " 1.0\t", {{"QuiloViewer_Setup.1.1.exe", "x"}},
            "QuiloViewer_Setup.1.1.exe", "", "", {}},
        {"1.1 then 1.10", "1.0", {{"QuiloViewer_Setup.1.1.exe", "x"}, {"QuiloViewer_Setup.1.10.exe", "x"}},
            "QuiloViewer_Setup.1.10.exe", "", "", {}},
        {"1.10 then 1.1", "1.0",
            {{"index.html", Links({"QuiloViewer_Setup.1.10.exe", "QuiloViewer_Setup.1.1.exe"})}},
            "QuiloViewer_Setup.1.10.exe", "", "", {}},
        {"1.1.5 listed before 1.1 wins", "1.0",
            {{"QuiloViewer_Setup.1.1.exe", "x"}, {"QuiloViewer_Setup.1.1.5.exe", "x"}},
            "QuiloViewer_Setup.1.1.5.exe", "", "", {}},
        {"1.1 listed before 1.1.5 wins", "1.0",
            {{"index.html", Links({"QuiloViewer_Setup.1.1.exe", "QuiloViewer_Setup.1.1.5.exe"})}},
            "QuiloViewer_Setup.1.1.exe", "", "", {}},
        {"lower-case product name", "1.0", {{"quiloviewer_setup.1.1.exe", "x"}}, "quiloviewer_setup.1.1.exe",
            "", "", {}},
        {"underscore before the version", "1.5", {{"QuiloViewer_Setup_1.2.0.exe", "x"}},
            "QuiloViewer_Setup_1.2.0.exe", "", "", {}},
        {"notes found", "1.0", {{"QuiloViewer_Setup.1.1.exe", "x"}, {notes, "Faster charts"}},
            "QuiloViewer_Setup.1.1.exe", notes, "Faster charts", {}},
        {"notes missing", "1.0", {{"index.html", Links({"QuiloViewer_Setup.1.1.exe", notes})}},
            "QuiloViewer_Setup.1.1.exe", notes, "No Release Notes", {}},
        {"notes without a newer setup", "1.0", {{"QuiloViewer_Setup.1.0.exe", "x"}, {notes, "n"}}, "", "", "",
            {}},
        {"text file is never a setup", "1.0", {{"QuiloViewer_Setup.1.1.txt", "x"}}, "", "", "", {}},
        {"signature listed first is never a setup", "1.0",
            {{"index.html", Links({"QuiloViewer_Setup.1.1.exe.sig", "QuiloViewer_Setup.1.1.exe"})}},
            "QuiloViewer_Setup.1.1.exe", "", "", {}},
        {"other attributes are not the target", "1.0",
            {{"index.html", "<a class=\"big\" href=\"QuiloViewer_Setup.1.1.exe\">get</a>"}},
            "QuiloViewer_Setup.1.1.exe", "", "", {}},
        // An old signed release cannot borrow a version from the rest of its tag.
        {"numbers outside the target do not count", "1.0",
            {{"index.html", "<a class=v.9.9. href=\"QuiloViewer_Setup.0.9.exe\">x</a>"}}, "", "", "", {}},
        {"product name outside the target", "1.0",
            {{"index.html", "<a title=\"QuiloViewer_Setup.9.9\" href=\"Other.9.9.exe\">x</a>"}}, "", "", "",
            {}},
        {"single-quoted and bare targets", "1.0",
            {{"index.html",
                "<a href='QuiloViewer_Setup.1.1.exe'>a</a><A class=x HREF = "
                "QuiloViewer_Setup.1.2.exe>b</A>"}},
            "QuiloViewer_Setup.1.2.exe", "", "", {}},
        {"only links count", "1.0", {{"index.html", "<img src=\"QuiloViewer_Setup.2.0.exe\"><a>x</a>"}}, "",
            "", "", {}},
        {"name of 200 bytes", "1.0", {{"index.html", Links({name200})}}, name200, "", "", {}},
        {"name of 201 bytes", "1.0", {{"index.html", Links({name201})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: " + name201}},
        {"unsafe newer name does not hide a safe one", "1.0",
            {{"index.html", Links({"QuiloViewer_Setup.1.1.exe", "QuiloViewer_Setup.2.0.exe?v=1"})}},
            "QuiloViewer_Setup.1.1.exe", "", "",
            {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup.2.0.exe?v=1"}},
        {"setup link without numbers", "1.0", {{"QuiloViewer_Setup.exe", "x"}}, "", "", "", formatError},
        {"empty listing", "1.0", {{"index.html", ""}}, "", "", "", {}},
        {"dot-dot name", "1.0", {{"index.html", Links({"QuiloViewer_Setup.1.1..exe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup.1.1..exe"}},
        {"path in name", "1.0", {{"index.html", Links({"../x/QuiloViewer_Setup.1.1.exe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: ../x/QuiloViewer_Setup.1.1.exe"}},
        {"backslash in name", "1.0", {{"index.html", Links({"x\\QuiloViewer_Setup.1.1.exe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: x\\QuiloViewer_Setup.1.1.exe"}},
        {"hidden name", "1.0", {{"index.html", Links({".QuiloViewer_Setup.1.1.exe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: .QuiloViewer_Setup.1.1.exe"}},
        // Hidden, and of the form NAME.VERSION.EXTENSION otherwise, so that only the leading dot
        // refuses it.
        {"hidden name of the offered form", "1.0", {{"index.html", Links({".1.1.QuiloViewer_Setup_exe"})}},
            "", "", "", {"ERROR: Unsafe Setup Name Ignored: .1.1.QuiloViewer_Setup_exe"}},
        {"word before the version", "1.0", {{"index.html", Links({"QuiloViewer_Setup.beta.2.0.exe"})}}, "",
            "", "", {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup.beta.2.0.exe"}},
        {"line separators in name", "1.0", {{"index.html", Links({lineSeparators})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: " + lineSeparators}},
        {"bidi control in name", "1.0", {{"index.html", Links({reversed})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: " + reversed}},
        {"letter outside ASCII", "1.0",
            {{"index.html", Links({QString("QuiloViewer_Setup.1.1.") + QChar(0xE9) + "xe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup.1.1." + QString(QChar(0xE9)) + "xe"}},
        {"space in name", "1.0", {{"index.html", Links({"QuiloViewer_Setup.1.1.exe final.exe"})}}, "", "", "",
            {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup.1.1.exe final.exe"}},
        {"control character in name", "1.0", {{"index.html", Links({"QuiloViewer_Setup\x01.1.1.exe"})}}, "",
            "", "", {"ERROR: Unsafe Setup Name Ignored: QuiloViewer_Setup\x01.1.1.exe"}},
    };
    // Folders case1, case2 and so on keep each case's files apart on the shared server.
    int folder = 0;
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QStringLiteral("case%1").arg(++folder);
        Prepare(name, c.CurrentVersion, c.Files);
        // Clearing the log after Prepare means MessageLog holds only what this case's scan wrote.
        InitializeMessageLog();
        THttpClient http;
        ScanListing(http);
        const TUpdateState& state = UpdateModule();
        const QString listing = state.ListingURL();
        // An offered setup's URL is the listing URL followed by the link's name; with no offer it
        // must be empty, not "stale".
        EXPECT_EQ(state.SetupURL, c.SetupName.isEmpty() ? QString() : listing + c.SetupName);
        if (!c.SetupName.isEmpty()) {
            EXPECT_EQ(state.SetupName, c.SetupName);
        }
        // The notes URL is built the same way and is set only when a newer setup was offered with
        // a notes file listed.
        EXPECT_EQ(state.NotesURL, c.NotesFile.isEmpty() ? QString() : listing + c.NotesFile);
        EXPECT_EQ(state.NotesText, c.NotesText);
        // The whole log must match, so an extra or missing message fails the case, not just a
        // wrong one.
        EXPECT_EQ(MessageLog(), c.Logged);
    }
}

// The running version has all its pieces, so a patch release is newer; a version holding anything
// but numbers and dots is a pre-release and never offered.
TEST_F(ScanListingTest, PatchReleasesAreOfferedAndPreReleasesAreNot)
{
    // Checks the build's version first, since every row below is judged against 1.0.0. 1.0.1 and
    // 1.0.99 are newer in the third piece, 1.0 and 1.0.0 are equal, 0.9.9 is older, and names with
    // letters are never offered.
    EXPECT_EQ(QStringLiteral(QV_VERSION), "1.0.0");
    const std::vector<std::pair<QString, bool>> cases = {
        {"1.0.1", true},
        {"1.0.99", true},
        {"1.1", true},
        {"1.0", false},
        {"1.0.0", false},
        {"01.0", false},
        {"0.9.9", false},
        {"2.0-beta", false},
        {"3.0rc1", false},
        {"2.0.beta", false},
    };
    int folder = 0;
    for (const auto& [version, offered] : cases) {
        SCOPED_TRACE(version.toStdString());
        const QString name = "QuiloViewer_Setup." + version + ".exe";
        // Every row uses a fresh folder and the built-in version QV_VERSION as the running
        // version.
        Prepare(QStringLiteral("version%1").arg(++folder), QV_VERSION, {{name, "x"}});
        THttpClient http;
        ScanListing(http);
        EXPECT_EQ(UpdateModule().SetupURL.isEmpty(), !offered);
        if (offered) {
            EXPECT_EQ(UpdateModule().SetupName, name);
        }
    }
}

TEST_F(ScanListingTest, ListingWithErrorStatusRaises)
{
    // Nothing is served under "nowhere", so the listing request gets an error status. The scan
    // raises EHttpError and offers nothing.
    Prepare("nowhere", "1.0", {});
    THttpClient http;
    EXPECT_THROW(ScanListing(http), EHttpError);
    EXPECT_TRUE(UpdateModule().SetupURL.isEmpty());
}

TEST_F(ScanListingTest, VersionPastThirtyTwoBitsEndsTheScan)
{
    // 99999999999 is more than 4294967296, so this piece does not fit in 32 bits. The scan raises
    // instead of offering the link or skipping it.
    Prepare("huge", "1.0", {{"QuiloViewer_Setup.99999999999.exe", "x"}});
    THttpClient http;
    EXPECT_THROW(ScanListing(http), std::exception);
}

// An endless listing ends the scan like any failed transfer; endless notes count as missing notes
// and the setup is still offered. Either way the client stops reading near its cap.
TEST(ScanListingCaps, EndlessBodiesStopAtTheirCap)
{
    const QByteArray folder = "/quiloviewer/win/64/";
    // Runs twice: once the listing itself never ends, once only the notes never end.
    for (const bool endlessListing : {true, false}) {
        SCOPED_TRACE(endlessListing ? "endless listing" : "endless notes");
        TRoutedServer server;
        if (endlessListing) {
            server.Stream(folder);
        } else {
            // The listing offers 1.1 with a notes file, so the run gets as far as fetching the
            // endless notes.
            server.Serve(folder, Links({"QuiloViewer_Setup.1.1.exe", "QuiloViewer_Notes.txt"}));
            server.Stream(folder + "QuiloViewer_Notes.txt");
        }
        TUpdateState& state = UpdateModule();
        state = TUpdateState {};
        state.BaseURL = server.BaseURL();
        state.ProductFolder = "quiloviewer";
        state.PlatformFolder = "win/64";
        state.CurrentVersion = "1.0";
        THttpClient http;
        if (endlessListing) {
            EXPECT_THROW(ScanListing(http), EHttpError);
            EXPECT_TRUE(state.SetupURL.isEmpty());
        } else {
            ScanListing(http);
            EXPECT_EQ(state.SetupName, "QuiloViewer_Setup.1.1.exe");
            EXPECT_EQ(state.NotesText, "No Release Notes");
        }
        // More than half of maxListingBytes streamed shows that the client did read up to near its
        // cap. Less than 32 MiB (qint64(32) << 20 = 33554432) shows that it stopped. Both runs are
        // held to the same bounds.
        EXPECT_GT(server.StreamedBytes(), maxListingBytes / 2);
        EXPECT_LT(server.StreamedBytes(), qint64(32) << 20);
    }
}

// However many releases and notes the listing names, a check makes two requests: the listing and
// the notes of the offered release (the last notes file listed).
TEST(ScanListingRequests, NotesAreFetchedOnce)
{
    const QByteArray folder = "/quiloviewer/win/64/";
    TRoutedServer server;
    QStringList names;
    // Twenty setups and twenty notes files, each notes file with its own text, so the fetched text
    // tells which one was read.
    for (int i = 1; i <= 20; ++i) {
        names << QStringLiteral("QuiloViewer_Setup.1.%1.exe").arg(i);
        names << QStringLiteral("1.%1.QuiloViewer_Notes.txt").arg(i);
        server.Serve(folder + names.last().toUtf8(), "notes " + QByteArray::number(i));
    }
    server.Serve(folder, Links(names));
    QList<QByteArray> requested;
    // Every request path is recorded, so the test can show that the scan fetched the listing and
    // exactly one notes file.
    server.OnRequest = [&](const QByteArray& Path) { requested << Path; };
    TUpdateState& state = UpdateModule();
    state = TUpdateState {};
    state.BaseURL = server.BaseURL();
    state.ProductFolder = "quiloviewer";
    state.PlatformFolder = "win/64";
    state.CurrentVersion = "1.0";
    THttpClient http;
    ScanListing(http);
    EXPECT_EQ(state.SetupName, "QuiloViewer_Setup.1.20.exe");
    EXPECT_EQ(state.NotesText, "notes 20");
    // The single notes request is for 1.20's file, the last notes file listed.
    EXPECT_EQ(requested, (QList<QByteArray> {folder, folder + "1.20.QuiloViewer_Notes.txt"}));
}

// A server that keeps sending a byte now and then never trips the stall limit; the check's own
// time limit ends it. A listing that late is an error; notes that late are missing notes.
TEST(ScanListingRequests, TheWholeCheckHasATimeLimit)
{
    const QByteArray folder = "/quiloviewer/win/64/";
    for (const bool slowListing : {true, false}) {
        SCOPED_TRACE(slowListing ? "slow listing" : "slow notes");
        TRoutedServer server;
        if (slowListing) {
            server.Trickle(folder, 100);
        } else {
            server.Serve(folder, Links({"QuiloViewer_Setup.1.1.exe", "QuiloViewer_Notes.txt"}));
            server.Trickle(folder + "QuiloViewer_Notes.txt", 100);
        }
        TUpdateState& state = UpdateModule();
        state = TUpdateState {};
        state.BaseURL = server.BaseURL();
        state.ProductFolder = "quiloviewer";
        state.PlatformFolder = "win/64";
        state.CurrentVersion = "1.0";
        // CheckDeadlineMs bounds the whole check, listing and notes together. SetTimeout bounds
        // only the wait for data on one transfer, and 1500 is longer than 1000.
        state.CheckDeadlineMs = 1500;
        THttpClient http;
        http.SetTimeout(1000);
        if (slowListing) {
            try {
                ScanListing(http);
                ADD_FAILURE() << "no error raised";
            } catch (const EHttpError& e) {
                // The error text must name the time limit, which tells it apart from a timeout or
                // an error status.
                EXPECT_NE(std::string(e.what()).find("Time limit"), std::string::npos) << e.what();
            }
        } else {
            ScanListing(http);
            EXPECT_EQ(state.SetupName, "QuiloViewer_Setup.1.1.exe");
            EXPECT_EQ(state.NotesText, "No Release Notes");
        }
        // More than 5 bytes trickled shows that the server was really sending while the deadline
        // ran.
        EXPECT_GT(server.TrickledBytes(), 5);
    }
}

} // namespace
