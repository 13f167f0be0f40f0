/*
 * Builds the volcano panel and drives it from the bar's three boxes. Each box change, and each
 * show, runs Refresh, which refills the boxes from the study, makes the tests for the bar's
 * choice, and fills the chart, the marks overlay and the table before emitting Refreshed. fFilling
 * keeps the boxes' own refill from setting off Refresh again. Hover text and clicks go from a
 * point's index through fPoints to a row of fTests, so both are replaced in the same Refresh.
 */
#include "app/volcano/VolcanoPanel.h"

#include "app/study/ChartContent.h"
#include "app/study/ShownStudy.h"
#include "app/volcano/VolcanoMarks.h"
#include "app/volcano/VolcanoPicture.h"
#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"
#include "matrix/table/TestTable.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A number cell that sorts by its value, NA after every number.
class TNumberItem : public QTableWidgetItem
{
public:
    // The text shows at most 4 significant digits; sorting uses the full value kept in fValue.
    explicit TNumberItem(double Value)
        : QTableWidgetItem(std::isnan(Value) ? QStringLiteral("NA") : QString::number(Value, 'g', 4))
        , fValue(Value)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // NaN counts as larger than any number, so an ascending sort puts NA rows last: 1 < NA is
    // true, NA < 1 is false, and NA < NA is false.
    bool operator<(const QTableWidgetItem& Other) const override
    {
        // The cast relies on every item of columns 1 to 4 being a TNumberItem, as FillTable makes
        // them; the table compares items within one column.
        const double B = static_cast<const TNumberItem&>(Other).fValue;
        if (std::isnan(B))
            return !std::isnan(fValue);
        return fValue < B;
    }

private:
    double fValue;
};

// The tests the bar offers: the change in all subjects, in each group, and each ordered pair of
// groups compared, each with its item data the group or the pair "A\nB".
void AddTests(QComboBox& Box, const QStringList& Groups)
{
    // Empty item data stands for no group: Choice turns it into an empty Group, which ChangeGroups
    // reads as all subjects shown.
    Box.addItem(QStringLiteral("Change in all subjects"), QString());
    for (const QString& G : Groups)
        Box.addItem(QStringLiteral("Change in %1").arg(G), G);
    // Both orders of each pair are offered, so n groups give n·(n−1) comparisons; 3 groups give 6.
    for (const QString& A : Groups)
        for (const QString& B : Groups)
            if (A != B)
                Box.addItem(QStringLiteral("%1 vs %2").arg(A, B), A + u'\n' + B);
}

QString Number(double Value)
{
    return std::isnan(Value) ? QStringLiteral("NA") : QString::number(Value, 'g', 4);
}

} // namespace

TVolcanoPanel::TVolcanoPanel(const TShownStudy& Study, QWidget* Parent)
    : QWidget(Parent)
    , fStudy(Study)
{
    setObjectName(QStringLiteral("Volcano"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Bar = new QHBoxLayout;
    Bar->addWidget(new QLabel(QStringLiteral("Time point"), this));
    TimeBox = new QComboBox(this);
    Bar->addWidget(TimeBox);
    Bar->addWidget(new QLabel(QStringLiteral("Test"), this));
    TestBox = new QComboBox(this);
    Bar->addWidget(TestBox);
    MethodBox = new QComboBox(this);
    MethodBox->addItems({QStringLiteral("t test"), QStringLiteral("Wilcoxon")});
    Bar->addWidget(MethodBox);
    SaveBtn = new QPushButton(QStringLiteral("Save picture as..."), this);
    Bar->addWidget(SaveBtn);
    CopyBtn = new QPushButton(QStringLiteral("Copy values"), this);
    Bar->addWidget(CopyBtn);
    Bar->addStretch();
    Layout->addLayout(Bar);
    Notice = new QLabel(this);
    Notice->hide();
    Layout->addWidget(Notice);
    auto* Split = new QSplitter(this);
    Chart = new THxChart(Split);
    SetGridLook(*Chart);
    Chart->setMinimumSize(320, 280);
    AttachChartContextMenu(*Chart);
    // The overlay is made after the chart, as its child, so it paints over the points and takes
    // the chart's size.
    fMarks = new TVolcanoMarks(*Chart);
    Table = new QTableWidget(Split);
    Table->setColumnCount(5);
    Table->setHorizontalHeaderLabels({QStringLiteral("Analyte"), QStringLiteral("n"),
        QStringLiteral("Change"), QStringLiteral("p"), QStringLiteral("q")});
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->verticalHeader()->hide();
    Split->setStretchFactor(0, 3);
    Split->setStretchFactor(1, 2);
    Layout->addWidget(Split, 1);
    // Hover asks by the point's index in the series, which PointText maps to a row through
    // fPoints.
    ShowTextOnHover(*Chart, [this](const THxSeries&, int n) { return PointText(n); });
    // Only a left release counts; ChartMouseUp leaves out pans, zooms and captured drags.
    Chart->OnMouseUp = [this](TPaintBox*, TMouseButton Button, TShiftState, float X, float Y) {
        if (Button == TMouseButton::mbLeft)
            ChartMouseUp(X, Y);
    };
    // While FillBoxes clears and refills the boxes, each index change would call Refresh; fFilling
    // drops those calls, so one refill makes one Refresh.
    const auto Changed = [this] {
        if (!fFilling)
            Refresh();
    };
    connect(TimeBox, &QComboBox::currentIndexChanged, this, Changed);
    connect(TestBox, &QComboBox::currentIndexChanged, this, Changed);
    connect(MethodBox, &QComboBox::currentIndexChanged, this, Changed);
    // Column 0 holds the analyte's name in whatever order the table is sorted, so the clicked
    // row's first item names the analyte.
    connect(Table, &QTableWidget::cellClicked, this, [this](int Row, int) {
        if (const QTableWidgetItem* Item = Table->item(Row, 0))
            emit AnalyteChosen(Item->text());
    });
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        // Errors raised by the save, such as a file that cannot be written, go to RunShowingErrors
        // instead of out of the slot.
        TApplication::RunShowingErrors([this] {
            SaveClick();
            return true;
        });
    });
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyClick(); });
}

