/*
 * Checks how release notes are prepared for display. ShownReleaseNotes cuts the notes to
 * maxShownNotesBytes of UTF-8 without splitting a character, appends a note on how much was left
 * out, breaks lines at maxShownNotesLine characters, and turns layout and terminal control
 * characters into '?' or newlines. PrintableText is checked on its own for that character mapping.
 */
#include "update/ServerText.h"
#include "tests/update/QtPrinters.h"
#include "update/UpdateState.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Width of the widest line in UTF-16 units, with '\n' as the only line break; used to check the
// wrapping.
qsizetype LongestLine(const QString& Text)
{
    qsizetype longest = 0;
    for (const QString& line : Text.split('\n'))
        longest = std::max(longest, line.size());
    return longest;
}

// Closing text added after a cut: %1 is the bytes left out and %2 the bytes of the whole notes,
// both counted in UTF-8.
const QString cutNote = "…\n(The release notes are longer: the rest, %1 of %2 bytes, is left out.)";

TEST(ServerText, ReleaseNotesAreCutAndWrappedBeforeTheyAreShown)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // 511 'n' plus a newline make 512 characters, and 128 of those make 65536 bytes. The notes fit
    // the cap exactly, and one byte more is cut, with 1 of 65537 bytes left out.
    const QString block = (QString(511, 'n') + '\n').repeated(128); // 64 KiB
    struct Case
    {
        const char* Name;
        QString Notes;
        QString Shown;
    };
    // The wrap counts characters, not UTF-16 units. 999 'a' plus the two-unit pair make 1000
    // characters, so the break comes after the pair and never between its halves. 2500 'a' become
    // lines of 1000, 1000 and 500.
    const std::vector<Case> cases = {
        {"short notes unchanged", "Faster charts.\nFixed the legend.\n",
            "Faster charts.\nFixed the legend.\n"},
        {"line of exactly the width", QString(1000, 'a') + "\nb", QString(1000, 'a') + "\nb"},
        {"long line broken into lines of 1000", QString(2500, 'a') + "\nb",
            QString(1000, 'a') + '\n' + QString(1000, 'a') + '\n' + QString(500, 'a') + "\nb"},
        {"a character of two units stays whole", QString(999, 'a') + pair + "b",
            QString(999, 'a') + pair + "\nb"},
        {"64 KiB exactly are kept whole", block, block},
        {"one byte more is cut", block + "x", block + cutNote.arg(1).arg(65537)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ShownReleaseNotes(c.Notes), c.Shown);
    }
}

// "é" is two bytes in UTF-8: when the limit falls inside one, the cut backs off to its start.
TEST(ServerText, TheCutNeverSplitsACharacter)
{
    // 998 'e' and a newline take 999 bytes, 32400 'é' take 64800 and "zz" takes 2, so 65801 bytes
    // in all. With the 65536-byte cap shown by the 64 KiB case, 64537 bytes remain for the 'é'
    // run. That is odd, so the cut backs off one byte to 65535: 32268 'é' are kept and 266 bytes
    // are left out.
    const QString notes = QString(998, 'e') + '\n' + QString(32400, QChar(0xE9)) + "zz";
    const QString shown = ShownReleaseNotes(notes);
    EXPECT_EQ(shown.count(QChar(0xE9)), (maxShownNotesBytes - 999) / 2);
    EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(shown.endsWith(cutNote.arg(65801 - 65535).arg(65801)));
    // The kept run of 'é' is one long line, so it must have been wrapped too.
    EXPECT_LE(LongestLine(shown), maxShownNotesLine);
}

// Four MiB on one line, the most the check reads: what the dialog gets is 64 KiB in short lines.
TEST(ServerText, NotesOfOneHugeLineBecomeAShortText)
{
    // (4 << 20) - 1 'x' plus the newline come to 4194304 bytes, all on one line.
    const QString notes = QString((qsizetype(4) << 20) - 1, 'x') + '\n';
    const QString shown = ShownReleaseNotes(notes);
    // The 200 bytes over the cap leave room for the wrap newlines and the closing note. The count
    // below checks that exactly 65536 'x' are kept.
    EXPECT_LE(shown.toUtf8().size(), maxShownNotesBytes + 200);
    EXPECT_LE(LongestLine(shown), maxShownNotesLine);
    EXPECT_TRUE(shown.startsWith(QString(1000, 'x') + '\n'));
    EXPECT_EQ(shown.count('x'), maxShownNotesBytes);
    // Left out are 4194304 - 65536 = 4128768 bytes of the 4194304.
    EXPECT_TRUE(
        shown.endsWith(cutNote.arg((qsizetype(4) << 20) - maxShownNotesBytes).arg(qsizetype(4) << 20)));
}

// The dialog shows notes without layout controls, and a line of separators is as long as any other.
TEST(ServerText, ShownNotesHaveNoLayoutControls)
{
    // U+202E becomes '?', while U+2028 becomes a plain newline, so what is shown has exactly the
    // lines the wrap counted.
    EXPECT_EQ(ShownReleaseNotes(QString("Fixed ") + QChar(0x202E) + "fdp.exe" + QChar(0x2028) + "Yes"),
        "Fixed ?fdp.exe\nYes");
    QString separated;
    // Each of the 3000 U+2029 must turn into '\n'. Left in place, they would leave one line of
    // 9000 characters by the newline count.
    for (int i = 0; i < 3000; ++i)
        separated += QString("ab") + QChar(0x2029);
    const QString shown = ShownReleaseNotes(separated);
    EXPECT_FALSE(shown.contains(QChar(0x2029)));
    EXPECT_EQ(shown.count('\n'), 3000);
}

TEST(ServerText, TerminalControlCharactersArePrintedAsQuestionMarks)
{
    // Tab and newline pass through. ESC, BEL, CR, BS, DEL, the C1 control U+009B and the bidi
    // controls each become one '?', and the separators become '\n'. The last row's letters written
    // as UTF-8 bytes pass unchanged.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Faster charts.\n\tFixed the legend.\n", "Faster charts.\n\tFixed the legend.\n"},
        {"\x1b]0;owned\x07"
         "title",
            "?]0;owned?title"},
        {"\x1b[2J\x1b[Hclear", "?[2J?[Hclear"},
        {"\x1b]52;c;cm0gLXJmIH4=\x07"
         "clip",
            "?]52;c;cm0gLXJmIH4=?clip"},
        {"over\rwrite\b\x7f", "over?write??"},
        {QString("c1") + QChar(0x9B) + "31m", "c1?31m"},
        // Bidi controls would reorder the line; separators would start lines the caps do not count.
        {QString("Setup") + QChar(0x202E) + "fdp.exe", "Setup?fdp.exe"},
        {QString("a") + QChar(0x200F) + QChar(0x2066) + QChar(0x2069) + QChar(0x061C) + "b", "a????b"},
        {QString("one") + QChar(0x2028) + "two" + QChar(0x2029) + "three", "one\ntwo\nthree"},
        {QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                           "e \xE2\x80\x94 ok"),
            QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                              "e \xE2\x80\x94 ok")},
    };
    for (const auto& [text, printed] : cases)
        EXPECT_EQ(PrintableText(text), printed);
}

} // namespace
