#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Settings.h"
#include "app/window/StatusMessages.h"
#include "app/window/TimeOrderDialog.h"
#include "matrix/TimeOrder.h"

void TFeatures::SetBars(TErrorBars Bars)
{
    fStudy.SetBars(Bars);
    MenuBar->ShowBars(Bars);
    Legend->ShowBars(Bars);
    FillCharts();
    SettingsChanged();
}

void TFeatures::SetTimeAxis(TTimeAxis Axis)
{
    fStudy.SetTimeAxis(Axis);
    MenuBar->ShowTimeAxis(Axis);
    FillCharts();
    NoteTimes();
}

void TFeatures::SetTimeOrder(const QStringList& Order)
{
    fStudy.SetTimeOrder(Order);
    // The warning about time points shown last no longer holds once the order is set by hand.
    if (fStudy.TimeOrderByHand() && !fTimesWarned.isEmpty() && Status->Text() == fTimesWarned)
        Status->clearMessage();
    FillCharts();
    if (fSettings)
        fSettings->Save(*this);
}

void TFeatures::TimeOrderClick()
{
    if (!Times() || fExporting)
        return;
    TTimeOrderDialog dialog(*Times(), fStudy.AutomaticTimes(), fStudy.TimeOrderByHand(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetTimeOrder(dialog.Automatic() ? QStringList() : dialog.Order());
}

// Said once for a study, while it is shown in the automatic order; another investigator of the
// same study with other such time points is said again.
void TFeatures::WarnOfUnreadTimes()
{
    const QStringList unread = fStudy.UnreadTimes();
    if (unread.isEmpty())
        return;
    const QString text = UnreadTimesWarning(unread, fStudy.AutomaticTimes());
    if (text == fTimesWarned)
        return;
    fTimesWarned = text;
    Status->Warn(text);
}

// Labels that all read as negative are noted whatever the axis; drawn to scale the time points
// left out are named, and by order a study whose subjects were measured at their own times
// points to the axis that draws them in proportion. Each note is said once per study.
void TFeatures::NoteTimes()
{
    if (!Times())
        return;
    QStringList notes = NegativeTimesNotes(*Times());
    if (fStudy.TimeAxis() == TTimeAxis::Scale) {
        if (const QStringList untimed = fStudy.UntimedTimes(); !untimed.isEmpty())
            notes.append(UntimedWarning(untimed));
    } else if (fStudy.OwnTimesPerSubject()) {
        notes.append(QStringLiteral("Subjects were measured at their own times: View > Time axis > To scale "
                                    "draws them in proportion."));
    }
    QStringList fresh;
    for (const QString& note : notes)
        if (!fTimesNoted.contains(note))
            fresh.append(note);
    if (fresh.isEmpty())
        return;
    fTimesNoted.append(fresh);
    Status->Warn(fresh.join(u' '));
}
