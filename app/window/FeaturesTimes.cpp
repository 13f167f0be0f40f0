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
    const QString text = UnreadTimesWarning(unread);
    if (text == fTimesWarned)
        return;
    fTimesWarned = text;
    Status->Warn(text);
}
