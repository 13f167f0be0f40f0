/*
 * Tests RunForegroundUpdateCheck against a local listing server. The listing URL comes from the
 * environment. A folder holding a newer setup file prints the offer and the notes and exits with
 * 0. A folder holding the same version prints that there are no updates. A missing folder or an
 * empty URL gives exit code 1 and error text only.
 */
#include "update/ForegroundCheck.h"
#include "tests/LocalServers.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"
#include "update/UpdateState.h"

#include <QTextStream>
#include <gtest/gtest.h>

namespace {

TEST(ForegroundCheck, PrintsTheOutcomeAndFailsWhenTheListingCannotBeFetched)
{
    TListingServer server;
    REQUIRE_LISTING_SERVER(server);
    server.AddFile("new/quiloviewer/win/64/QuiloViewer_Setup.1.1.exe");
    server.AddFile("new/quiloviewer/win/64/QuiloViewer_Notes.txt", "Faster charts\n");
    server.AddFile("same/quiloviewer/win/64/QuiloViewer_Setup.1.0.exe");

    struct Case
    {
        QByteArray Url; // the environment's setting
        int Code;
        QString Out;
        bool ErrorText;
    };
    const QByteArray base = server.BaseURL().toUtf8();
    // Whether or not the URL ends in a slash makes no difference.
    const std::vector<Case> cases = {
        {base + "/new", 0, "New version QuiloViewer_Setup.1.1.exe is available\nFaster charts\n", false},
        {base + "/same/", 0, "No new updates\n", false},
        {base + "/missing", 1, "", true},
        {"", 1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        // Resets the update state so one case's result cannot carry over into the next.
        UpdateModule() = TUpdateState {};
        const TEnvironmentScope url("QUILOVIEWER_UPDATE_URL", c.Url);
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        EXPECT_EQ(RunForegroundUpdateCheck(outStream, errStream), c.Code);
        EXPECT_EQ(out, c.Out);
        EXPECT_EQ(!err.isEmpty(), c.ErrorText) << err.toStdString();
    }
}

} // namespace
