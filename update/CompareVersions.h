#pragma once

#include <QString>
#include <stdexcept>

// A dotted version piece made of digits whose value does not fit a 32-bit signed integer.
class EVersionRangeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Compares dotted versions piece by piece over the pieces both have: 1 when A is newer, -1 when
// older, 0 when equal (so 1.0.2 against 1.0 gives 0), -2 when they cannot be compared (no pieces,
// or a piece reached before the first difference that is not all decimal digits). A numeric piece
// past the 32-bit range raises EVersionRangeError.
int CompareVersions(const QString& A, const QString& B);

// True for one or more ASCII digits and nothing else.
bool IsDecimalNumber(const QString& Piece);
