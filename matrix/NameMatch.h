#pragma once

#include <QString>
#include <QStringList>

// The system's message about a name the study does not hold (Message, such as "Unknown User"),
// followed by the name given and the names there are, so that a typing error shows at once.
QString UnknownNameMessage(const QString& Message, const QString& Name, const QStringList& Choices);

// The position in Names of the name Given stands for: Given itself, or else the one name that
// differs from it only in letter case; -1 when there is none, or several such names.
qsizetype FindName(const QStringList& Names, const QString& Given);
