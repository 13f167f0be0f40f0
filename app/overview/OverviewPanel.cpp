/*
 * Builds the overview panel: a bar of choice widgets above a scroll area that holds the overview
 * view. Every change to a choice calls Refresh unless fFilling is set, which happens while
 * FillTimes rebuilds the time boxes or RestoreChoices loads settings. Refresh refills the time
 * boxes from the study, enables the boxes the choice uses, makes a new map from Settings and hands
 * it to the view. Viewport resizes are passed to the view so the cells fit the window. The find
 * box marks a name and scrolls it into view, and the bar's choices go to and from QSettings.
 */
#include "app/overview/OverviewPanel.h"

#include "app/overview/OverviewPicture.h"
#include "app/overview/OverviewView.h"
#include "app/study/ShownStudy.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// Their order is the order of ShowBox's indexes, which Settings casts to TOverviewShow and
// RestoreChoices clamps to 0..3.
const char* const ShowNames[] = {"Change from baseline", "Largest change", "Value", "z-score"};

// Both the label and the box are parented to Parent; the box is returned empty for the caller to
// fill.
QComboBox* AddBox(QHBoxLayout* Bar, const QString& Label, QWidget* Parent)
{
    Bar->addWidget(new QLabel(Label, Parent));
    auto* Box = new QComboBox(Parent);
    Bar->addWidget(Box);
    return Box;
}

// Puts the box back on the name it showed, or on Fallback when the name is gone.
void Reselect(QComboBox* Box, const QString& Name, int Fallback)
{
    // With an empty list, FillTimes passes a Fallback of -1, which leaves nothing chosen.
    const int At = Box->findText(Name);
    Box->setCurrentIndex(At >= 0 ? At : Fallback);
}

// The colour limit: its lowest value reads "Auto". A step up from Auto starts at the limit Auto
// came to, so that the colours change a little at a time.
class TLimitBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // The limit the last Auto map came to; Refresh sets it while the box reads Auto.
    double Automatic = 1;

    void stepBy(int Steps) override
    {
        // Only a step up from Auto jumps. With Automatic 2.37 the box goes to 2.37 and the next
        // step to 2.62; with Automatic 0.1 it goes to 0.25, one whole step. Setting the value
        // emits valueChanged, so the map is made again.
        if (value() == minimum() && Steps > 0)
            return setValue(std::max(Automatic, singleStep()));
        QDoubleSpinBox::stepBy(Steps);
    }

protected:
    // Enter takes the limit typed in; the window's own Enter (open the chart under the mouse)
    // must not take the key first.
    bool event(QEvent* Event) override
    {
        // Accepting the ShortcutOverride makes Qt deliver Return and Enter as key presses to this
        // box instead of firing the window's shortcut.
        if (Event->type() == QEvent::ShortcutOverride) {
            const int Key = static_cast<QKeyEvent*>(Event)->key();
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
                Event->accept();
                return true;
            }
        }
        return QDoubleSpinBox::event(Event);
    }
};

} // namespace

