#pragma once

class QByteArray;
class TFeatureMatrix;
class TStreamReader;
class TStreamWriter;

// The ".fmat" layout: a version Integer (1), then the user map. Every map is its entry count
// followed, per entry, by the key String and the entry's subtree, down to the copies, whose
// subtree is a replicate block (TReplicate). There is no magic number and no trailer.
namespace MatrixFormat {
void Write(TStreamWriter& Writer, const TFeatureMatrix& Matrix);
// Clears Matrix and reads it. Each new map is added to its parent before its own entries are
// read, so a read that fails part-way leaves everything read before the error in place.
void Read(TStreamReader& Reader, TFeatureMatrix& Matrix);
// Whether Head, the first (up to 4) bytes of a file, hold the version every study starts with.
// The reader ignores the version; this only tells a damaged study from a file of another kind.
bool StartsAsStudy(const QByteArray& Head);
} // namespace MatrixFormat
