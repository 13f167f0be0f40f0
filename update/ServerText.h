#pragma once

#include <QString>

// Text from the update server is input like any other: these functions make it safe to show.

// Text with its bidi controls (which reorder what follows them, so that "fdp.exe" reads "exe.pdf")
// as "?" and its line and paragraph separators as plain line breaks, which the caps below count.
QString WithoutLayoutControls(QString Text);

// The release notes as the update dialog shows them, without layout controls: the first maxShownNotesBytes
// (UTF-8, never ending inside a character), then "…" and a line saying how much was left out; every line
// longer than maxShownNotesLine characters is broken into lines of that length. A text widget then never has
// to lay out more than that, however long the server's notes or their lines are.
QString ShownReleaseNotes(const QString& Notes);

// Text for a terminal, without layout controls: every control character except newline and tab
// becomes "?", so that escape sequences from the server (window title, clear screen, clipboard)
// are printed, not obeyed.
QString PrintableText(const QString& Raw);
