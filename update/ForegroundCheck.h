#pragma once

class QTextStream;

// The update check of "quiloviewer --check-update": the same scan as the background check, run in
// the foreground against the configured server. Prints "No new updates", or the offer and the
// release notes (as PrintableText shows them), to Out and returns 0; prints "Could not check for
// updates: " and the reason to Err and returns 1 when the listing cannot be fetched whole or the
// check runs past its time limit, and an error when no server is configured.
int RunForegroundUpdateCheck(QTextStream& Out, QTextStream& Err);
