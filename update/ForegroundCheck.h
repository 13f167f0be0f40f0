#pragma once

class QTextStream;

// The update check of "quiloviewer --check-update": the same scan as the background check, run in
// the foreground against the configured server. Prints "No new updates", or the offer and the
// release notes (control characters other than newline and tab shown as "?"), to Out and returns
// 0; prints the error to Err and returns 1 when no server is configured, the listing cannot be
// fetched or the check runs past its time limit.
int RunForegroundUpdateCheck(QTextStream& Out, QTextStream& Err);