TOverviewPanel::TOverviewPanel(const TShownStudy& Study, QWidget* Parent)
    : QWidget(Parent)
    , fStudy(Study)
{
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    auto* Bar = new QHBoxLayout;
    ShowBox = AddBox(Bar, QStringLiteral("Show"), this);
    for (const char* Name : ShowNames)
        ShowBox->addItem(QString::fromUtf8(Name));
    TimeBox = AddBox(Bar, QStringLiteral("Time"), this);
    BaselineBox = AddBox(Bar, QStringLiteral("Baseline"), this);
    ClusterBox = new QCheckBox(QStringLiteral("Clustered"), this);
    Bar->addWidget(ClusterBox);
    GroupBox = new QCheckBox(QStringLiteral("By group"), this);
    // Checked by default, the same default that RestoreChoices uses.
    GroupBox->setChecked(true);
    GroupBox->setToolTip(QStringLiteral("Keep the subjects of each group together, the groups in the "
                                        "table's order; clustered, within each group"));
    Bar->addWidget(GroupBox);
    Bar->addWidget(new QLabel(QStringLiteral("Limit"), this));
    LimitBox = new TLimitBox(this);
    // 0 is the minimum and reads as "Auto"; Settings then leaves Limit unset.
    LimitBox->setRange(0, 1000);
    LimitBox->setDecimals(2);
    LimitBox->setSingleStep(0.25);
    LimitBox->setSpecialValueText(QStringLiteral("Auto"));
    // A limit typed in is taken when it is complete, not at every key.
    LimitBox->setKeyboardTracking(false);
    Bar->addWidget(LimitBox);
    SaveBtn = new QPushButton(QStringLiteral("Save overview as..."), this);
    Bar->addWidget(SaveBtn);
    FindBox = new QLineEdit(this);
    FindBox->setObjectName(QStringLiteral("OverviewFind"));
    FindBox->setPlaceholderText(QStringLiteral("Find"));
    FindBox->setClearButtonEnabled(true);
    FindBox->setToolTip(QStringLiteral("Mark the analyte or subject of this name (Ctrl+F)"));
    FindBox->setMaximumWidth(120);
    Bar->addWidget(FindBox);
    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("OverviewNote"));
    NoteLabel->hide();
    Bar->addWidget(NoteLabel);
    Bar->addStretch();
    Layout->addLayout(Bar);
    ScrollBox = new QScrollArea(this);
    // The view is the scroll area's widget, and the view resizes itself to its picture, so a map
    // larger than the viewport scrolls.
    View = new TOverviewView(ScrollBox);
    ScrollBox->setWidget(View);
    ScrollBox->setBackgroundRole(QPalette::Base);
    Layout->addWidget(ScrollBox);
    // clear and addItems emit currentIndexChanged; the fFilling guard keeps those half-filled
    // states from making a map.
    const auto Changed = [this] {
        if (!fFilling)
            Refresh();
    };
    connect(ShowBox, &QComboBox::currentIndexChanged, this, Changed);
    connect(TimeBox, &QComboBox::currentIndexChanged, this, Changed);
    connect(BaselineBox, &QComboBox::currentIndexChanged, this, Changed);
    connect(ClusterBox, &QCheckBox::toggled, this, Changed);
    connect(GroupBox, &QCheckBox::toggled, this, Changed);
    connect(LimitBox, &QDoubleSpinBox::valueChanged, this, Changed);
    // Finding only marks and scrolls; the map is not made again.
    connect(FindBox, &QLineEdit::textChanged, this, [this](const QString& Text) { ShowFound(Text); });
    // The map grows with the visible area.
    ScrollBox->viewport()->installEventFilter(this);
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        // TApplication::RunShowingErrors takes a callable that returns bool; this one always
        // returns true.
        TApplication::RunShowingErrors([this] {
            SaveClick();
            return true;
        });
    });
}

void TOverviewPanel::SaveClick()
{
    // SaveFile starts from this name, writes the chosen path back into Name, and returns false on
    // cancel.
    QString Name = QStringLiteral("overview.png");
    if (!DialogService().SaveFile(QStringLiteral("Save overview as"),
            QStringLiteral("PNG image|*.png|SVG picture|*.svg|PDF document|*.pdf"), QStringLiteral("png"),
            Name))
        return;
    // SaveOverview lays the map out again at its automatic cell size, so the file does not follow
    // the view's zoom.
    SaveOverview(View->Map(), Name);
}

bool TOverviewPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    // SetViewSize does nothing when the size is unchanged. The event is passed on in both cases.
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize)
        View->SetViewSize(ScrollBox->viewport()->size());
    return QWidget::eventFilter(Watched, Event);
}

void TOverviewPanel::ShowFound(const QString& Text)
{
    View->Find(Text);
    const TOverviewLayout& L = View->Layout();
    // The margin is two cells along the band and 50 pixels across it; with a cell of 12 that is 24
    // pixels.
    const int Room = int(2 * L.Cell);
    // FoundRow is -1 when the text is empty or matches no row; then nothing scrolls.
    if (View->FoundRow() >= 0) {
        const QRectF Name = View->RowBand(View->FoundRow());
        ScrollBox->ensureVisible(int(L.RowNames.center().x()), int(Name.center().y()), 50, Room);
    }
    if (View->FoundCol() >= 0) {
        const QRectF Name = View->ColBand(View->FoundCol());
        ScrollBox->ensureVisible(int(Name.center().x()), int(L.ColNames.center().y()), Room, 50);
    }
}

TOverviewSettings TOverviewPanel::Settings() const
{
    TOverviewSettings S;
    // A current index of -1 is taken as the first choice.
    S.Choice.Show = static_cast<TOverviewShow>(std::max(0, ShowBox->currentIndex()));
    // Time and Baseline are indexes into the study's times, or -1 when the study has none.
    S.Choice.Time = TimeBox->currentIndex();
    S.Choice.Baseline = BaselineBox->currentIndex();
    S.Cluster = ClusterBox->isChecked();
    S.ByGroup = GroupBox->isChecked();
    // At 0 (Auto) the limit keeps its default in TOverviewSettings.
    if (LimitBox->value() > 0)
        S.Limit = LimitBox->value();
    return S;
}

