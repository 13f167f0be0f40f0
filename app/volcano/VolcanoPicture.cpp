/*
 * Turns volcano tests into pictures. FillVolcanoChart loads the chart component with one coloured
 * point series and answers which row each point stands for. PaintVolcanoMarks then draws the
 * threshold line and the names over the chart through the chart's own value-to-pixel mapping, so
 * it needs the chart laid out and drawn first. DrawVolcanoInto does both on a chart of its own
 * into any painter, and SaveVolcano and DrawWhatChangedPage build files and the report page on it.
 */
#include "app/volcano/VolcanoPicture.h"

#include "app/study/ChartContent.h"
#include "app/volcano/VolcanoTests.h"
#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxPointSeries.h"
#include "platform/AlphaColor.h"
#include "platform/AtomicFile.h"
#include "platform/PngEncoder.h"
#include "platform/VectorDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor Rise = 0xFFD62728;
constexpr TAlphaColor Fall = 0xFF1F77B4;
constexpr TAlphaColor Quiet = 0xFFA8A8A8;
constexpr int PointSize = 5;
// At most this many names are written over the chart.
constexpr int NamedAtMost = 12;

bool Significant(const TAnalyteTest& Row)
{
    // A NaN q is never below the level, so a row without q stays grey.
    return Row.Q < TVolcanoTests::Level;
}

TAlphaColor PointColor(const TAnalyteTest& Row)
{
    if (!Significant(Row))
        return Quiet;
    // A significant change of exactly 0 counts as a rise.
    return Row.Change >= 0 ? Rise : Fall;
}

QFont NameFont()
{
    QFont Font(QStringLiteral("DejaVu Sans"));
    Font.setPixelSize(11);
    return Font;
}

// The points drawn last are on top: the grey ones first, then those in colour.
std::vector<int> DrawingOrder(const TVolcanoTests& Tests)
{
    // Two passes, grey then colour, add each row whose test ran once; rows 0 and 1 significant and
    // rows 2 and 3 not give the order 2, 3, 0, 1.
    std::vector<int> Order;
    for (const bool Coloured : {false, true})
        for (int I = 0; I < int(Tests.Rows.size()); ++I) {
            const TAnalyteTest& Row = Tests.Rows[std::size_t(I)];
            if (Row.Result.Ran() && Significant(Row) == Coloured)
                Order.push_back(I);
        }
    return Order;
}

void PaintThreshold(QPainter& Painter, const THxChart& Chart, double Threshold)
{
    // Threshold is NaN when no row is below the level, and then no line is drawn.
    if (std::isnan(Threshold))
        return;
    const TRectF Panel = Chart.PanelRect();
    // The line lies at the largest significant p, in the -log10 p the y axis uses; a p of 0.002
    // puts it at about 2.7.
    const double Y = Chart.YValueToScreenF(-std::log10(Threshold));
    // A line outside the panel, as when zoomed in, is not drawn.
    if (Y < Panel.Top || Y > Panel.Bottom)
        return;
    QPen Pen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine);
    Painter.setPen(Pen);
    Painter.drawLine(QPointF(Panel.Left, Y), QPointF(Panel.Right, Y));
    Painter.setFont(NameFont());
    Painter.drawText(QRectF(Panel.Left + 3, Y - 15, Panel.Width() - 6, 14), Qt::AlignRight | Qt::AlignBottom,
        QStringLiteral("q = %1").arg(TVolcanoTests::Level));
}