TVolcanoChoice TVolcanoPanel::Choice() const
{
    TVolcanoChoice C;
    // Index 1 is "Wilcoxon"; any other index, including -1 on an empty box, gives the t test.
    C.Method = MethodBox->currentIndex() == 1 ? TTestMethod::Wilcoxon : TTestMethod::T;
    // With an empty time box Time stays unset, and QueryOf then takes the last time.
    if (TimeBox->currentIndex() >= 0)
        C.Time = TimeBox->currentText();
    const QString Test = TestBox->currentData().toString();
    // Pair data "A\nB" gives Compare {A, B}; any other data, including the empty data of all
    // subjects, is the group.
    if (Test.contains(u'\n'))
        C.Compare = {Test.section(u'\n', 0, 0), Test.section(u'\n', 1)};
    else
        C.Group = Test;
    return C;
}

std::optional<std::pair<QString, QString>> TVolcanoPanel::Compared() const
{
    return Choice().Compare;
}

void TVolcanoPanel::FillBoxes()
{
    fFilling = true;
    // The current choices are kept by text because clear() drops them; a name missing from the new
    // lists falls back below.
    const QString Time = TimeBox->currentText();
    const QString Test = TestBox->currentText();
    const QStringList Times = fStudy.Times() ? *fStudy.Times() : QStringList();
    TimeBox->clear();
    // The first time is not offered, so a study with one time or none leaves the box empty and
    // Refresh shows the notice instead of tests.
    TimeBox->addItems(Times.mid(1));
    const qsizetype At = Times.mid(1).indexOf(Time);
    // A time that is gone falls to the last one: with times 0, 4, 8, 12 and 6 chosen before, the
    // box lists 4, 8, 12 and picks 12. An empty box gets index -1.
    TimeBox->setCurrentIndex(At >= 0 ? int(At) : TimeBox->count() - 1);
    TestBox->clear();
    AddTests(*TestBox, fStudy.Groups() ? fStudy.Groups()->Groups() : QStringList());
    // findText gives -1 for a test no longer offered, and max turns it into 0, the change in all
    // subjects.
    TestBox->setCurrentIndex(std::max(0, TestBox->findText(Test)));
    fFilling = false;
}

void TVolcanoPanel::Refresh()
{
    // While hidden nothing is read; showEvent calls Refresh once the panel shows.
    if (!isVisible())
        return;
    FillBoxes();
    // Cleared first, so failed tests or a study without names leave no tests, and the chart, marks
    // and table below come out empty.
    fTests.reset();
    Notice->hide();
    // The names must be known and the box must hold a time, which needs at least two time points
    // in the study.
    if (fStudy.HasNames() && TimeBox->count() > 0) {
        try {
            fTests = std::make_shared<TVolcanoTests>(VolcanoTestsOf(fStudy, Choice()));
        } catch (const EUnknownChoice& Error) {
            // The groups compared may have gone with a new table: say why nothing is shown.
            Notice->setText(QString::fromUtf8(Error.what()));
            Notice->show();
        }
    } else {
        Notice->setText(QStringLiteral("The tests need at least two time points"));
        // Without names the panel stays blank, notice included.
        Notice->setVisible(fStudy.HasNames());
    }
    if (fTests) {
        // fPoints is replaced together with the chart's series so that point indices and rows
        // agree.
        fPoints = FillVolcanoChart(*Chart, *fTests);
    } else {
        Chart->SeriesClear();
        fPoints.reset();
    }
    fMarks->SetTests(fTests);
    Chart->Reset();
    Chart->Redraw();
    FillTable();
    emit Refreshed();
}

