#pragma once

#include "matrix/LoadWarning.h"

#include <QString>
#include <memory>

class TFeatureMatrix;

// The suffixes of the point tables "fmat import" reads, and the filter of the Open dialog.
bool IsTableFile(const QString& FileName);
// Whether Open, drag and drop and the command line take FileName: a ".fmat" file or a table.
bool IsStudyFile(const QString& FileName);
QString StudyFileFilter();

// Reads a ".fmat" file or, by its suffix, a point table through the table import; a table that
// cannot be read raises an error naming the file, the line and why. Warning is what the ".fmat"
// reader warned of; a table is read whole or not at all.
std::unique_ptr<TFeatureMatrix> ReadStudyFile(const QString& FileName, TLoadWarning& Warning);
