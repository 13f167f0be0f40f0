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

// The warning as the user reads it, naming the file as FileName gives it; empty for None.
QString LoadWarningText(TLoadWarning Warning, const QString& FileName);
