/*
 * Splits table text into records of fields, one record per call to Next, in either TSV with
 * escapes or CSV with RFC 4180 quotes, while counting lines for error messages. Next skips empty
 * lines, notes the line the record starts on, then reads fields up to the end of the line. A
 * quoted CSV field may span lines, so CurrentLine can move past RecordLine.
 */
#include "matrix/table/TableRecords.h"

#include "matrix/table/TableError.h"
#include "matrix/table/TableText.h"

TTableFormat TTableRecords::DetectFormat(const QByteArray& Text)
{
    const qsizetype End = Text.indexOf('\n');
    const QByteArrayView Header = QByteArrayView(Text).first(End < 0 ? Text.size() : End);
    // A tab anywhere in the first line makes the text TSV, e.g. "a\tb"; "a,b" or a single column
    // reads as CSV.
    return Header.contains('\t') ? TTableFormat::Tsv : TTableFormat::Csv;
}

TTableRecords::TTableRecords(const QByteArray& Text, TTableFormat Format)
    : Text(Text)
    , Format(Format)
{
    // A leading UTF-8 byte order mark is skipped so it never joins the first field.
    if (Text.startsWith("\xEF\xBB\xBF"))
        Pos = 3;
}

bool TTableRecords::Next(QStringList& Fields)
{
    Fields.clear();
    if (!SkipEmptyLines())
        return false;
    RecordLine = CurrentLine;
    return Format == TTableFormat::Tsv ? NextTsv(Fields) : NextCsv(Fields);
}

bool TTableRecords::SkipEmptyLines()
{
    while (Pos < Text.size() && AtLineEnd())
        SkipLineEnd();
    return Pos < Text.size();
}

bool TTableRecords::AtLineEnd() const
{
    // A CR counts as a line end only before an LF; a lone CR stays in the field as text.
    return Pos == Text.size() || Text[Pos] == '\n'
        || (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n');
}

void TTableRecords::SkipLineEnd()
{
    if (Pos < Text.size() && Text[Pos] == '\r')
        ++Pos;
    if (Pos < Text.size() && Text[Pos] == '\n') {
        ++Pos;
        ++CurrentLine;
    }
}

bool TTableRecords::NextTsv(QStringList& Fields)
{
    for (;;) {
        const qsizetype Start = Pos;
        while (Pos < Text.size() && Text[Pos] != '\t' && !AtLineEnd())
            ++Pos;
        const std::optional<QString> Field
            = TableText::Unescape(QString::fromUtf8(Text.constData() + Start, Pos - Start));
        if (!Field)
            throw ETableError(RecordLine, QStringLiteral("malformed escape sequence"));
        Fields.append(*Field);
        // Another field always follows a tab, so "a\t" at a line end gives the fields a and an
        // empty one.
        if (Pos < Text.size() && Text[Pos] == '\t') {
            ++Pos;
            continue;
        }
        SkipLineEnd();
        return true;
    }
}

bool TTableRecords::NextCsv(QStringList& Fields)
{
    for (;;) {
        Fields.append(Pos < Text.size() && Text[Pos] == '"' ? QuotedField() : PlainField());
        if (Pos < Text.size() && Text[Pos] == ',') {
            ++Pos;
            continue;
        }
        SkipLineEnd();
        return true;
    }
}

// A quote inside an unquoted field is not RFC 4180 and usually means a broken quoted field, so it
// is refused rather than taken as text.
QString TTableRecords::PlainField()
{
    const qsizetype Start = Pos;
    while (Pos < Text.size() && Text[Pos] != ',' && !AtLineEnd()) {
        if (Text[Pos] == '"')
            throw ETableError(CurrentLine, QStringLiteral("quote inside an unquoted field"));
        ++Pos;
    }
    return QString::fromUtf8(Text.constData() + Start, Pos - Start);
}

QString TTableRecords::QuotedField()
{
    QByteArray Field;
    for (++Pos;; ++Pos) {
        // An unclosed quote names the line the record began on, since the field may have run past
        // it.
        if (Pos == Text.size())
            throw ETableError(RecordLine, QStringLiteral("quoted field not closed"));
        if (Text[Pos] == '"') {
            // A doubled quote inside the field is one quote: "a""b" reads as a"b.
            if (Pos + 1 < Text.size() && Text[Pos + 1] == '"') {
                Field += '"';
                ++Pos;
                continue;
            }
            ++Pos;
            break;
        }
        if (Text[Pos] == '\n')
            ++CurrentLine;
        Field += Text[Pos];
    }
    if (Pos < Text.size() && Text[Pos] != ',' && !AtLineEnd())
        throw ETableError(CurrentLine, QStringLiteral("text after a closing quote"));
    return QString::fromUtf8(Field);
}
