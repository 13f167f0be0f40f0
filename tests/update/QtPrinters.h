#pragma once

#include <QRect>
#include <QString>
#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

inline void PrintTo(const QRect& Rect, std::ostream* Out)
{
    *Out << '(' << Rect.x() << ", " << Rect.y() << ", " << Rect.width() << " x " << Rect.height() << ')';
}