void TOverviewPanel::FillTimes()
{
    // A study without times gives an empty list.
    const QStringList Times = fStudy.Times() ? *fStudy.Times() : QStringList();
    QStringList Shown;
    for (int I = 0; I < TimeBox->count(); ++I)
        Shown << TimeBox->itemText(I);
    // When the list is unchanged, the choices stay as they are and no signal is sent.
    if (Shown == Times)
        return;
    // The names are read before clear, which loses them.
    const QString Time = TimeBox->currentText();
    const QString Baseline = BaselineBox->currentText();
    fFilling = true;
    TimeBox->clear();
    BaselineBox->clear();
    TimeBox->addItems(Times);
    BaselineBox->addItems(Times);
    // A name the new list lacks falls back to the last time for Time and to the first for
    // Baseline. For times D0, D7 and D14 these are D14 and D0.
    Reselect(TimeBox, Time, int(Times.size()) - 1);
    Reselect(BaselineBox, Baseline, 0);
    fFilling = false;
}

void TOverviewPanel::Refresh()
{
    // While hidden, even the time boxes stay as they were.
    if (!isVisible())
        return;
    FillTimes();
    // Settings is read after FillTimes, so the indexes refer to the new list.
    const bool UsesBaseline = Settings().Choice.UsesBaseline();
    BaselineBox->setEnabled(UsesBaseline);
    // Largest change has no use for the time point.
    TimeBox->setEnabled(ShowBox->currentIndex() != int(TOverviewShow::Largest));
    // The check mark stays when the box is disabled.
    GroupBox->setEnabled(fStudy.Groups() != nullptr);
    View->SetMap(MakeOverviewMap(fStudy, Settings()));
    NoteLabel->setText(View->Map().Note);
    NoteLabel->setVisible(!View->Map().Note.isEmpty());
    QString Tip
        = QStringLiteral("The colour limit in the cells' units: values beyond it take the end colour. "
                         "Auto is the 98th percentile of their distances from the centre");
    // The map's limit is stored and shown only while the box reads Auto, for example "now 2.37"
    // for 2.3718 (three significant digits).
    if (LimitBox->value() == 0) {
        // LimitBox is declared as a QDoubleSpinBox but is created as a TLimitBox in the
        // constructor.
        static_cast<TLimitBox*>(LimitBox)->Automatic = View->Map().Limit;
        Tip += QStringLiteral(", now %1").arg(View->Map().Limit, 0, 'g', 3);
    }
    LimitBox->setToolTip(Tip);
}

void TOverviewPanel::SaveChoices(QSettings& Ini) const
{
    // Show is saved as an index; Time and Baseline are saved by name, so another study with the
    // same time names gets them back.
    Ini.setValue(QStringLiteral("Overview/Show"), ShowBox->currentIndex());
    Ini.setValue(QStringLiteral("Overview/Time"), TimeBox->currentText());
    Ini.setValue(QStringLiteral("Overview/Baseline"), BaselineBox->currentText());
    Ini.setValue(QStringLiteral("Overview/Clustered"), ClusterBox->isChecked());
    Ini.setValue(QStringLiteral("Overview/ByGroup"), GroupBox->isChecked());
    Ini.setValue(QStringLiteral("Overview/Limit"), LimitBox->value());
}

void TOverviewPanel::RestoreChoices(const QSettings& Ini)
{
    fFilling = true;
    // A stored value outside the four choices is clamped to the nearest end.
    ShowBox->setCurrentIndex(std::clamp(Ini.value(QStringLiteral("Overview/Show"), 0).toInt(), 0, 3));
    ClusterBox->setChecked(Ini.value(QStringLiteral("Overview/Clustered"), false).toBool());
    GroupBox->setChecked(Ini.value(QStringLiteral("Overview/ByGroup"), true).toBool());
    // A missing value gives 0, which is Auto.
    LimitBox->setValue(Ini.value(QStringLiteral("Overview/Limit"), 0.0).toDouble());
    // The time boxes are filled from the study; the remembered names are put in as the current
    // text so that FillTimes chooses them when the study has them.
    TimeBox->addItem(Ini.value(QStringLiteral("Overview/Time")).toString());
    BaselineBox->addItem(Ini.value(QStringLiteral("Overview/Baseline")).toString());
    // Nothing is refreshed here. The next Refresh runs FillTimes, which finds the remembered names
    // by text.
    fFilling = false;
}
