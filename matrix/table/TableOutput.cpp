#include "matrix/table/TableOutput.h"

#include "matrix/Errors.h"
#include "matrix/table/TableText.h"

#include <QIODevice>
#include <algorithm>

namespace TableOutput {

namespace {

// Quoted when it holds a separator, a quote or a line break; a tab counts too, since spreadsheets
// often split at tabs when they take in text.
QByteArray CsvField(const QString& Name)
{
    QByteArray Text = Name.toUtf8();
    if (std::none_of(
            Text.begin(), Text.end(), [](char C) { return QByteArrayView(",\"\n\r\t").contains(C); }))
        return Text;
    return '"' + Text.replace('"', "\"\"") + '"';
}

} // namespace

QByteArray Field(TTableFormat Format, const QString& Name)
{
    return Format == TTableFormat::Tsv ? TableText::Escape(Name).toUtf8() : CsvField(Name);
}

QByteArray Line(TTableFormat Format, const QStringList& Fields)
{
    QByteArrayList Texts;
    for (const QString& Name : Fields)
        Texts.append(Field(Format, Name));
    return Texts.join(Format == TTableFormat::Tsv ? '\t' : ',') + '\n';
}

void Write(QIODevice& Out, const QByteArray& Text)
{
    if (Out.write(Text) != Text.size())
        throw EStreamError(MatrixMessage::StreamWrite);
}

QStringList Chosen(const std::optional<QString>& Name, const QStringList& All)
{
    if (!Name)
        return All;
    if (!All.contains(*Name))
        throw EListError(MatrixMessage::ItemNotFound);
    return {*Name};
}

} // namespace TableOutput
