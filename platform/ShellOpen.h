#pragma once

#include <QString>
#include <functional>

// Hands a file to the desktop's default handler for its type. Tests install a handler of their own
// so that nothing is ever launched.
using TShellOpenHandler = std::function<bool(const QString& Path)>;

bool ShellOpen(const QString& Path);
// Installs Handler (an empty one restores the desktop) and returns the previous one.
TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler);
