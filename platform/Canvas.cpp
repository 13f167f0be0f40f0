#include "platform/Canvas.h"

#include "platform/Bitmap.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <atomic>

namespace {

// The canvas that last set up a redirect target's painter (clip, pens) on this thread.
thread_local const TCanvas* TargetUser = nullptr;

// Width caches are per font; this bounds them for programs that draw ever new texts.
constexpr int MaxCachedWidths = 4096;

QRectF ToQRectF(const TRectF& r)
{
    return QRectF(r.Left, r.Top, r.Width(), r.Height());
}

Qt::Alignment ToQtAlign(TTextAlign h, TTextAlign v)
{
    Qt::Alignment a;
    switch (h) {
    case TTextAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    case TTextAlign::Leading:
        a |= Qt::AlignLeft;
        break;
    case TTextAlign::Trailing:
        a |= Qt::AlignRight;
        break;
    }
    switch (v) {
    case TTextAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case TTextAlign::Leading:
        a |= Qt::AlignTop;
        break;
    case TTextAlign::Trailing:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

} // namespace

TCanvas::TCanvas(QPaintDevice* device)
    : fDevice(device)
    , fImage(
          device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr)
{ }

TCanvas::~TCanvas()
{
    if (fOwnPainter)
        fOwnPainter->end();
}

void TCanvas::SaveState()
{
    fSaved.push_back(State);
}

void TCanvas::RestoreState()
{
    if (fSaved.empty())
        return;
    State = fSaved.back();
    fSaved.pop_back();
}

bool TCanvas::BeginScene()
{
    if (fSceneDepth == 0) {
        if (fTarget) {
            fPainter = fTarget;
        } else {
            if (fDevice == nullptr || fDevice->width() <= 0 || fDevice->height() <= 0)
                return false;
            fOwnPainter = std::make_unique<QPainter>();
            if (!fOwnPainter->begin(fDevice)) {
                fOwnPainter.reset();
                return false;
            }
            fPainter = fOwnPainter.get();
            fPainter->setRenderHint(QPainter::Antialiasing, false);
            fPainter->setRenderHint(QPainter::TextAntialiasing, true);
            // The lines are written into the memory the painter writes into, and, like the
            // painter's own writes, do not detach the image.
            if (fImage && TPixelLines::Enabled() && TPixelLines::Accepts(*fImage))
                fLines.emplace(const_cast<uchar*>(fImage->constBits()), *fImage);
        }
        fPenKind = TPainterPen::Unknown;
        fBrushSet = false;
        fPainterIdentity = true;
        fPainterFont = nullptr;
    }
    ++fSceneDepth;
    return true;
}

void TCanvas::EndScene()
{
    if (fSceneDepth == 0)
        return;
    if (--fSceneDepth == 0) {
        if (fOwnPainter) {
            fOwnPainter->end();
            fOwnPainter.reset();
        }
        fPainter = nullptr;
        fLines.reset();
    }
}

void TCanvas::RedirectTo(QPainter* Target, const QTransform& Place, const QRectF& Clip)
{
    Q_ASSERT(!InScene());
    fTarget = Target;
    TargetUser = nullptr;
    fPlace = Place;
    fClip = Clip;
}

void TCanvas::EndRedirect()
{
    Q_ASSERT(!InScene());
    fTarget = nullptr;
}

void TCanvas::Erase(const TRectF& rect, TAlphaColor color)
{
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(1))
        return;
    if (!fTarget)
        fPainter->setCompositionMode(QPainter::CompositionMode_Source);
    fPainter->fillRect(ToQRectF(rect), ToQColor(color));
    if (!fTarget)
        fPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Charts drawn one after the other on a thread (an export, the grid) measure and lay out the same
// tick labels and titles, so the fonts with their widths and laid-out lines are kept per thread for
// every canvas there, not per canvas. Stores are numbered, so that a canvas drawn on another thread
// afterwards never takes an entry of a store that belongs to a thread that may have ended.
TCanvas::TFontStore& TCanvas::ThreadFonts()
{
    static std::atomic<quint64> lastId {0};
    thread_local TFontStore store {++lastId, {}};
    return store;
}

TCanvas::TFontEntry& TCanvas::CurrentFont()
{
    TFontStore& store = ThreadFonts();
    if (fCachedEntry != nullptr && fCachedStore == store.Id && fCachedSpec == State.Font)
        return *fCachedEntry;
    // A device without pixels (an empty bitmap) measures like a bitmap of 96 dots per inch.
    static const QImage reference = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    const bool usable = fDevice != nullptr && fDevice->width() > 0 && fDevice->height() > 0;
    const QPaintDevice* metricsDevice = usable ? fDevice : &reference;
    const int dpi = metricsDevice->logicalDpiY() > 0 ? metricsDevice->logicalDpiY() : 96;
    const QString key = State.Font.Family + QLatin1Char('/') + QString::number(State.Font.Size, 'g', 9)
        + QLatin1Char('/') + QString::number(dpi);
    auto it = store.Entries.find(key);
    if (it == store.Entries.end()) {
        QFont font(State.Font.Family);
        // Sizes are device-independent pixels; QFont takes fractional sizes only in points.
        font.setPointSizeF(std::max(0.01, State.Font.Size * 72.0 / dpi));
        QFontMetricsF metrics(font, const_cast<QPaintDevice*>(metricsDevice));
        it = store.Entries.insert(key, std::make_shared<TFontEntry>(TFontEntry {font, metrics, {}, {}}));
    }
    fCachedSpec = State.Font;
    fCachedEntry = it.value().get();
    fCachedStore = store.Id;
    return *fCachedEntry;
}

bool TCanvas::Prepare(float opacity, bool stroke)
{
    if (!fPainter)
        return false;
    if (fPainter->opacity() != opacity)
        fPainter->setOpacity(opacity);
    if (fTarget) {
        PrepareTarget(stroke);
        return true;
    }
    // Most drawing is untransformed; comparing whole matrices would cost more than drawing.
    const bool identity = State.Matrix.isIdentity();
    if (identity != fPainterIdentity || (!identity && fPainter->transform() != State.Matrix)) {
        fPainter->setTransform(State.Matrix);
        fPainterIdentity = identity;
    }
    return true;
}

// Several canvases share a redirect target, so the one that draws sets clip and pens anew whenever
// another one drew last.
void TCanvas::PrepareTarget(bool stroke)
{
    if (TargetUser != this) {
        fTarget->setTransform(QTransform());
        fTarget->setClipRect(fClip);
        fPenKind = TPainterPen::Unknown;
        fBrushSet = false;
        fPainterFont = nullptr;
        TargetUser = this;
    }
    const QTransform place = stroke ? fPlace * QTransform::fromTranslate(0.5, 0.5) : fPlace;
    const QTransform transform = State.Matrix * place;
    if (fTarget->transform() != transform)
        fTarget->setTransform(transform);
}

void TCanvas::UsePen()
{
    if (State.Stroke.Kind == TBrushKind::None) {
        if (fPenKind != TPainterPen::None)
            fPainter->setPen(Qt::NoPen);
        fPenKind = TPainterPen::None;
        return;
    }
    if (fPenKind == TPainterPen::Stroke && fPen == State.Stroke)
        return;
    fPainter->setPen(QPen(
        ToQColor(State.Stroke.Color), State.Stroke.Thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    fPenKind = TPainterPen::Stroke;
    fPen = State.Stroke;
}

void TCanvas::UseTextPen(TAlphaColor color)
{
    if (fPenKind == TPainterPen::Text && fTextColor == color)
        return;
    fPainter->setPen(ToQColor(color));
    fPenKind = TPainterPen::Text;
    fTextColor = color;
}

void TCanvas::UseBrush(TAlphaColor color)
{
    if (fPenKind != TPainterPen::None)
        fPainter->setPen(Qt::NoPen);
    fPenKind = TPainterPen::None;
    if (fBrushSet && fBrush == color)
        return;
    fPainter->setBrush(QBrush(ToQColor(color)));
    fBrushSet = true;
    fBrush = color;
}

void TCanvas::FillRect(const TRectF& rect, float opacity)
{
    if (State.Fill.Kind == TBrushKind::None)
        return;
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(opacity))
        return;
    fPainter->fillRect(ToQRectF(rect), ToQColor(State.Fill.Color));
}

void TCanvas::DrawRect(const TRectF& rect, float opacity)
{
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(opacity, true))
        return;
    UsePen();
    fPainter->setBrush(Qt::NoBrush);
    fBrushSet = false;
    fPainter->drawRect(ToQRectF(rect));
}

// An opaque one-pixel line on an image, untransformed or only moved, is written into its pixels
// directly: the painter would light the same pixels at many times the cost.
bool TCanvas::DrawPixelLine(TPointF a, TPointF b, float opacity)
{
    const TStrokeState& pen = State.Stroke;
    if (!fLines || opacity != 1 || pen.Kind != TBrushKind::Solid || pen.Thickness != 1
        || AlphaOf(pen.Color) != 255 || State.Matrix.type() > QTransform::TxTranslate)
        return false;
    const double dx = State.Matrix.dx(), dy = State.Matrix.dy();
    const double x1 = a.X + dx, y1 = a.Y + dy, x2 = b.X + dx, y2 = b.Y + dy;
    if (!fLines->Drawable(x1, y1, x2, y2))
        return false;
    fLines->Line(x1, y1, x2, y2, pen.Color);
    return true;
}

void TCanvas::DrawLine(TPointF a, TPointF b, float opacity)
{
    TSceneScope scene(*this);
    if (!scene.Active() || DrawPixelLine(a, b, opacity) || !Prepare(opacity, true))
        return;
    UsePen();
    fPainter->drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
}

void TCanvas::FillPolygon(const std::vector<TPointF>& polygon, float opacity)
{
    if (State.Fill.Kind == TBrushKind::None || polygon.empty())
        return;
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(opacity))
        return;
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(polygon.size()));
    for (const TPointF& p : polygon)
        poly.append(QPointF(p.X, p.Y));
    UseBrush(State.Fill.Color);
    fPainter->drawPolygon(poly);
}

