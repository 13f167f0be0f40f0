#pragma once

#include <QtGlobal>

class TFeatureMatrix;

// How many names a synthetic study has at each level, and the seed of its values.
struct TStudyShape
{
    int Investigators = 2;
    int Subjects = 12;
    int DataTypes = 2;
    int Analytes = 4;
    int Copies = 3;
    int Times = 6;
    quint64 Seed = 1;

    qint64 PointCount() const;
};

// Fills Matrix (cleared first) with a synthetic multiplex study for demos, tests and benchmarks:
// cytokine readings per subject that rise after baseline and fall back, measured in several
// copies with bead-level spread and counts. The same shape and seed always give the same matrix.
void GenerateStudy(const TStudyShape& Shape, TFeatureMatrix& Matrix);
