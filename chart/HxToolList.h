#pragma once

#include "chart/HxObjectList.h"
#include "chart/HxTool.h"

#include <functional>

// The list type of a chart's tools: OnBeforeClear runs before a Clear frees or drops them.
class THxToolList : public THxObjectList<THxTool>
{
public:
    explicit THxToolList(bool ownsObjects = true);
    ~THxToolList() override;

    std::function<void(THxToolList* Sender)> OnBeforeClear;

    // Index of the first tool linked to Obj, or -1.
    int IndexOfObject(const void* Obj) const;
    void Clear() override;
};
