#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Settings.h"
#include "app/window/StartView.h"
#include "matrix/FeatureMatrix.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

void TFeatures::OpenRecent(const QString& File)
{
    if (fExporting)
        return;
    if (!QFileInfo::exists(File)) {
        Recent.Remove(File);
        DialogService().ShowMessage(
            QStringLiteral("%1 no longer exists; it is removed from Open Recent").arg(File));
        return;
    }
    LoadFile(File);
}

// Open Recent and the start view list the recent studies; a disabled menu never asks to be
// filled when it opens, so both follow every change of the list.
void TFeatures::RecentChanged()
{
    MenuBar->FillRecent();
    StartView->SetRecent(Recent.Files());
    SettingsChanged();
}

// The window's caption names the study's file; a study shown without one goes by its title.
void TFeatures::ShowTitle()
{
    const QString file = fStudy.StudyFile();
    const QString name = file.isEmpty() ? fStudy.Matrix()->Title : QFileInfo(file).fileName();
    setWindowTitle(QStringLiteral("%1 \u2013 QuiloViewer").arg(name));
}

void TFeatures::SetMeanShown(bool On)
{
    fMeanByDefault = On;
    if (Legend->count() > 1 && fStudy.HasNames())
        Legend->SetRowChecked(Legend->count() - 1, On);
}

void TFeatures::SetMeanByDefault(bool On)
{
    fMeanByDefault = On;
    fStudy.SetMeanByDefault(On);
    const QSignalBlocker blocker(MenuBar->MeanAction);
    MenuBar->MeanAction->setChecked(On);
}

// The legend's Mean row is the last; the menu item and the next study follow it.
void TFeatures::FollowMean()
{
    if (!fStudy.HasNames() || Legend->count() < 2)
        return;
    SetMeanByDefault(Legend->RowChecked(Legend->count() - 1));
}

QRect TFeatures::LegendPlace() const
{
    return fLegendPlace ? *fLegendPlace : Legend->UnfoldedGeometry().translated(-ViewportPosition());
}

// The visible area bounds the legend, and it is known only once the window is shown: until then
// the place waits.
void TFeatures::PlaceLegend(const QRect& Place)
{
    if (!isVisible()) {
        fLegendPlace = Place;
        return;
    }
    fLegendPlace.reset();
    Legend->SetUnfoldedGeometry(Place.translated(ViewportPosition()));
    PlaceGrid();
}

void TFeatures::closeEvent(QCloseEvent* Event)
{
    if (fSettings)
        fSettings->Save(*this);
    QWidget::closeEvent(Event);
}

void TFeatures::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!fFitted) {
        fFitted = true;
        FitIntoScreen();
    }
    if (fLegendPlace) {
        layout()->activate();
        // A legend remembered larger than a quarter of the visible grid would hide the charts it
        // chooses: it comes back at its first size, in its place.
        QRect place = *fLegendPlace;
        const QSize visible = ScrollBox->viewport()->size();
        if (4LL * place.width() * place.height() > 1LL * visible.width() * visible.height())
            place.setSize(QSize(TLegend::DefaultWidth, TLegend::DefaultHeight));
        PlaceLegend(place);
    }
}

// A window manager adds its frame only after the window is shown; the window is fitted again,
// frame included, the first time it is moved with one.
void TFeatures::moveEvent(QMoveEvent* Event)
{
    QWidget::moveEvent(Event);
    if (fFitted && !fFrameFitted && frameGeometry() != geometry()) {
        fFrameFitted = true;
        FitIntoScreen();
    }
}

// The window with its frame stays inside the screen's available area, so that its bottom edge
// and scroll bars are never out of reach; a remembered place on a screen now smaller is moved in.
void TFeatures::FitIntoScreen()
{
    if (!screen() || isMaximized() || isFullScreen())
        return;
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize extra = frame.size() - size();
    const QSize fitted = size().boundedTo(available.size() - extra);
    if (fitted != size())
        resize(fitted);
    QRect moved(frame.topLeft(), fitted + extra);
    if (moved.right() > available.right())
        moved.moveRight(available.right());
    if (moved.bottom() > available.bottom())
        moved.moveBottom(available.bottom());
    moved.moveLeft(std::max(moved.left(), available.left()));
    moved.moveTop(std::max(moved.top(), available.top()));
    if (moved.topLeft() != frame.topLeft())
        move(moved.topLeft());
}