void PaintNames(QPainter& Painter, const THxChart& Chart, const TVolcanoTests& Tests)
{
    const TRectF Panel = Chart.PanelRect();
    const QRectF Inside(Panel.Left, Panel.Top, Panel.Width(), Panel.Height());
    const QFont Font = NameFont();
    const QFontMetricsF Metrics(Font);
    Painter.setFont(Font);
    std::vector<QRectF> Taken;
    int Named = 0;
    // Rows come in the order of Tests.Rows, which VolcanoTestsOf sorts by p; the walk stops at
    // NamedAtMost names or at the first row whose q is not below the level.
    for (const TAnalyteTest& Row : Tests.Rows) {
        if (Named == NamedAtMost || !Significant(Row))
            break;
        const QString Name = Tests.Analytes.value(Row.Analyte);
        const double X = Chart.XValueToScreenF(Row.Change);
        const double Y = Chart.YValueToScreenF(-std::log10(Row.Result.P));
        const double Width = Metrics.horizontalAdvance(Name);
        // Right of the point, else left of it: the first place inside the panel that covers no
        // name already written.
        const auto Free = [&](const QRectF& Box) {
            return Inside.contains(Box) && std::none_of(Taken.begin(), Taken.end(), [&](const QRectF& T) {
                return T.intersects(Box);
            });
        };
        // A point at the panel's top or bottom edge has its name moved inside.
        const double Top
            = std::clamp(Y - Metrics.height() / 2, Inside.top(), Inside.bottom() - Metrics.height());
        // The first try is 5 pixels right of the point.
        QRectF Box(X + 5, Top, Width, Metrics.height());
        if (!Free(Box))
            Box.moveLeft(X - 5 - Width);
        // With neither side free the name is left out and not counted, so a later row can still
        // take one of the NamedAtMost places.
        if (!Free(Box))
            continue;
        Taken.push_back(Box);
        // The name takes its point's colour, darkened to read on white.
        Painter.setPen(ToQColor(PointColor(Row)).darker(140));
        Painter.drawText(Box, Qt::AlignLeft | Qt::AlignVCenter, Name);
        ++Named;
    }
}

} // namespace

std::shared_ptr<const TVolcanoPoints> FillVolcanoChart(THxChart& Chart, const TVolcanoTests& Tests)
{
    // Each fill clears the chart's series, so a new fill never adds to an old one.
    auto Points = std::make_shared<TVolcanoPoints>();
    Chart.SeriesClear();
    Chart.SetTitle(Tests.Description());
    Chart.SuggestedName = QStringLiteral("volcano_") + Tests.Mode;
    Chart.XAxes->SetTitle(
        Tests.Compare() ? QStringLiteral("difference of log2 change") : QStringLiteral("log2 change"));
    Chart.YAxes->SetTitle(QStringLiteral("-log10 p"));
    // The chart's series list owns the series from its construction on.
    auto* Series = new THxPointSeries(&Chart);
    Series->PointSize = PointSize;
    for (const int I : DrawingOrder(Tests)) {
        const TAnalyteTest& Row = Tests.Rows[std::size_t(I)];
        Series->AddXY(float(Row.Change), float(-std::log10(Row.Result.P)), PointColor(Row));
        // Entry k holds the row of the k-th point added, the map PointText and ChartMouseUp read.
        Points->Rows.push_back(I);
    }
    return Points;
}

void PaintVolcanoMarks(QPainter& Painter, const THxChart& Chart, const TVolcanoTests& Tests)
{
    // Pen, font and hints are restored so the caller's painter comes back as it was.
    Painter.save();
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintThreshold(Painter, Chart, Tests.Threshold());
    PaintNames(Painter, Chart, Tests);
    Painter.restore();
}

void DrawVolcanoInto(QPainter& Painter, const TVolcanoTests& Tests, const QRectF& Area)
{
    // A chart of its own, sized to Area, so the picture does not depend on the panel's chart or
    // its zoom.
    THxChart Chart;
    SetGridLook(Chart);
    Chart.resize(Area.size().toSize());
    FillVolcanoChart(Chart, Tests);
    // Place moves the chart's origin to Area's top left; the marks use the same translation so
    // they land on the points.
    const QTransform Place = QTransform::fromTranslate(Area.left(), Area.top());
    // The chart leaves its clip on the painter; what is drawn after it must not be cut by it.
    Painter.save();
    // The chart is drawn first because the marks read its layout as last drawn.
    Chart.DrawTo(Painter, Place);
    Painter.restore();
    Painter.save();
    // Combining keeps the caller's transform, such as a page scale, under the translation.
    Painter.setTransform(Place, true);
    PaintVolcanoMarks(Painter, Chart, Tests);
    Painter.restore();
}

