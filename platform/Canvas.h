#pragma once

#include "platform/CanvasState.h"
#include "platform/Geometry.h"
#include "platform/PixelLines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QImage;
class QPaintDevice;
class TBitmap;

// A drawing surface with the state the chart relies on (fill, stroke, font, matrix) and scenes:
// a QPainter is open on the device while at least one scene is, so scenes nest freely.
// Rectangles and lines are drawn without anti-aliasing so that their pixels are exact: a one-pixel
// line at whole x lights column x (from its smaller y up to, not including, its larger y), and a
// rectangle (l, t, r, b) fills l <= x < r, t <= y < b.
// Text is anti-aliased and drawn with the fill colour.
class TCanvas
{
public:
    explicit TCanvas(QPaintDevice* device);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TCanvasState State;
    TFillState& Fill() { return State.Fill; }
    TStrokeState& Stroke() { return State.Stroke; }
    TFontSpec& Font() { return State.Font; }

    void SaveState();
    void RestoreState();

    bool BeginScene();
    void EndScene();
    bool InScene() const { return fSceneDepth > 0; }

    // Sends what this canvas draws into Target, an open painter on another device (a vector file),
    // mapped by Place and cut at Clip (in Target's coordinates), until EndRedirect. The canvas's
    // own device is left as it is meanwhile. Lines and outlines move by half a pixel, so that they
    // cover the same pixels as on a bitmap when the target is rendered at its size.
    void RedirectTo(QPainter* Target, const QTransform& Place, const QRectF& Clip);
    void EndRedirect();
    bool Redirected() const { return fTarget != nullptr; }
    // Fills rect with color, replacing what is there on a bitmap; a redirected canvas paints it.
    void Erase(const TRectF& rect, TAlphaColor color);

    void FillRect(const TRectF& rect, float opacity = 1);
    void DrawRect(const TRectF& rect, float opacity = 1);
    void DrawLine(TPointF a, TPointF b, float opacity = 1);
    void FillPolygon(const std::vector<TPointF>& polygon, float opacity = 1);
    void FillText(const TRectF& rect, const QString& text, bool wordWrap, float opacity, TTextAlign hAlign,
        TTextAlign vAlign);
    float TextWidth(const QString& text);
    float TextHeight(const QString& text);
    // Draws the part src of bitmap into dst; smooth = false keeps enlarged pixels as square blocks.
    void DrawBitmap(const TBitmap& bitmap, const TRectF& src, const TRectF& dst, float opacity, bool smooth);

private:
    struct TFontEntry
    {
        QFont Font;
        QFontMetricsF Metrics;
        QHash<QString, float> Widths;
        // Laid-out single lines, so that repeated texts (tick numbers, titles) skip shaping.
        QHash<QString, QStaticText> Lines;
    };

    // The fonts of one thread, shared by every canvas drawing there; Id is never reused.
    struct TFontStore
    {
        quint64 Id;
        QHash<QString, std::shared_ptr<TFontEntry>> Entries;
    };
    static TFontStore& ThreadFonts();
    TFontEntry& CurrentFont();
    bool Prepare(float opacity, bool stroke = false);
    bool DrawPixelLine(TPointF a, TPointF b, float opacity);
    void PrepareTarget(bool stroke);
    void UsePen();
    void UseBrush(TAlphaColor color);
    void UseTextPen(TAlphaColor color);

    QPaintDevice* fDevice;
    QImage* fImage = nullptr; // the device when it is an image
    // Set while our own painter is open on an image the lines can be written into.
    std::optional<TPixelLines> fLines;
    std::unique_ptr<QPainter> fOwnPainter;
    QPainter* fPainter = nullptr; // the painter of the open scene: our own or the redirect target
    QPainter* fTarget = nullptr;
    QTransform fPlace;
    QRectF fClip;
    int fSceneDepth = 0;
    // What the open painter holds, so that unchanged pens and brushes are not set again.
    enum class TPainterPen {
        Unknown,
        Stroke,
        Text,
        None
    };
    TPainterPen fPenKind = TPainterPen::Unknown;
    TStrokeState fPen;
    TAlphaColor fTextColor = 0;
    bool fBrushSet = false;
    TAlphaColor fBrush = 0;
    const TFontEntry* fPainterFont = nullptr;
    bool fPainterIdentity = true;
    std::vector<TCanvasState> fSaved;
    // The font last used, and the thread's store it belongs to.
    TFontSpec fCachedSpec;
    TFontEntry* fCachedEntry = nullptr;
    quint64 fCachedStore = 0;
};

// Saves the canvas state and restores it when the scope ends.
class TCanvasStateSaver
{
public:
    explicit TCanvasStateSaver(TCanvas& canvas)
        : fCanvas(canvas)
    {
        fCanvas.SaveState();
    }
    ~TCanvasStateSaver() { fCanvas.RestoreState(); }
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;

private:
    TCanvas& fCanvas;
};

// Opens a scene for the length of a scope; Active() tells whether it could be opened.
class TSceneScope
{
public:
    explicit TSceneScope(TCanvas& canvas)
        : fCanvas(canvas)
        , fActive(canvas.BeginScene())
    { }
    ~TSceneScope()
    {
        if (fActive)
            fCanvas.EndScene();
    }
    TSceneScope(const TSceneScope&) = delete;
    TSceneScope& operator=(const TSceneScope&) = delete;
    bool Active() const { return fActive; }

private:
    TCanvas& fCanvas;
    bool fActive;
};
