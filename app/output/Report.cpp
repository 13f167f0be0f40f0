/*
 * Writes the study report as one PDF. Write walks the pages in order: contents pages, then up to
 * two pages that show the study whole, then the chart pages that TReportLayout lays out. One text
 * canvas is pointed at the document's painter for each page and draws the heading, names and
 * footer. Charts are drawn straight onto that painter by DrawChart, and each one counts as a
 * progress step. A false answer from the progress ends Write at once. The layout is rebuilt from
 * the source on each call to Layout, so PageCount and Write agree as long as the source does not
 * change between them.
 */
#include "app/output/Report.h"

#include "app/output/ExportProgress.h"
#include "app/output/ReportLayout.h"
#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "platform/Canvas.h"
#include "platform/VectorDocument.h"

#include <QPainter>
#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>

namespace {

// Text sizes for the study name, the heading lines and the row, column and footer names;
// SwatchSide is the side of a legend swatch.
constexpr float HeadingFontSize = 16;
constexpr float TextFontSize = 12;
constexpr float NameFontSize = 10;
constexpr float SwatchSide = 10;

// TRectF takes the four edges rather than an origin and size, so right() and bottom() are passed.
TRectF ToTRectF(const QRectF& r)
{
    return {static_cast<float>(r.left()), static_cast<float>(r.top()), static_cast<float>(r.right()),
        static_cast<float>(r.bottom())};
}

// The font size set here stays on the canvas after the call. The text is shortened to the
// rectangle's width and centred vertically.
void Say(TCanvas& Canvas, const QRectF& Rect, const QString& Text, TTextAlign HAlign, float Size)
{
    Canvas.Font().Size = Size;
    Canvas.FillText(
        ToTRectF(Rect), ElidedText(Canvas, Text, Rect.width()), false, 1, HAlign, TTextAlign::Center);
}

// Wraps the text in curly double quotes.
QString Quoted(const QString& Text)
{
    return QStringLiteral("\u201c%1\u201d").arg(Text);
}

// The names of a block: one name, or the first and the last.
QString BlockNames(const QStringList& Names, int First, int PerBlock)
{
    // With 10 names, First 8 and PerBlock 4, last = min(12, 10) - 1 = 9, giving "name8 – name9".
    // With First 9, last is 9, so only the one name is given. Names.value gives an empty string
    // for an index out of range.
    const int last = std::min(First + PerBlock, static_cast<int>(Names.size())) - 1;
    if (last <= First)
        return Names.value(First);
    return Names[First] + QStringLiteral(" \u2013 ") + Names[last];
}

} // namespace

TStudyReport::TStudyReport(TReportSource Source, TExportProgress* Progress)
    : fSource(std::move(Source))
    , fProgress(Progress)
{ }

TReportLayout TStudyReport::Layout() const
{
    return TReportLayout(static_cast<int>(fSource.Analytes.size()), static_cast<int>(fSource.Subs.size()),
        fSource.ChartSize, fSource.StudyPageCount(), !fSource.SubGroups.isEmpty());
}

int TStudyReport::PageCount() const
{
    return Layout().PageCount();
}

bool TStudyReport::Write(const QString& FileName)
{
    const TReportLayout layout = Layout();
    // Every chart is one step, so the total is analytes times subjects.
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
        text.RedirectTo(&document.Painter(), QTransform(), QRectF(QPointF(0, 0), page));
        // With 2 contents pages and 1 study page, i = 2 gives chartPage -1, which selects a study
        // page with Index 0, and i = 3 gives chart page 0.
        const int chartPage = i - layout.ContentsPageCount() - layout.OverviewPageCount();
        if (i < layout.ContentsPageCount())
            DrawContents(text, layout, i);
        else if (chartPage < 0)
            DrawStudyPage(document, text, layout, i - layout.ContentsPageCount(), i + 1);
        else if (!DrawPage(document, text, layout, layout.Page(chartPage)))
            return false;
        text.EndRedirect();
    }
    // Reached only when every page has been drawn; a stop returns false above, without this call.
    document.Finish();
    return true;
}

