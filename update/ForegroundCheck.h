#pragma once

class QTextStream;

// The update check of "quiloviewer --check-update": the same scan as the background check, run in
// the foreground against the configured server. Prints "No new updates", or the offer and the
// release notes, to Out and returns 0; prints the error to Err and returns 1 when no server is
// configured or the listing cannot be fetched.
int RunForegroundUpdateCheck(QTextStream& Out, QTextStream& Err);
