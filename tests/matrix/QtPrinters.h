#pragma once

#include <QString>
#include <ostream>

// Lets GoogleTest print strings (and lists of them) as text in failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