void TStudyReport::DrawStudyPage(
    TVectorDocument& Document, TCanvas& Text, const TReportLayout& Layout, int Index, int Number) const
{
    DrawHeading(Text, Layout);
    // The footer needs only the page number, so the other fields of this page stay at their
    // defaults.
    TReportPage page;
    page.Number = Number;
    DrawFooter(Text, Layout, page);
    // Index 0 draws the overview when there is one. Otherwise, as with Index 1, it draws what
    // changed, so a source with only DrawWhatChanged puts that on the first study page.
    const auto& Draw = Index == 0 && fSource.DrawOverview ? fSource.DrawOverview : fSource.DrawWhatChanged;
    Draw(Document.Painter(), Layout.BodyRect());
}

bool TStudyReport::DrawPage(
    TVectorDocument& Document, TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page)
{
    DrawHeading(Text, Layout);
    DrawNames(Text, Layout, Page);
    DrawFooter(Text, Layout, Page);
    const double scale = Layout.Scale();
    for (int r = 0; r < Page.RowCount; ++r) {
        for (int c = 0; c < Page.ColCount; ++c) {
            // Page.FirstRow and Page.FirstCol turn the cell's place on the page into the analyte
            // and subject indexes that GetChart takes.
            const int row = Page.FirstRow + r, col = Page.FirstCol + c;
            THxChart* chart = fSource.GetChart(row, col);
            if (!chart)
                throw std::logic_error("The grid has no chart for an analyte and subject it lists");
            DrawChart(Document, *chart, Layout.CellRect(r, c), scale);
            // Called before the progress step, so the owner may free the chart even when the
            // export stops here.
            if (fSource.ChartWritten)
                fSource.ChartWritten(row, col);
            // fDone counts across all pages, so Step receives the running total rather than a
            // count per page.
            ++fDone;
            if (fProgress && !fProgress->Step(fDone))
                return false;
        }
    }
    return true;
}

// The rows and columns name the chart, so the chart leaves out its own title and value-axis title
// while it is drawn here.
void TStudyReport::DrawChart(
    TVectorDocument& Document, THxChart& Chart, const QRectF& Cell, double Scale) const
{
    const QString title = Chart.Title();
    const QString axisTitle = Chart.YAxes->Title();
    const bool labels = Chart.ShowLabels();
    // The guard puts the title, axis title and labels back even when DrawTo raises.
    const auto restore = qScopeGuard([&] {
        Chart.SetTitle(title);
        Chart.YAxes->SetTitle(axisTitle);
        Chart.SetShowLabels(labels);
    });
    Chart.SetTitle(QString());
    Chart.YAxes->SetTitle(QString());
    Chart.SetShowLabels(false);
    // QTransform applies the left factor first: the chart is scaled by Scale, then moved to the
    // cell's top-left corner.
    Chart.DrawTo(Document.Painter(),
        QTransform::fromScale(Scale, Scale) * QTransform::fromTranslate(Cell.left(), Cell.top()));
}

// The study's name and the day, what the charts show, how they were chosen, and the legend.
void TStudyReport::DrawHeading(TCanvas& Text, const TReportLayout& Layout) const
{
    const QRectF area = Layout.HeadingRect();
    // The heading is cut into four equal lines: name and date, facts, choice, legend.
    const double line = area.height() / 4;
    // An invalid date means today.
    const QDate date = fSource.Date.isValid() ? fSource.Date : QDate::currentDate();
    Say(Text, {area.left(), area.top(), area.width(), line}, date.toString(Qt::ISODate), TTextAlign::Trailing,
        TextFontSize);
    // The name gets only 80% of the width, so it is shortened rather than running into the date,
    // which is aligned to the right.
    Say(Text, {area.left(), area.top(), area.width() * 0.8, line}, fSource.StudyName, TTextAlign::Leading,
        HeadingFontSize);
    QStringList facts
        = {QStringLiteral("Investigator: ") + fSource.User, QStringLiteral("Data type: ") + fSource.Mode,
            QStringLiteral("Scale: ") + (fSource.Log ? QStringLiteral("log") : QStringLiteral("linear"))};
    facts << QStringLiteral("Error bars: ") + BarsText(fSource.Bars);
    if (fSource.Mean)
        facts << QStringLiteral("Mean");
    if (fSource.TimeToScale)
        facts << QStringLiteral("time to scale");
    const QString gap = QStringLiteral("     ");
    Say(Text, {area.left(), area.top() + line, area.width(), line}, facts.join(gap), TTextAlign::Leading,
        TextFontSize);
    QStringList choice;
    if (!fSource.AnalyteFilter.isEmpty())
        choice << QStringLiteral("Analytes: ") + Quoted(fSource.AnalyteFilter);
    if (!fSource.SubjectFilter.isEmpty())
        choice << QStringLiteral("Subjects: ") + Quoted(fSource.SubjectFilter);
    if (fSource.SameScale)
        choice << QStringLiteral("same scale per row");
    if (choice.isEmpty())
        choice << QStringLiteral("All analytes and subjects");
    Say(Text, {area.left(), area.top() + 2 * line, area.width(), line}, choice.join(gap), TTextAlign::Leading,
        TextFontSize);
    DrawLegend(Text, area.left(), area.top() + 3 * line, area.right());
}

