#pragma once

class QIODevice;
class TFeatureMatrix;

// Writes the matrix as a UTF-8 table: a header line with the column names, then one tab-separated
// line per stored point in the matrix's enumeration order, names escaped, y and sigma in their
// shortest exact form. Importing the table gives the same matrix, less its empty maps.
void DumpTable(const TFeatureMatrix& Matrix, QIODevice& Out);