void TCanvas::FillText(const TRectF& rect, const QString& text, bool wordWrap, float opacity,
    TTextAlign hAlign, TTextAlign vAlign)
{
    if (State.Fill.Kind == TBrushKind::None || text.isEmpty())
        return;
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(opacity))
        return;
    TFontEntry& font = CurrentFont();
    if (fPainterFont != &font) {
        fPainter->setFont(font.Font);
        fPainterFont = &font;
    }
    UseTextPen(State.Fill.Color);
    if (wordWrap) {
        const int flags = static_cast<int>(ToQtAlign(hAlign, vAlign)) | Qt::TextDontClip | Qt::TextWordWrap;
        fPainter->drawText(ToQRectF(rect), flags, text);
        return;
    }
    // One line: placed on its baseline directly, which spares Qt's text layout.
    const float w = TextWidth(text);
    const double h = font.Metrics.height();
    const double x = hAlign == TTextAlign::Leading ? rect.Left
        : hAlign == TTextAlign::Trailing           ? rect.Right - w
                                                   : (rect.Left + rect.Right - w) / 2.0;
    const double top = vAlign == TTextAlign::Leading ? rect.Top
        : vAlign == TTextAlign::Trailing             ? rect.Bottom - h
                                                     : (rect.Top + rect.Bottom - h) / 2.0;
    auto it = font.Lines.constFind(text);
    if (it == font.Lines.constEnd()) {
        if (font.Lines.size() >= MaxCachedWidths)
            font.Lines.clear();
        QStaticText line(text);
        line.setTextFormat(Qt::PlainText);
        line.setPerformanceHint(QStaticText::AggressiveCaching);
        line.prepare(QTransform(), font.Font);
        it = font.Lines.insert(text, line);
    }
    fPainter->drawStaticText(QPointF(x, top), it.value());
}

float TCanvas::TextWidth(const QString& text)
{
    TFontEntry& entry = CurrentFont();
    auto it = entry.Widths.constFind(text);
    if (it != entry.Widths.constEnd())
        return it.value();
    const float w = static_cast<float>(entry.Metrics.horizontalAdvance(text));
    if (entry.Widths.size() >= MaxCachedWidths)
        entry.Widths.clear();
    entry.Widths.insert(text, w);
    return w;
}

float TCanvas::TextHeight(const QString& text)
{
    Q_UNUSED(text);
    return static_cast<float>(CurrentFont().Metrics.height());
}

void TCanvas::DrawBitmap(
    const TBitmap& bitmap, const TRectF& src, const TRectF& dst, float opacity, bool smooth)
{
    // A redirected bitmap's drawing is on its target already; its own pixels are stale.
    if (bitmap.IsEmpty() || bitmap.CanvasRedirected())
        return;
    TSceneScope scene(*this);
    if (!scene.Active() || !Prepare(opacity))
        return;
    fPainter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    fPainter->drawImage(ToQRectF(dst), bitmap.Image(), ToQRectF(src));
}
