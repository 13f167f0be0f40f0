/*
 * Compares dotted version strings numerically. Each string is split at dots, and matching pieces
 * are checked to be all digits and then turned into 32-bit values. The first differing pair
 * decides the result. Each pair is checked and parsed only when the loop reaches it, so a bad
 * piece after the first difference is never looked at.
 */
#include "update/CompareVersions.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// Split at every "."; empty pieces count, but an empty version has no pieces at all.
QStringList Pieces(const QString& Version)
{
    return Version.isEmpty() ? QStringList() : Version.split('.');
}

qint32 PieceValue(const QString& Piece)
{
    qint64 value = 0;
    for (const QChar c : Piece) {
        // Comparing 1.10 with 1.9 gives 1, since 10 > 9, and "01" equals "1". The 64-bit sum is
        // tested after every digit, so it stops at the first digit that leaves the range.
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            throw EVersionRangeError(
                QStringLiteral("'%1' is not a valid integer value").arg(Piece).toStdString());
    }
    return static_cast<qint32>(value);
}

} // namespace

bool IsDecimalNumber(const QString& Piece)
{
    return !Piece.isEmpty()
        && std::all_of(Piece.begin(), Piece.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

int CompareVersions(const QString& A, const QString& B)
{
    const QStringList a = Pieces(A);
    const QStringList b = Pieces(B);
    const qsizetype n = std::min(a.size(), b.size());
    if (n == 0)
        return -2;
    for (qsizetype i = 0; i < n; ++i) {
        if (!IsDecimalNumber(a[i]) || !IsDecimalNumber(b[i]))
            return -2;
        const qint32 x = PieceValue(a[i]);
        const qint32 y = PieceValue(b[i]);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}
