#pragma once

#include "chart/CategoryList.h"
#include "chart/ChartLabels.h"
#include "chart/Forward.h"
#include "chart/HxEvents.h"
#include "chart/HxObjectList.h"
#include "chart/HxToolList.h"
#include "chart/series/HxSeries.h"
#include "platform/Bitmap.h"
#include "platform/Geometry.h"
#include "platform/PaintBox.h"

#include <QString>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

using TOnGetCaption
    = std::function<QString(const QString& ACaption, const QString& APrompt, const QString& ADefault)>;
using TOnEndCapture = std::function<void(THxCommon* sender)>;
using TOnSelectToolChange = std::function<void(THxSelectTool* Tool)>;
using TOnSelectToolClick = std::function<void(THxSelectTool* Tool, TShiftState Shift, float X, float Y)>;
using TOnCursorToolChange = std::function<void(THxHorCursorTool* Tool)>;
using TOnBandToolChange = std::function<void(THxBandTool* Tool)>;
using TOnSerPoint = std::function<void(THxSeries* ser, int n)>;
// A right click on a tool that has a menu of its own, at the screen point of the click.
using TOnToolPopup = std::function<void(THxTool* Tool, float X, float Y)>;
// The colour scale is made and freed by code that knows its type; the chart only owns it.
using TGammaScaleOwner = std::unique_ptr<TGammaScale, void (*)(TGammaScale*)>;

// The chart control: a paint box that owns data series, interactive tools, a horizontal and a
// vertical axis, three off-screen bitmaps and the visible value range, and maps between values
// and pixels. Values are stored in single precision and computed in double precision.
//
// Coordinates: bitmap coordinates are pixels of SerBitmap (0 at the panel's left and top edge);
// screen coordinates are control coordinates, bitmap coordinates plus PanelRect's left and top.
class THxChart : public TPaintBox
{
public:
    explicit THxChart(QWidget* AOwner = nullptr);
    ~THxChart() override;

    TOnSerPoint OnSerPoint;
    bool Draggin = false;
    bool Moving = false;
    bool Zooming = false;
    bool DblClicked = false;
    TRectF Zoomrect;
    float LastX = 0;
    float LastY = 0;
    float PickupX = 0;
    float PickupY = 0;
    TOnGetCaption OnGetCaption;
    // The file name, without folder and extension, that "Save image as" proposes; may be empty.
    QString SuggestedName;
    TOnEndCapture OnEndCapture;
    TOnCursorToolChange OnCursorToolChange;
    TOnBandToolChange OnBandToolChange;
    TOnToolPopup OnToolPopup;
    bool LeftButtonDown = false;
    bool RightButtonDown = false;
    THxToolList MouseControls {false};
    THxCommon* MouseCaptureControl = nullptr;
    TOnSelectToolChange OnSelectToolCreate;
    TOnSelectToolChange OnSelectToolChange;
    TOnSelectToolClick OnSelectToolClick;
    TMouseEvent OnXYCornerClick;
    TMouseEvent OnXAxesClick;
    TMouseEvent OnYAxesClick;
    THxEvents hxEvents;
    std::unique_ptr<TBitmap> SerBitmap;
    std::unique_ptr<TBitmap> ToolBitmap;
    std::unique_ptr<TBitmap> Buffer;
    bool ToolCreation = false;
    THxObjectList<THxSeries> Series {true};
    THxToolList Tools {true};
    std::unique_ptr<THxHorAxes> XAxes;
    std::unique_ptr<THxVertAxes> YAxes;
    TCategoryList Categories;
    float MinXBefore = 0, MaxXBefore = 0, MinYBefore = 0, MaxYBefore = 0;
    float MinX = 0, MaxX = 1, MinY = 0, MaxY = 1;
    float MinXMan = 0, MaxXMan = 0, MinYMan = 0, MaxYMan = 0;
    bool XMinMan = false, XMaxMan = false, YMinMan = false, YMaxMan = false;
    // A value extent that automatic scaling takes instead of the data's own, with the same margin:
    // a scale that several charts share. The manual bounds above win over it.
    std::optional<std::pair<float, float>> YExtent;
    // The same for the horizontal axis of a chart that is not categorical: the time extent of the
    // study, which all its charts drawn to scale share.
    std::optional<std::pair<float, float>> XExtent;
    int MarkSize = 6;
    TGammaScaleOwner ColorTable {nullptr, nullptr};

