#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Builds ".fmat" bytes by hand, item by item, so tests can state a file as the format's table does.
class TFileBuilder
{
public:
    TFileBuilder& Int(qint32 Value)
    {
        char Bytes[4];
        qToLittleEndian(Value, Bytes);
        Data.append(Bytes, 4);
        return *this;
    }

    TFileBuilder& Str(const QString& Text)
    {
        Int(qint32(Text.size()));
        for (QChar C : Text)
            Data.append(char(C.unicode() & 0xFF)).append(char(C.unicode() >> 8));
        return *this;
    }

    TFileBuilder& Point(float Y, float Sigma, qint32 Count)
    {
        char Bytes[8];
        qToLittleEndian(Y, Bytes);
        qToLittleEndian(Sigma, Bytes + 4);
        Data.append(Bytes, 8);
        return Int(Count);
    }

    // One user, subject, mode, analyte and copy holding the given replicate block's points.
    TFileBuilder& Path(
        const QString& U, const QString& S, const QString& M, const QString& A, const QString& R)
    {
        Int(1).Int(1).Str(U).Int(1).Str(S).Int(1).Str(M).Int(1).Str(A).Int(1).Str(R);
        return *this;
    }

    QByteArray Data;
};
