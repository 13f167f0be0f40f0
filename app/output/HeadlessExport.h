#pragma once

struct TCommandLine;

// quiloviewer --export, --report and --overview: loads the file as the window does, makes the selections the
// command line names and writes exactly the files the Export button (in the format asked for) or
// "Save report..." writes, or the overview picture, without showing anything. Every message goes to standard
// error. Answers the exit code: 0 when no message was shown, else 1.
int RunHeadlessExport(const TCommandLine& Line);
