/*
 * Writes a study's chart grid into a multi-page PDF. TReportLayout splits the analytes (rows) and
 * subjects (columns) into pages. For each page, Write points one text canvas at the document's
 * painter, and DrawPage draws the heading, names and footer with it before painting each chart
 * straight onto the painter. A running count of drawn charts feeds the progress, and a refused
 * step makes Write return false.
 */
#include "app/Report.h"

#include "app/ExportProgress.h"
#include "app/ReportLayout.h"
#include "chart/HxChart.h"
#include "platform/Canvas.h"
#include "platform/VectorDocument.h"

#include <QPainter>
#include <stdexcept>

namespace {

constexpr float HeadingFontSize = 16;
constexpr float TextFontSize = 12;
constexpr float NameFontSize = 10;
constexpr float SwatchSide = 10;

TRectF ToTRectF(const QRectF& r)
{
    return {static_cast<float>(r.left()), static_cast<float>(r.top()), static_cast<float>(r.right()),
        static_cast<float>(r.bottom())};
}

// The text cut at its end with an ellipsis so that it fits Width.
QString Elided(TCanvas& Canvas, const QString& Text, double Width)
{
    if (Canvas.TextWidth(Text) <= Width)
        return Text;
    const QString ellipsis(QChar(0x2026));
    qsizetype lo = 0, hi = Text.size();
    // Binary search for the longest prefix that fits together with the ellipsis; mid rounds up so
    // lo = hi - 1 still moves, and if not even the ellipsis alone fits, lo ends at 0 and only the
    // ellipsis is returned.
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (Canvas.TextWidth(Text.left(mid) + ellipsis) <= Width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return Text.left(lo) + ellipsis;
}

void Say(TCanvas& Canvas, const QRectF& Rect, const QString& Text, TTextAlign HAlign, float Size)
{
    // The size is set first because Elided measures with the canvas's current font.
    Canvas.Font().Size = Size;
    Canvas.FillText(ToTRectF(Rect), Elided(Canvas, Text, Rect.width()), false, 1, HAlign, TTextAlign::Center);
}

} // namespace

TStudyReport::TStudyReport(TReportSource Source, TExportProgress* Progress)
    : fSource(std::move(Source))
    , fProgress(Progress)
{ }

bool TStudyReport::Write(const QString& FileName)
{
    const TReportLayout layout(
        static_cast<int>(fSource.Analytes.size()), static_cast<int>(fSource.Subs.size()), fSource.ChartSize);
    if (fProgress)
        fProgress->Start(static_cast<int>(fSource.Analytes.size() * fSource.Subs.size()));
    const QSizeF page = TReportLayout::PageSize();
    TVectorDocument document(FileName, TVectorFormat::Pdf,
        {static_cast<float>(page.width()), static_cast<float>(page.height())}, fSource.StudyName);
    // The heading, names and page numbers are drawn by a canvas of their own on the document.
    TCanvas text(nullptr);
    text.Fill().Color = TAlphaColors::Black;
    for (int i = 0; i < layout.PageCount(); ++i) {
        if (i > 0)
            document.NewPage();
        // Redirected for each page and ended after it, so the text lands on the page just begun.
        text.RedirectTo(&document.Painter(), QTransform(), QRectF(QPointF(0, 0), page));
        if (!DrawPage(document, text, layout, layout.Page(i)))
            return false;
        text.EndRedirect();
    }
    document.Finish();
    return true;
}

bool TStudyReport::DrawPage(
    TVectorDocument& Document, TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page)
{
    DrawHeading(Text, Layout);
    DrawNames(Text, Layout, Page);
    DrawFooter(Text, Layout, Page);
    const double scale = Layout.Scale();
    // Cells are filled row by row within the page's block; row and col are positions in the whole
    // grid, which GetChart and ChartWritten take.
    for (int r = 0; r < Page.RowCount; ++r) {
        for (int c = 0; c < Page.ColCount; ++c) {
            const int row = Page.FirstRow + r, col = Page.FirstCol + c;
            THxChart* chart = fSource.GetChart(row, col);
            if (!chart)
                throw std::logic_error("The grid has no chart for an analyte and subject it lists");
            const QPointF at = Layout.CellRect(r, c).topLeft();
            // The chart is scaled first and then moved to its cell's top-left corner, as
            // QTransform products apply left to right.
            chart->DrawTo(Document.Painter(),
                QTransform::fromScale(scale, scale) * QTransform::fromTranslate(at.x(), at.y()));
            if (fSource.ChartWritten)
                fSource.ChartWritten(row, col);
            // fDone keeps counting across pages, so Step receives the running total of charts.
            ++fDone;
            if (fProgress && !fProgress->Step(fDone))
                return false;
        }
    }
    return true;
}

void TStudyReport::DrawHeading(TCanvas& Text, const TReportLayout& Layout) const
{
    const QRectF area = Layout.HeadingRect();
    // The heading is three equal lines: with a height of 72 each is 24 high, holding the study
    // name, the facts and the legend.
    const double line = area.height() / 3;
    Say(Text, {area.left(), area.top(), area.width(), line}, fSource.StudyName, TTextAlign::Leading,
        HeadingFontSize);
    const QString facts = QStringLiteral("Investigator: %1     Data type: %2     Scale: %3")
                              .arg(fSource.User, fSource.Mode,
                                  fSource.Log ? QStringLiteral("log") : QStringLiteral("linear"));
    Say(Text, {area.left(), area.top() + line, area.width(), line}, facts, TTextAlign::Leading, TextFontSize);
    DrawLegend(Text, area.left(), area.top() + 2 * line, area.right());
}

// Swatch and name of every series, in one line; names that do not fit are cut short.
void TStudyReport::DrawLegend(TCanvas& Text, double Left, double Top, double Right) const
{
    // Must equal the line DrawHeading uses, since it comes from HeadingHeight and not from the
    // rectangle DrawHeading measured.
    const double line = TReportLayout::HeadingHeight / 3;
    Text.Font().Size = TextFontSize;
    double x = Left;
    for (const TReportLegendEntry& entry : fSource.Legend) {
        // An entry needs room for at least twice the swatch side, 20, or it and all later entries
        // are left out.
        if (x + 2 * SwatchSide > Right)
            break;
        TCanvasStateSaver saved(Text);
        Text.Fill().Color = entry.Color;
        // Centres the swatch in the line: (24 - 10) / 2 puts it 7 below Top.
        const double swatchTop = Top + (line - SwatchSide) / 2;
        Text.FillRect(ToTRectF({x, swatchTop, SwatchSide, SwatchSide}));
        x += SwatchSide + 4;
        Text.Fill().Color = TAlphaColors::Black;
        const QString name = Elided(Text, entry.Name, Right - x);
        Text.FillText(
            ToTRectF({x, Top, Right - x, line}), name, false, 1, TTextAlign::Leading, TTextAlign::Center);
        x += Text.TextWidth(name) + 16;
    }
}

void TStudyReport::DrawNames(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const
{
    // Names are indexed from the page's first column and row, so each page shows the names of its
    // own block.
    for (int c = 0; c < Page.ColCount; ++c)
        Say(Text, Layout.ColumnNameRect(c), fSource.Subs[Page.FirstCol + c], TTextAlign::Center,
            NameFontSize);
    for (int r = 0; r < Page.RowCount; ++r)
        Say(Text, Layout.RowNameRect(r), fSource.Analytes[Page.FirstRow + r], TTextAlign::Trailing,
            NameFontSize);
}

void TStudyReport::DrawFooter(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const
{
    Say(Text, Layout.FooterRect(), QStringLiteral("Page %1 of %2").arg(Page.Number).arg(Layout.PageCount()),
        TTextAlign::Center, NameFontSize);
}