    // Value/pixel mapping.
    float XValueToBitmap(double X) const;
    float XValueToScreen(double X) const;
    double XValueToBitmapF(double X) const;
    double XValueToScreenF(double X) const;
    double XScreenToValue(float X) const;
    double XScreenToValueF(double X) const;
    float YValueToBitmap(double Y) const;
    float YValueToScreen(double Y) const;
    double YValueToBitmapF(double Y) const;
    double YValueToScreenF(double Y) const;
    double YScreenToValue(float Y) const;
    double YScreenToValueF(double Y) const;
    void SetXRangeFromScreen(float A, float B);
    void SetYRangeFromScreen(float A, float B);

    // Range and scaling.
    float MinXVal() const;
    float MaxXVal() const;
    float MinYVal() const;
    float MaxYVal() const;
    bool XAutoScale() const { return fXAutoscale; }
    bool YAutoScale() const { return fYAutoscale; }
    // The share of the data range the automatic range leaves free at each end.
    static constexpr double AutoScaleMargin = 0.04;
    void SetXAutoScale(bool Value);
    void SetYAutoScale(bool Value);
    void Reset();
    // An axis has turned logarithmic or back: the range it showed meant other numbers, so it
    // scales automatically again, and the tools convert the values they hold along it.
    void LogSwitched(bool vertical, bool log);
    TRectF ValueRect() const { return {MinX, MinY, MaxX, MaxY}; }
    TRectF CornerRect() const;

    // Categories.
    void AddCategory(const QString& Value, bool CategoriesSorted);
    // AddCategory for the label of one newly appended point: when the category list does not
    // change only that point needs its x value, the others keep theirs.
    void AddCategoryOfPoint(const QString& Value, bool CategoriesSorted, THxSeries* series, int point);
    bool Categorical() const { return Categories.Count() > 0; }
    void SeriesClear();

    // Tools.
    void DeleteTool(THxTool* Tool);
    void DeleteToolByObject(const void* anObject);
    template<class ToolClass> void DeleteTools()
    {
        for (int i = Tools.Count() - 1; i >= 0; --i)
            if (dynamic_cast<ToolClass*>(Tools[i]) != nullptr)
                Tools.Delete(i);
    }
    void DeleteBlackMarked();
    // Deletes the tools a user adds (cursor lines, bands, selection polygons) and repaints; the
    // axis markers and the contours a program tied to its objects stay.
    void RemoveTools();
    void AddContour(std::span<const float> xv, std::span<const float> yv, void* anObject, TAlphaColor Color);
    THxSelectTool* ActiveSelectTool() const;
    void NormalizeBandTools();
    TSingleVector GetHorCursorPositions() const;
    std::vector<QString> GetBandNames() const;
    TSingleVector GetBandPositions() const;
    // Drops every reference the chart's mouse state holds to the object, and takes it out of the
    // series or tool list without freeing it. Every chart object calls it when it goes.
    void ForgetObject(THxCommon* object);

    // Appearance.
    TAlphaColor FontColor() const { return fFontColor; }
    void SetFontColor(TAlphaColor Value);
    TAlphaColor BackColor() const { return fBackColor; }
    void SetBackColor(TAlphaColor Value);
    TAlphaColor TitleColor() const { return fTitleColor; }
    void SetTitleColor(TAlphaColor Value);
    const QString& Title() const { return fTitle; }
    void SetTitle(const QString& Value) { fTitle = Value; }
    int DotSize() const { return fDotSize; }
    void SetDotSize(int Value);
    // The colour of axis lines, ticks and tick labels: the background inverted, opaque.
    TAlphaColor AxisColor() const { return ~(fBackColor & 0x00FFFFFFu); }

    // Labelled pictures, for pictures read away from the program: Labels' title lines above the
    // plot instead of Title, and a legend of every visible series with a caption, placed in the
    // emptiest corner of the plot that holds no data, or beside the plot when none is free, or,
    // when beside it the time axis could no longer name every time point, above the plot with its
    // rows side by side. All text grows with the picture's size (LabelTextScale).
    bool ShowLabels() const { return fShowLabels; }
    void SetShowLabels(bool Value) { fShowLabels = Value; }
    const TChartLabels& Labels() const { return fLabels; }
    void SetLabels(const TChartLabels& Value) { fLabels = Value; }
    // The smaller side of the picture Draw lays out, in the control's pixels (an enlarged copy
    // counts at the size it enlarges).
    float PictureSide() const { return std::min(RenderWidth(), RenderHeight()) / fOutputScale; }
    // Where the last labelled draw put the legend, in control pixels; empty when it drew none.
    TRectF LegendRect() const { return fLegendRect; }

    // Sizing.
    TRectF PanelRect() const { return fPanelRect; }
    void SetPanelRect(const TRectF& Value);
    void SetBufferSize(float W, float H);
    void SetSize(int aWidth, int aHeight);

