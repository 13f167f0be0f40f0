/*
 * Fills the shared update state with this product and the configured server, then runs the listing
 * scan with a fresh HTTP client. It reports the offer by reading back from that same state. Any
 * exception from the scan becomes a one-line message on Err and exit code 1.
 */
#include "update/ForegroundCheck.h"

#include "BuildConfig.h"
#include "platform/HttpClient.h"
#include "update/ScanListing.h"
#include "update/ServerText.h"
#include "update/UpdateState.h"

#include <QTextStream>

int RunForegroundUpdateCheck(QTextStream& Out, QTextStream& Err)
{
    TUpdateState& state = UpdateModule();
    state.BaseURL = ConfiguredUpdateURL();
    state.ProductFolder = QStringLiteral("quiloviewer");
    state.PlatformFolder = QStringLiteral("win") + "/64";
    // A current version already in the state is kept; only an empty one takes the build's version.
    if (state.CurrentVersion.isEmpty())
        state.CurrentVersion = QStringLiteral(QV_VERSION);
    if (state.BaseURL.isEmpty()) {
        Err << "No update server is configured\n";
        Err.flush();
        return 1;
    }
    try {
        THttpClient http;
        ScanListing(http);
    } catch (const std::exception& e) {
        Err << "Could not check for updates: " << PrintableText(QString::fromUtf8(e.what())) << '\n';
        Err.flush();
        return 1;
    }
    if (state.SetupURL.isEmpty()) {
        Out << "No new updates\n";
    } else {
        // The name and the notes come from the server: printed, never obeyed by the terminal.
        Out << "New version " << PrintableText(state.SetupName) << " is available\n";
        if (!state.NotesURL.isEmpty())
            Out << PrintableText(state.NotesText) << (state.NotesText.endsWith('\n') ? "" : "\n");
    }
    Out.flush();
    return 0;
}
