/*
 * Forward declarations of the chart classes, so that headers can name them without including their
 * definitions.
 */
#pragma once

class THxChart;
class THxCommon;
class THxTool;
class THxToolList;
class THxSeries;
class THxAreaSeries;
class THxPointSeries;
class THxLineSeries;
class THxErrorSeries;
class THxAxes;
class THxHorAxes;
class THxVertAxes;
class THxSelectTool;
class THxHorCursorTool;
class THxBandTool;
class TGammaScale;