// A table of page numbers: a line per block of analytes, a column per block of subjects. A large
// table continues on further contents pages, lines first.
void TStudyReport::DrawContents(TCanvas& Text, const TReportLayout& Layout, int Index) const
{
    DrawHeading(Text, Layout);
    const int linesPerPage = TReportLayout::ContentsRowsPerPage();
    const int colsPerPage = TReportLayout::ContentsColsPerPage();
    // colPages is the number of pages needed across the column blocks, rounded up. With 7 column
    // blocks and 5 per page it is 2, so Index 3 shows the second group of lines and column blocks
    // 5 and 6. Column pages for the same lines therefore follow one another.
    const int colPages = (Layout.ColBlocks() + colsPerPage - 1) / colsPerPage;
    const int firstLine = Index / colPages * linesPerPage;
    const int firstCol = Index % colPages * colsPerPage;
    const int lines = std::min(linesPerPage, Layout.RowBlocks() - firstLine);
    const int cols = std::min(colsPerPage, Layout.ColBlocks() - firstCol);
    const QRectF body = Layout.BodyRect();
    const double line = 18;
    const double left = body.left() + TReportLayout::RowNameWidth;
    // The column width comes from colsPerPage rather than cols, so a page with fewer columns keeps
    // the same widths.
    const double width = (body.width() - TReportLayout::RowNameWidth) / colsPerPage;
    Say(Text, {body.left(), body.top(), body.width(), line},
        QStringLiteral("Contents: the page of each block of analytes (lines) and subjects (columns)"),
        TTextAlign::Leading, TextFontSize);
    for (int c = 0; c < cols; ++c) {
        const int first = (firstCol + c) * Layout.SubsPerPage();
        const int last = std::min(first + Layout.SubsPerPage(), static_cast<int>(fSource.Subs.size())) - 1;
        const QRectF top {left + c * width, body.top() + line, width - 4, line};
        Say(Text, top, fSource.Subs.value(first), TTextAlign::Center, NameFontSize);
        // A block of several subjects gets a second line "– last subject"; a block of one gets
        // only its name.
        if (last > first)
            Say(Text, top.translated(0, line), QStringLiteral("\u2013 ") + fSource.Subs[last],
                TTextAlign::Center, NameFontSize);
    }
    for (int r = 0; r < lines; ++r) {
        const int block = firstLine + r;
        // The lines start below the title line and the two lines that head the columns.
        const double y = body.top() + 3 * line + r * line;
        Say(Text, {body.left(), y, TReportLayout::RowNameWidth - TReportLayout::Gap, line},
            BlockNames(fSource.Analytes, block * Layout.RowsPerPage(), Layout.RowsPerPage()),
            TTextAlign::Trailing, NameFontSize);
        for (int c = 0; c < cols; ++c)
            Say(Text, {left + c * width, y, width - 4, line},
                QString::number(Layout.PageNumberOf(block, firstCol + c)), TTextAlign::Center, NameFontSize);
    }
    // Contents pages come first, so page number Index + 1 holds for them.
    DrawFooter(Text, Layout, TReportPage {Index + 1, 0, 0, 0, 0});
}

