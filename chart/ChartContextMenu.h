#pragma once

class QMenu;
class THxChart;

// Gives a chart a popup menu (a right click without drag opens it) with the viewer's chart
// commands: reset the zoom, copy or save the picture (labelled unless "Label saved pictures" is
// turned off), add a cursor, a band (named at once) or a selection polygon, delete the bands
// marked for deletion, remove the tools. A right click inside a band, below its bar, opens the
// band's own menu (name it, delete it) with the chart's items below. Band names are asked for through the
// dialog service. The menus belong to the chart and go with it; the returned pointer is for the caller's use.
QMenu* AttachChartContextMenu(THxChart& Chart);

// The chart menu's property that holds where it was last opened (a QPointF in chart coordinates,
// which the chart's PopupAt sets); "Add cursor" puts the cursor there. Who runs an item without
// opening the menu sets it first.
inline constexpr char ChartMenuPointProperty[] = "popupPoint";
