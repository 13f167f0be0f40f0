#pragma once

#include <QString>

// What loading a study noticed in a file that it still read to its end. The reader fills the bytes
// past the end with zero, so the study opens, but the user must be told what was made up.
enum class TLoadWarning {
    None,
    // The file ends inside its last point (its time name or its 12 bytes).
    LastPointCut,
    // The file ends inside a count, whose missing bytes were read as zero.
    EndsEarly,
};

class TFeatureMatrix;

// The warning as the user reads it, naming the file as FileName gives it and, when given, the
// point that was cut (LastPointText); empty for None.
QString LoadWarningText(TLoadWarning Warning, const QString& FileName, const QString& Point = {});
// The matrix's last point, the one a cut file ends in, as "investigator U, subject S, data type M,
// analyte A, copy R, time point T"; as far as the names go when the matrix ends in an empty map.
QString LastPointText(const TFeatureMatrix& Matrix);
