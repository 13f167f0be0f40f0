/*
 * Both public functions first pass server text through WithoutLayoutControls. For the dialog,
 * ShownReleaseNotes then caps the text by its UTF-8 size, cuts on a character start, wraps long
 * lines and reports what it dropped. For a terminal, PrintableText also replaces any remaining
 * control characters.
 */
#include "update/ServerText.h"

#include "update/UpdateState.h"

namespace {

// How many of the first Limit bytes of the longer Utf8 end on a character's boundary.
qsizetype WholeCharacters(const QByteArray& Utf8, qsizetype Limit)
{
    qsizetype end = Limit;
    // Continuation bytes look like 10xxxxxx; stepping back over them stops on a lead byte, which
    // is left out. With "a" then E2 80 A6 and Limit 2, the loop steps back to 1, keeping only "a".
    // Callers pass Limit below the size.
    while (end > 0 && (static_cast<unsigned char>(Utf8[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// Breaks every line longer than Width characters into lines of Width, never between the two halves
// of a surrogate pair.
QString WrapLongLines(const QString& Text, qsizetype Width)
{
    QString wrapped;
    wrapped.reserve(Text.size() + Text.size() / Width + 1);
    qsizetype column = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == '\n') {
            column = 0;
        } else if (column >= Width && !c.isLowSurrogate()) {
            wrapped += '\n';
            column = 0;
        }
        wrapped += c;
        if (c != '\n')
            ++column;
    }
    return wrapped;
}

bool IsBidiControl(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString WithoutLayoutControls(QString Text)
{
    for (QChar& c : Text) {
        if (c.unicode() == 0x2028 || c.unicode() == 0x2029)
            c = '\n';
        else if (IsBidiControl(c.unicode()))
            c = '?';
    }
    return Text;
}

QString ShownReleaseNotes(const QString& Raw)
{
    const QString Notes = WithoutLayoutControls(Raw);
    const QByteArray utf8 = Notes.toUtf8();
    if (utf8.size() <= maxShownNotesBytes)
        return WrapLongLines(Notes, maxShownNotesLine);
    // This is reached only when the size exceeds the cap, so WholeCharacters reads in range.
    const qsizetype kept = WholeCharacters(utf8, maxShownNotesBytes);
    QString shown = WrapLongLines(QString::fromUtf8(utf8.constData(), kept), maxShownNotesLine);
    // This keeps the ellipsis on a line of its own.
    if (!shown.endsWith('\n'))
        shown += '\n';
    return shown
        + QStringLiteral("…\n(The release notes are longer: the rest, %1 of %2 bytes, is left out.)")
              .arg(utf8.size() - kept)
              .arg(utf8.size());
}

QString PrintableText(const QString& Raw)
{
    QString Text = WithoutLayoutControls(Raw);
    // Separators were already turned into "\n", so they survive here.
    for (QChar& c : Text)
        if (c.category() == QChar::Other_Control && c != '\n' && c != '\t')
            c = '?';
    return Text;
}
