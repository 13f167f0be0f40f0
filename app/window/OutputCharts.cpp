/*
 * Records which grid cells had no chart before an output asked for them, so that once written
 * those charts are discarded and earlier ones only released.
 */
#include "app/window/OutputCharts.h"

#include "app/window/ChartGrid.h"

namespace {

qint64 CellKey(int Row, int Col)
{
    // Row fills the high 32 bits and Col the low ones, cast unsigned so a negative Col cannot
    // spread into Row's bits; Row 1, Col 2 gives 0x100000002.
    return (static_cast<qint64>(Row) << 32) | static_cast<quint32>(Col);
}

} // namespace

bool TOutputCharts::Take(int Row, int Col)
{
    if (fGrid.PeekChart(Row, Col) != nullptr)
        return false;
    fOwn.insert(CellKey(Row, Col));
    return true;
}

void TOutputCharts::Written(int Row, int Col)
{
    if (fOwn.remove(CellKey(Row, Col)))
        fGrid.DiscardIfHidden(Row, Col);
    else
        fGrid.ReleaseIfHidden(Row, Col);
}
