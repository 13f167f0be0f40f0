#pragma once

#include <QString>
#include <QStringList>

// Orders names such as subjects and time points by their first run of digits, so that S2 comes
// before S10 and Day 2 before Day 10. Names without digits are ordered by their text, folding only
// the ASCII letters a-z onto A-Z. Returns a negative number, zero or a positive number.
// A digit run that does not fit a 32-bit signed integer raises EConvertError.
int CompareNumberedKeys(const QString& A, const QString& B);

// Sorts List with CompareNumberedKeys. A name whose digits do not fit raises EConvertError before
// List is changed. Names that compare equal keep no particular order among themselves.
void SortNumberedKeys(QStringList& List);
