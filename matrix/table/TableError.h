#pragma once

#include "matrix/Errors.h"

// A table that cannot be imported; the message names the line.
class ETableError : public EMatrixError
{
public:
    ETableError(qsizetype Line, const QString& Message)
        : EMatrixError(QStringLiteral("line %1: %2").arg(Line).arg(Message))
    { }
};
