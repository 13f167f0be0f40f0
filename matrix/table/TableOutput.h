#pragma once

#include "matrix/table/TableRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QIODevice;

// What every table `fmat` prints shares: its fields written in the chosen format, the bytes handed
// to the device in full, and the investigators or data types a query names.
namespace TableOutput {

// One field: escaped as in the point table for TSV, quoted as RFC 4180 asks for CSV.
QByteArray Field(TTableFormat Format, const QString& Name);
// One line: the fields joined by the format's separator, then a line break.
QByteArray Line(TTableFormat Format, const QStringList& Fields);
// Writes Text whole; a device that refuses bytes raises "Stream Write Error".
void Write(QIODevice& Out, const QByteArray& Text);
// All when no name is given, else just the name; a name All lacks raises "Item not found".
QStringList Chosen(const std::optional<QString>& Name, const QStringList& All);

} // namespace TableOutput
