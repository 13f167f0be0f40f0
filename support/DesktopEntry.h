#pragma once

#include <QString>

// Text rules of desktop entry files.

// One argument of an Exec key, quoted so that spaces, quotes, "$", "`", "\" and "%" in it stay
// literal. The result still needs EscapeDesktopString before it goes into the file.
QString QuoteExecArgument(const QString& Argument);

// The program an Exec value (as it stands in the file) starts: its first argument with the string
// escapes, the quoting and "%%" undone. Empty when the value is empty or its quoting is broken.
QString ExecProgram(const QString& ExecValue);

// A value of type string as written in the file: "\" "\n" "\t" "\r" escaped, a leading space as "\s".
QString EscapeDesktopString(const QString& Value);
QString UnescapeDesktopString(const QString& Value);

// The raw value of Key in Group of the file's Text, or an empty string when either is missing.
QString DesktopEntryValue(const QString& Text, const QString& Group, const QString& Key);

// Text with Key=Value set in Group: an existing key is replaced, a missing one added at the end of
// the group, a missing group appended. Every other line is kept as it was.
QString WithDesktopEntryValue(
    const QString& Text, const QString& Group, const QString& Key, const QString& Value);
