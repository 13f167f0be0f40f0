/*
 * Checks the HTML tag scanner by running it over short strings and comparing the ordered callbacks
 * it makes against expected lists. Each case goes through Events, which sends both callbacks into
 * one list with a "tag:" or "text:" prefix, so the order between tags and text is checked as well.
 */
#include "update/HtmlTagScanner.h"
#include "tests/update/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Chooses whether Events calls Exec or ExecUpCase on the scanner.
enum class Mode {
    AsWritten,
    UpCase,
};

// Returns the callbacks in the order the scanner made them; the lambdas capture events by
// reference, and the scan runs to its end before the list is returned.
QStringList Events(const QString& Text, Mode How)
{
    QStringList events;
    THtmlTagScanner scanner(Text);
    scanner.OnFoundTag = [&](const QString& Tag) { events << "tag:" + Tag; };
    scanner.OnFoundText = [&](const QString& Piece) { events << "text:" + Piece; };
    if (How == Mode::UpCase)
        scanner.ExecUpCase();
    else
        scanner.Exec();
    return events;
}

TEST(HtmlTagScanner, ReportsTagsAndTextInDocumentOrder)
{
    struct Case
    {
        QString Text;
        Mode How;
        QStringList Expected;
    };
    // These cases pin down several behaviours. Text after the last tag is never reported. A tag
    // without its closing > is dropped. Quotes hide a > inside a tag, while comments get no
    // special handling. ExecUpCase leaves ä as it stands. A NUL character ends the scan.
    const std::vector<Case> cases = {
        {"x<p>y<br>z", Mode::AsWritten, {"text:x", "tag:<p>", "text:y", "tag:<br>"}},
        {"<a><b>", Mode::AsWritten, {"tag:<a>", "tag:<b>"}},
        {"<a<b>", Mode::AsWritten, {"tag:<a<b>"}},
        {"<a title='1>2'>", Mode::AsWritten, {"tag:<a title='1>2'>"}},
        {"<a t=\"it's\">x<b t='say \"hi\"'>", Mode::AsWritten,
            {"tag:<a t=\"it's\">", "text:x", "tag:<b t='say \"hi\"'>"}},
        {"abc<def", Mode::AsWritten, {"text:abc"}},
        {"<a href='x>y", Mode::AsWritten, {}},
        {"p<a href=\"x>y", Mode::AsWritten, {"text:p"}},
        {"<!-- a > b -->", Mode::AsWritten, {"tag:<!-- a >"}},
        {"<!-- a > b --><i>", Mode::AsWritten, {"tag:<!-- a >", "text: b -->", "tag:<i>"}},
        {"t<x>", Mode::AsWritten, {"text:t", "tag:<x>"}},
        {"<a href=\"q\">tail", Mode::AsWritten, {"tag:<a href=\"q\">"}},
        {"<a href=\"q\">mid<b>", Mode::AsWritten, {"tag:<a href=\"q\">", "text:mid", "tag:<b>"}},
        {"<a href='Q.exe'>Q</a>", Mode::UpCase, {"tag:<A HREF='Q.EXE'>", "text:Q", "tag:</A>"}},
        {QString::fromUtf8("<\xc3\xa4 b=\"\xc3\xa4x\">\xc3\xa4<z>"), Mode::UpCase,
            {QString::fromUtf8("tag:<\xc3\xa4 B=\"\xc3\xa4X\">"), QString::fromUtf8("text:\xc3\xa4"),
                "tag:<Z>"}},
        {"", Mode::AsWritten, {}},
        {"plain text", Mode::AsWritten, {}},
        {QString("a<b>c") + QChar(0) + "<d>", Mode::AsWritten, {"text:a", "tag:<b>"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Events(c.Text, c.How), c.Expected) << c.Text.toStdString();
}

TEST(HtmlTagScanner, NullTextAndMissingEventsReportNothing)
{
    THtmlTagScanner fromNull(static_cast<const QChar*>(nullptr));
    int calls = 0;
    fromNull.OnFoundTag = [&](const QString&) { ++calls; };
    fromNull.OnFoundText = [&](const QString&) { ++calls; };
    fromNull.Exec();
    fromNull.ExecUpCase();
    EXPECT_EQ(calls, 0);

    const QString text = "x<p>y<q>";
    // With no text callback set, Exec must still report tags, and running it a second time reports
    // them again from the start.
    THtmlTagScanner tagsOnly(text);
    QStringList tags;
    tagsOnly.OnFoundTag = [&](const QString& Tag) { tags << Tag; };
    tagsOnly.Exec();
    tagsOnly.Exec();
    EXPECT_EQ(tags, (QStringList {"<p>", "<q>", "<p>", "<q>"}));
}

} // namespace