void DrawWhatChangedPage(QPainter& Painter, const TVolcanoTests& Tests, const QRectF& Area)
{
    constexpr int Listed = 20;
    constexpr double Line = 15;
    QFont Title(QStringLiteral("DejaVu Sans"));
    Title.setPixelSize(16);
    Title.setBold(true);
    QFont Text = NameFont();
    Painter.save();
    Painter.setPen(Qt::black);
    Painter.setFont(Title);
    Painter.drawText(QRectF(Area.left(), Area.top(), Area.width(), 22), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("What changed"));
    Painter.setFont(Text);
    Painter.drawText(QRectF(Area.left(), Area.top() + 22, Area.width(), Line),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("%1. In colour: q < %2 (Benjamini-Hochberg over the %3 analytes tested).")
            .arg(Tests.Description())
            .arg(TVolcanoTests::Level)
            .arg(Tests.Rows.size()));
    // With 7 rows, 7 lines and the header make a table 8 × 15 = 120 pixels high.
    const int Shown = std::min<int>(Listed, int(Tests.Rows.size()));
    const double TableHeight = (Shown + 1) * Line;
    // The picture starts 44 below the top, under the title and the text line; its height is what
    // the table and a 10-pixel gap leave, kept between 200 and 480: with a height of 800 and 20
    // rows, 800 − 44 − 315 − 10 = 431.
    const QRectF Picture(Area.left(), Area.top() + 44, std::min(Area.width(), 720.0),
        std::clamp(Area.height() - 44 - TableHeight - 10, 200.0, 480.0));
    // Restored before the chart is drawn, which saves and restores the painter itself.
    Painter.restore();
    DrawVolcanoInto(Painter, Tests, Picture);
    Painter.save();
    Painter.setFont(Text);
    Painter.setPen(Qt::black);
    const QStringList Header {QStringLiteral("analyte"), QStringLiteral("n"),
        Tests.Compare() ? QStringLiteral("difference") : QStringLiteral("log2 change"),
        QStringLiteral("statistic"), QStringLiteral("p"), QStringLiteral("q")};
    // One width per column of the header; each cell keeps 6 pixels free on its right.
    const std::vector<double> Widths {220, 50, 100, 100, 100, 100};
    double Top = Picture.bottom() + 10;
    const auto Row = [&](const QStringList& Fields) {
        double Left = Area.left();
        for (qsizetype I = 0; I < Fields.size(); ++I) {
            const double W = Widths[std::size_t(I)];
            // Text too wide for its cell is cut with an ellipsis; names align left, numbers right.
            Painter.drawText(QRectF(Left, Top, W - 6, Line),
                (I == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                QFontMetricsF(Painter.font()).elidedText(Fields[I], Qt::ElideRight, W - 6));
            Left += W;
        }
        Top += Line;
    };
    Row(Header);
    const auto Number
        = [](double V) { return std::isnan(V) ? QStringLiteral("NA") : QString::number(V, 'g', 4); };
    // The table lists the first Shown rows in the order of Tests.Rows.
    for (int I = 0; I < Shown; ++I) {
        const TAnalyteTest& T = Tests.Rows[std::size_t(I)];
        Row({Tests.Analytes.value(T.Analyte), QString::number(T.N), Number(T.Change),
            Number(T.Result.Statistic), Number(T.Result.P), Number(T.Q)});
    }
    Painter.restore();
}

void SaveVolcano(const TVolcanoTests& Tests, const QString& FileName, int Width, int Height)
{
    const QRectF Area(0, 0, Width, Height);
    // SVG or PDF by VectorFormatOf; any other name gets a PNG.
    if (const auto Format = VectorFormatOf(FileName)) {
        TVectorDocument Document(FileName, *Format, {float(Width), float(Height)}, Tests.Description());
        DrawVolcanoInto(Document.Painter(), Tests, Area);
        Document.Finish();
        return;
    }
    // A white background under the chart, with no alpha channel.
    QImage Image(Width, Height, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    DrawVolcanoInto(Painter, Tests, Area);
    // The painter is ended before encoding so that every drawing is in the image.
    Painter.end();
    WriteFileAtomically(FileName, EncodePng(Image));
}
