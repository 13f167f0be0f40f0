#pragma once

#include <QByteArray>
#include <QStringList>

enum class TTableFormat {
    // One record per line, fields separated by tabs, names with backslash escapes.
    Tsv,
    // RFC 4180: fields separated by commas; a field in double quotes may hold commas, line breaks
    // and quotes written twice.
    Csv,
};

// Splits the UTF-8 text of a table into records of fields. Lines may end in LF or CR LF; empty
// lines are skipped. Malformed text raises ETableError naming the line.
class TTableRecords
{
public:
    // The header line decides: a tab in it means tab-separated, otherwise comma-separated.
    static TTableFormat DetectFormat(const QByteArray& Text);

    TTableRecords(const QByteArray& Text, TTableFormat Format);

    // Reads the next record into Fields; false at the end of the text.
    bool Next(QStringList& Fields);
    // The line on which the record last read begins.
    qsizetype Line() const { return RecordLine; }

private:
    bool NextTsv(QStringList& Fields);
    bool NextCsv(QStringList& Fields);
    bool SkipEmptyLines();
    bool AtLineEnd() const;
    void SkipLineEnd();
    QString QuotedField();
    QString PlainField();

    const QByteArray& Text;
    TTableFormat Format;
    qsizetype Pos = 0;
    qsizetype CurrentLine = 1;
    qsizetype RecordLine = 0;
};
