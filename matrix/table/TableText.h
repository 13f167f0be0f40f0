#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The text forms of names and numbers in the point table that `fmat dump` writes and
// `fmat import` reads.
namespace TableText {

// investigator, subject, data_type, analyte, copy, time, y, sigma, count
const QStringList& ColumnNames();

// Backslash, tab, newline and carriage return become \\, \t, \n and \r, so a name stays one field.
QString Escape(const QString& Name);
// Undoes Escape; any other backslash sequence, or a backslash at the end, gives nothing.
std::optional<QString> Unescape(const QString& Field);

// The shortest decimal text that reads back as the same 32-bit float. A NaN other than the plain
// quiet one is written with its bits, nan(0x7fc00001), so it reads back identically too.
QByteArray FormatFloat(float Value);
// Reads what FormatFloat writes (and any other plain decimal float); nothing for malformed text.
std::optional<float> ParseFloat(QByteArrayView Text);
// A decimal 32-bit signed integer and nothing else; nothing for malformed or too large text.
std::optional<qint32> ParseInteger(QByteArrayView Text);

} // namespace TableText
