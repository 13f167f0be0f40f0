/*
 * Both entry points run the same scan and differ only in whether each tag is upper-cased before it
 * reaches OnFoundTag. An empty callback is skipped, so a scanner with only OnFoundTag set still
 * walks all of the text.
 */
#include "update/HtmlTagScanner.h"

THtmlTagScanner::THtmlTagScanner(const QString& sRaw)
    : Raw(sRaw.constData())
{ }

THtmlTagScanner::THtmlTagScanner(const QChar* pRaw)
    : Raw(pRaw)
{ }

void THtmlTagScanner::Exec()
{
    Scan(TTagCase::AsWritten);
}

void THtmlTagScanner::ExecUpCase()
{
    Scan(TTagCase::Upper);
}

void THtmlTagScanner::Scan(TTagCase TagCase) const
{
    if (!Raw)
        return;
    // Every loop stops at the terminating NUL, so the scan never reads past the text even when a
    // tag or a quoted value is left open.
    qsizetype p = 0;
    for (;;) {
        const qsizetype textStart = p;
        while (Raw[p] != '<' && !Raw[p].isNull())
            ++p;
        if (Raw[p].isNull())
            return;
        if (p > textStart && OnFoundText)
            OnFoundText(QString(Raw + textStart, p - textStart));

        const qsizetype tagStart = p;
        while (Raw[p] != '>') {
            if (Raw[p].isNull())
                return;
            // In <a title='x>y'>, the > inside the quotes is skipped, and the ++p below steps over
            // the closing quote.
            if (Raw[p] == '"' || Raw[p] == '\'') {
                const QChar quote = Raw[p++];
                while (Raw[p] != quote) {
                    if (Raw[p].isNull())
                        return;
                    ++p;
                }
            }
            ++p;
        }
        if (OnFoundTag) {
            const QString tag(Raw + tagStart, p - tagStart + 1);
            OnFoundTag(TagCase == TTagCase::Upper ? AsciiUpperCase(tag) : tag);
        }
        // Steps over the >, so the next text run starts after the tag.
        ++p;
    }
}

QString AsciiUpperCase(QString Text)
{
    // Only a to z change; a letter such as é stays as it is.
    for (QChar& c : Text)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return Text;
}