void TVolcanoPanel::FillTable()
{
    // Sorting is off while rows are filled; with it on, setItem could move a row as its items
    // arrive and later items of row R would land elsewhere.
    Table->setSortingEnabled(false);
    Table->clearContents();
    const int Rows = fTests ? int(fTests->Rows.size()) : 0;
    Table->setRowCount(Rows);
    for (int R = 0; R < Rows; ++R) {
        const TAnalyteTest& T = fTests->Rows[std::size_t(R)];
        Table->setItem(R, 0, new QTableWidgetItem(fTests->Analytes.value(T.Analyte)));
        Table->setItem(R, 1, new TNumberItem(T.N));
        Table->setItem(R, 2, new TNumberItem(T.Change));
        Table->setItem(R, 3, new TNumberItem(T.Result.P));
        Table->setItem(R, 4, new TNumberItem(T.Q));
    }
    // Turning sorting back on sorts by the header's current column, so the user's sort holds
    // across refreshes.
    Table->setSortingEnabled(true);
    Table->resizeColumnsToContents();
}

QString TVolcanoPanel::PointText(int Point) const
{
    // Hover can ask for any index of the series; indices outside fPoints give empty text.
    if (!fTests || !fPoints || Point < 0 || Point >= int(fPoints->Rows.size()))
        return {};
    // Point index to row: the point's entry in fPoints gives the row of fTests; point 0 is the
    // first grey point drawn, not the row with the smallest p.
    const TAnalyteTest& T = fTests->Rows[std::size_t(fPoints->Rows[std::size_t(Point)])];
    return QStringLiteral("%1\nn = %2\n%3 %4\np = %5\nq = %6")
        .arg(fTests->Analytes.value(T.Analyte))
        .arg(T.N)
        .arg(fTests->Compare() ? QStringLiteral("difference") : QStringLiteral("log2 change"),
            Number(T.Change), Number(T.Result.P), Number(T.Q));
}

// A left click without drag on a point; the chart's own handling of the release is still to come,
// so the news goes out once it is done.
void TVolcanoPanel::ChartMouseUp(float X, float Y)
{
    // A release that ends a pan or a zoom, or that another control has captured, is not a click on
    // a point.
    if (Chart->Moving || Chart->Zooming || Chart->MouseCaptureControl != nullptr || !fTests || !fPoints)
        return;
    for (int I = 0; I < Chart->Series.Count(); ++I) {
        THxSeries* Series = Chart->Series[I];
        // The first series with the mouse in it decides; Highlighted gives the point under the
        // mouse, below 0 for none.
        if (!Series->MouseIn(X, Y))
            continue;
        const int Point = Series->Highlighted();
        if (Point < 0 || Point >= int(fPoints->Rows.size()))
            return;
        const QString Analyte
            = fTests->Analytes.value(fTests->Rows[std::size_t(fPoints->Rows[std::size_t(Point)])].Analyte);
        // Analyte is taken by value, since fTests can be replaced before the queued call runs.
        QMetaObject::invokeMethod(
            this, [this, Analyte] { emit AnalyteChosen(Analyte); }, Qt::QueuedConnection);
        return;
    }
}

void TVolcanoPanel::SaveClick()
{
    // Without tests there is no picture to save and no dialog is shown.
    if (!fTests)
        return;
    QString Name = QStringLiteral("volcano.png");
    // Name holds the suggested file name and, when the dialog is accepted, the chosen path; a
    // false return means the user cancelled.
    if (!DialogService().SaveFile(QStringLiteral("Save picture as"),
            QStringLiteral("PNG image|*.png|SVG picture|*.svg|PDF document|*.pdf"), QStringLiteral("png"),
            Name))
        return;
    // SaveVolcano picks the format by the extension and draws at its default 640 x 520.
    SaveVolcano(*fTests, Name);
}

void TVolcanoPanel::CopyClick()
{
    if (fTests)
        if (QClipboard* Clipboard = QGuiApplication::clipboard())
            Clipboard->setText(QString::fromUtf8(fTests->Table()));
}

void TVolcanoPanel::showEvent(QShowEvent* Event)
{
    // The base handling comes first so that isVisible is true when Refresh checks it.
    QWidget::showEvent(Event);
    Refresh();
}