    // Painting.
    void Redraw();
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return fUpdating > 0; }
    void Draw();
    void CalcLayout();
    void ClearBitmaps();
    void PaintTools();
    void DrawTitle();

    // Plot convenience operations.
    void QuickPlot(std::span<const double> vector);
    void QuickPlot(const TIntVector& vector);
    void QuickPlot(std::span<const int> vector);
    void QuickPlot(const std::vector<TSingleVector>& m);
    void QuickPlot(std::span<const double> Xv, std::span<const double> Yv, int Psize, TAlphaColor aColor);
    void QuickPlot(std::span<const TPointF> p, int Psize, TAlphaColor aColor);
    void QuickPlot(std::span<const double> vector, double miny, double maxy);
    void Plot(std::span<const double> Yv, TAlphaColor aColor);
    void Plot(std::span<const double> Xv, std::span<const double> Yv, TAlphaColor aColor);

    // Image output. SaveToFile writes an SVG or PDF for those extensions, else a bitmap image.
    void SaveToFile(const QString& FileName);
    // Draws the chart, laid out at its own size, as vectors into Target (a vector file's painter),
    // mapped by Place and cut at the chart's edges. The chart's own pictures are as a fresh paint
    // leaves them afterwards.
    void DrawTo(QPainter& Target, const QTransform& Place);
    void CopyToBitmap(TBitmap& bmap);
    void CopyToClipboard(float Scale, bool Stretch);

    // Mouse state helpers of the interaction.
    void SaveRange();
    bool RangeChanged() const;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(TShiftState Shift, float X, float Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void DblClick() override;
    void DoMouseLeave() override;

private:
    // One row of a labelled picture's legend.
    struct TLegendRow
    {
        QString Name;
        TAlphaColor Color = 0;
        bool Line = false;
        float Marker = 0;
        float Left = 0; // the row's place in the legend box
        float Top = 0;
        float TextWidth = 0;
    };

    void ToolsBeforeClear(THxToolList* Sender);
    // Draw's steps after the labelled picture's fonts are set.
    void DrawPicture();
    void PaintSeries();
    // Labelled pictures (HxChartLabels.cpp).
    float LabelScale() const;
    float LabelsHeight();
    void DrawLabels();
    // Decides where the legend goes, laying the chart out again with room beside the plot when no
    // corner is free; true when SerBitmap then holds the series as the final layout draws them.
    bool PlaceLegend();
    // Collects the legend's rows and lays them out one below the other; answers the box's size.
    TSizeF LegendSize();
    // Lays the rows out side by side, in lines no wider than MaxWidth; answers the box's size.
    TSizeF LegendAcross(float MaxWidth);
    void DrawLegend();
    // The size Draw lays out for: the control's, or the one image output renders at.
    float RenderWidth() const { return fOutputSize.Width > 0 ? fOutputSize.Width : Width(); }
    float RenderHeight() const { return fOutputSize.Height > 0 ? fOutputSize.Height : Height(); }
    // Renders once at the given size (the control's when a side is not positive) into Buffer.
    void DrawAtSize(float W, float H);
    // During DrawTo: sends the panel's drawing to the target at the panel's place.
    void AimPanelAtTarget();
    // The common end of the plot operations.
    void FinishPlot(bool yAutoScale);
    // Sets every point's x value to the index of its label among the categories.
    void ReindexCategories();
    bool InsertCategory(const QString& Value, bool CategoriesSorted);
    // The finite extent of the data and the autoscaling tools along one axis: (min, max).
    std::pair<float, float> DataRange(bool vertical) const;
    int EdgeRoom(bool vertical) const;
    std::pair<float, float> Padded(float lo, float hi, double fraction, bool vertical) const;

    TAlphaColor fFontColor = 0;
    TRectF fPanelRect;
    QString fTitle;
    bool fXAutoscale = false;
    bool fYAutoscale = false;
    TAlphaColor fBackColor = 0;
    TAlphaColor fTitleColor = 0;
    int fDotSize = 1;
    int fUpdating = 0;
    TSizeF fOutputSize;
    QPainter* fVectorTarget = nullptr; // set while DrawTo runs
    QTransform fVectorPlace;
    float fOutputScale = 1; // the enlargement CopyToClipboard draws at
    bool fShowLabels = false;
    TChartLabels fLabels;
    std::vector<TLegendRow> fLegendRows;
    TRectF fLegendRect;
    float fLegendReserve = 0; // room kept right of the plot for a legend beside it
    float fLegendAbove = 0; // room kept above the plot for a legend there
};
