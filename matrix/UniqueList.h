#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// A list of names that keeps the first occurrence of each name and drops the later ones, so the
// first occurrence decides the position. Names compare exactly, as map keys do; membership is a
// hash look-up, so gathering n names costs O(n).
class TUniqueList
{
public:
    // Appends Name unless the list holds it already; returns whether it was appended.
    bool Add(const QString& Name);
    bool Contains(const QString& Name) const { return Seen.contains(Name); }
    qsizetype Count() const { return Names.size(); }
    const QStringList& Items() const { return Names; }

private:
    QStringList Names;
    QSet<QString> Seen;
};
