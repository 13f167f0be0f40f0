/*
 * Appends a name only when inserting it into the set grows it.
 */
#include "matrix/UniqueList.h"

bool TUniqueList::Add(const QString& Name)
{
    const qsizetype Before = Seen.size();
    Seen.insert(Name);
    if (Seen.size() == Before)
        return false;
    Names.append(Name);
    return true;
}
