#include "chart/HxToolList.h"

THxToolList::THxToolList(bool ownsObjects)
    : THxObjectList<THxTool>(ownsObjects)
{ }

// Freeing the list clears it, with its notification, as any other clear.
THxToolList::~THxToolList()
{
    THxToolList::Clear();
}

int THxToolList::IndexOfObject(const void* Obj) const
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->anObject == Obj)
            return i;
    return -1;
}

void THxToolList::Clear()
{
    if (OnBeforeClear)
        OnBeforeClear(this);
    THxObjectList<THxTool>::Clear();
}
