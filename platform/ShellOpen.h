#pragma once

#include <QString>
#include <functional>

// Hands a file to the desktop's default handler for its type. Tests install a handler of their own
// so that nothing is ever launched.
using TShellOpenHandler = std::function<bool(const QString& Path)>;

// Runs the desktop's opener (xdg-open) on Path and waits, with the window still answering, for its
// verdict: false when there is no opener or it ends with an error, true when it ends well or is
// still running after ShellOpenWaitMs (some openers run the program they start in the foreground;
// it is then left running, also past this program's end).
bool ShellOpen(const QString& Path);
// Installs Handler (an empty one restores the desktop) and returns the previous one.
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler);

int ShellOpenWaitMs();
void SetShellOpenWaitMs(int Ms);
