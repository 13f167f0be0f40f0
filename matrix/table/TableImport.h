#pragma once

#include <QByteArray>
#include <QString>

class TFeatureMatrix;

// Reads a point table as DumpTable writes it, tab-separated with escapes or comma-separated with
// RFC 4180 quoting (the header line tells which), into Matrix, which is cleared first. Maps are
// created in the order their names first appear. A missing or extra column, a malformed number,
// bad quoting or escaping and a point given twice raise ETableError naming the line.
void ImportTable(const QByteArray& Text, TFeatureMatrix& Matrix);

// Whether FileName is a point table by its suffix (".tsv", ".csv" or ".txt", in any letter case):
// what the viewer and the fmat tool read with ImportTable rather than as a ".fmat" file.
bool IsTableFile(const QString& FileName);
