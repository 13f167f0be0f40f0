/*
 * Reads link targets out of tags. LinkTarget walks the attributes of an <a> tag with
 * ReadAttribute. TMyHTMLParser makes FoundTag its scanner's tag callback, so every tag of the
 * listing passes through LinkTarget. Targets are matched against the two marks in upper case but
 * stored as written.
 */
#include "update/MyHTMLParser.h"

namespace {

bool IsBlank(QChar C)
{
    return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f';
}

// Reads one attribute from At on: its name, and its value when "=" follows. Leaves At after it.
void ReadAttribute(const QString& Tag, qsizetype& At, QString& Name, QString& Value)
{
    // Every index stays below the last character, which is taken to be the tag's >.
    const qsizetype end = Tag.size() - 1; // the closing ">"
    const qsizetype nameStart = At;
    while (At < end && !IsBlank(Tag[At]) && Tag[At] != '=' && Tag[At] != '>')
        ++At;
    Name = Tag.mid(nameStart, At - nameStart);
    Value = QString();
    while (At < end && IsBlank(Tag[At]))
        ++At;
    if (At >= end || Tag[At] != '=')
        return;
    ++At;
    while (At < end && IsBlank(Tag[At]))
        ++At;
    if (At < end && (Tag[At] == '"' || Tag[At] == '\'')) {
        const QChar quote = Tag[At];
        const qsizetype close = Tag.indexOf(quote, At + 1);
        // An unclosed quote runs to the end of the tag: for <a href="x>, the value is x.
        const qsizetype valueEnd = close < 0 || close > end ? end : close;
        Value = Tag.mid(At + 1, valueEnd - At - 1);
        At = valueEnd + 1;
        return;
    }
    const qsizetype valueStart = At;
    while (At < end && !IsBlank(Tag[At]) && Tag[At] != '>')
        ++At;
    Value = Tag.mid(valueStart, At - valueStart);
}

} // namespace

QString LinkTarget(const QString& Tag)
{
    // Only "<a" followed by a blank starts a link, so <abbr title=x> or <a> gives a null string.
    if (Tag.size() < 4 || Tag[0] != '<' || (Tag[1] != 'a' && Tag[1] != 'A') || !IsBlank(Tag[2]))
        return {};
    qsizetype at = 2;
    const qsizetype end = Tag.size() - 1;
    while (at < end) {
        if (IsBlank(Tag[at]) || Tag[at] == '/') {
            ++at;
            continue;
        }
        QString name;
        QString value;
        const qsizetype before = at;
        ReadAttribute(Tag, at, name, value);
        if (name.compare(QLatin1String("href"), Qt::CaseInsensitive) == 0)
            return value.isNull() ? QStringLiteral("") : value;
        if (at == before)
            ++at; // a stray "=" or ">" inside the tag
    }
    return {};
}

TMyHTMLParser::TMyHTMLParser(const QString& sRaw, const QString& ProductFolder, QStringList& LinkList)
    : THtmlTagScanner(sRaw)
    , fSetupMark(AsciiUpperCase(ProductFolder + "_Setup"))
    , fNotesMark(AsciiUpperCase(ProductFolder + "_Notes"))
    , fLinkList(LinkList)
{
    OnFoundTag = [this](const QString& Tag) { FoundTag(Tag); };
}

void TMyHTMLParser::FoundTag(const QString& Tag)
{
    const QString target = LinkTarget(Tag);
    if (target.isNull())
        return;
    const QString upper = AsciiUpperCase(target);
    // A target that holds both marks is added twice.
    if (upper.contains(fSetupMark))
        fLinkList << target;
    if (upper.contains(fNotesMark))
        fLinkList << target;
}