// Swatch and name of every series, in one line; names that do not fit are cut short.
void TStudyReport::DrawLegend(TCanvas& Text, double Left, double Top, double Right) const
{
    const double line = TReportLayout::HeadingHeight / 3;
    Text.Font().Size = TextFontSize;
    double x = Left;
    for (const TReportLegendEntry& entry : fSource.Legend) {
        // When not even a swatch and a short name fit, the remaining entries are left out.
        if (x + 2 * SwatchSide > Right)
            break;
        // Restores the fill colour after each entry, so the swatch colour does not leak into the
        // next one.
        TCanvasStateSaver saved(Text);
        Text.Fill().Color = entry.Color;
        const double swatchTop = Top + (line - SwatchSide) / 2;
        Text.FillRect(ToTRectF({x, swatchTop, SwatchSide, SwatchSide}));
        x += SwatchSide + 4;
        Text.Fill().Color = TAlphaColors::Black;
        const QString name = ElidedText(Text, entry.Name, Right - x);
        Text.FillText(
            ToTRectF({x, Top, Right - x, line}), name, false, 1, TTextAlign::Leading, TTextAlign::Center);
        // The step uses the width of the shortened name, plus a gap of 16 before the next swatch.
        x += Text.TextWidth(name) + 16;
    }
}

void TStudyReport::DrawNames(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const
{
    for (int c = 0; c < Page.ColCount; ++c)
        Say(Text, Layout.ColumnNameRect(c), fSource.Subs[Page.FirstCol + c], TTextAlign::Center,
            NameFontSize);
    // When the layout is wrapped, every line belongs to the page's single analyte, so each line is
    // named after it. Otherwise each line names its own analyte.
    for (int line = 0; line < Layout.LinesOf(Page); ++line)
        Say(Text, Layout.RowNameRect(line), fSource.Analytes[Page.FirstRow + (Layout.Wrapped() ? 0 : line)],
            TTextAlign::Trailing, NameFontSize);
    DrawGroups(Text, Layout, Page);
}

// Each run of neighbouring columns of one group, within a line, gets the group's name over it and
// a rule under the name that spans the run.
void TStudyReport::DrawGroups(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const
{
    if (fSource.SubGroups.isEmpty())
        return;
    // In a wrapped layout the columns break into lines of ColsPerPage, and a group's run must not
    // cross a line break.
    const int perLine = Layout.Wrapped() ? Layout.ColsPerPage() : Page.ColCount;
    for (int first = 0; first < Page.ColCount;) {
        const QString group = fSource.SubGroups.value(Page.FirstCol + first);
        int last = first;
        // With perLine 4 and five columns all in group A, the first run stops at column 3 because
        // (3 + 1) % 4 is 0. Column 4 then starts a run of its own.
        while (last + 1 < Page.ColCount && (last + 1) % perLine != 0
            && fSource.SubGroups.value(Page.FirstCol + last + 1) == group)
            ++last;
        // Columns in no group get neither a name nor a rule.
        if (!group.isEmpty()) {
            const QRectF place = Layout.GroupNameRect(first, last);
            // The name sits 2 above the rule, which is drawn 1 above the rectangle's bottom and
            // inset by 2 at each end.
            Say(Text, place.adjusted(0, 0, 0, -2), group, TTextAlign::Center, NameFontSize);
            TCanvasStateSaver saved(Text);
            Text.Stroke().Kind = TBrushKind::Solid;
            Text.Stroke().Color = TAlphaColors::Black;
            Text.Stroke().Thickness = 1;
            const float y = static_cast<float>(place.bottom() - 1);
            Text.DrawLine(
                {static_cast<float>(place.left() + 2), y}, {static_cast<float>(place.right() - 2), y});
        }
        first = last + 1;
    }
}

void TStudyReport::DrawFooter(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const
{
    // Names the page's number and the layout's total, which counts the contents and study pages as
    // well.
    Say(Text, Layout.FooterRect(), QStringLiteral("Page %1 of %2").arg(Page.Number).arg(Layout.PageCount()),
        TTextAlign::Center, NameFontSize);
}
