#pragma once

#include "matrix/LoadWarning.h"
#include "matrix/table/TableImport.h"

#include <QString>
#include <memory>

class TFeatureMatrix;

// Whether Open, drag and drop and the command line take FileName: a ".fmat" file or a table.
bool IsStudyFile(const QString& FileName);
// The Open dialog's filter, with the point tables of IsTableFile.
QString StudyFileFilter();

// Reads a ".fmat" file or, by its suffix, a point table through the table import; a table that
// cannot be read raises an error naming the file, the line and why. Warning is what the ".fmat"
// reader warned of; a table is read whole or not at all.
std::unique_ptr<TFeatureMatrix> ReadStudyFile(const QString& FileName, TLoadWarning& Warning);
