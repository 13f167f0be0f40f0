#include "matrix/NameMatch.h"

QString UnknownNameMessage(const QString& Message, const QString& Name, const QStringList& Choices)
{
    const QString choices = Choices.isEmpty()
        ? QStringLiteral("the study has none")
        : QStringLiteral("the study has: ") + Choices.join(QStringLiteral(", "));
    return QStringLiteral("%1 \"%2\" (%3)").arg(Message, Name, choices);
}

// Names differing only in case are different names in a study, so a loose match counts only when
// it picks exactly one of them.
qsizetype FindName(const QStringList& Names, const QString& Given)
{
    if (const qsizetype exact = Names.indexOf(Given); exact >= 0)
        return exact;
    qsizetype found = -1;
    for (qsizetype i = 0; i < Names.size(); ++i) {
        if (Names[i].compare(Given, Qt::CaseInsensitive) != 0)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}
