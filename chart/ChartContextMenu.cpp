#include "chart/ChartContextMenu.h"

#include "chart/HxChart.h"
#include "chart/SavedPictureLabels.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"
#include "platform/Dialogs.h"
#include "platform/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <QMenu>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

void ResetZoom(THxChart& chart)
{
    chart.SetXAutoScale(true);
    chart.SetYAutoScale(true);
    chart.Redraw();
}

// Pictures that leave the program carry the chart's labels unless the user turned them off; the
// chart on screen stays as it is.
template<class TOutput> void WithSavedLabels(THxChart& chart, TOutput Output)
{
    const bool shown = chart.ShowLabels();
    const auto restore = qScopeGuard([&chart, shown] {
        chart.SetShowLabels(shown);
        chart.Redraw();
    });
    chart.SetShowLabels(LabelSavedPictures());
    Output();
}

// Proposes the chart's own name in the folder last saved into, which the settings file keeps.
void SaveImageAs(THxChart& chart)
{
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    const QString folder = settings->value(QStringLiteral("Folders/Image")).toString();
    QString fileName
        = chart.SuggestedName.isEmpty() ? QString() : chart.SuggestedName + QStringLiteral(".png");
    if (!folder.isEmpty() && !fileName.isEmpty())
        fileName = QDir(folder).filePath(fileName);
    // The extension picks the format: PNG pixels, or SVG and PDF vectors.
    if (!DialogService().SaveFile(QStringLiteral("Save image as"),
            QStringLiteral("PNG image|*.png|SVG image|*.svg|PDF document|*.pdf"), QStringLiteral("png"),
            fileName))
        return;
    WithSavedLabels(chart, [&] { chart.SaveToFile(fileName); });
    settings->setValue(QStringLiteral("Folders/Image"), QFileInfo(fileName).absolutePath());
}

void CopyImage(THxChart& chart, float Scale)
{
    WithSavedLabels(chart, [&] { chart.CopyToClipboard(Scale, false); });
}

// The check item shows the remembered choice each time the menu opens, since another chart's menu
// may have changed it.
void AddLabelChoice(QMenu& menu)
{
    QAction* item = menu.addAction(QStringLiteral("Label saved pictures"));
    item->setCheckable(true);
    QObject::connect(&menu, &QMenu::aboutToShow, item, [item] { item->setChecked(LabelSavedPictures()); });
    QObject::connect(item, &QAction::triggered, item, [](bool On) { SetLabelSavedPictures(On); });
}

// The cursor goes where the menu was opened (the middle when it never was), on the nearest
// category when the axis has them, so that it marks a time point rather than the space between two.
void AddCursor(THxChart& chart)
{
    auto* cursor = new THxHorCursorTool(&chart); // the chart's tool list owns it
    const double middle = (static_cast<double>(chart.MinX) + chart.MaxX) / 2;
    const QVariant point = chart.PopupMenu ? chart.PopupMenu->property(ChartMenuPointProperty) : QVariant();
    double at = point.isValid() ? chart.XScreenToValue(static_cast<float>(point.toPointF().x())) : middle;
    at = std::clamp(at, static_cast<double>(std::min(chart.MinX, chart.MaxX)),
        static_cast<double>(std::max(chart.MinX, chart.MaxX)));
    if (chart.Categorical())
        at = std::clamp(std::round(at), 0.0, chart.Categories.Count() - 1.0);
    cursor->XValue = static_cast<float>(at);
    chart.Redraw();
}

void AddBand(THxChart& chart)
{
    auto* band = new THxBandTool(&chart); // the chart's tool list owns it
    const double width = static_cast<double>(chart.MaxX) - chart.MinX;
    band->XLeft = static_cast<float>(chart.MinX + width / 3);
    band->XRight = static_cast<float>(chart.MinX + 2 * width / 3);
    chart.Redraw();
    // Asked at once, with the new band in view; a cancelled prompt leaves it unnamed.
    band->AskName();
}

void DeleteMarked(THxChart& chart)
{
    chart.DeleteBlackMarked();
    chart.Redraw();
}

// A cancelled prompt keeps the current name.
QString AskCaption(const QString& Caption, const QString& Prompt, const QString& Default)
{
    return DialogService().InputQuery(Caption, Prompt, Default).value_or(Default);
}

// The menu of a band: its actions act on the band it was last opened for, while the chart still
// has that band.
void AttachBandMenu(THxChart& Chart)
{
    auto* menu = new QMenu(&Chart);
    menu->setObjectName(QStringLiteral("bandMenu"));
    THxChart* chart = &Chart;
    auto target = std::make_shared<THxBandTool*>(nullptr);
    auto withBand = [chart, target](auto action) {
        return [chart, target, action] {
            if (*target != nullptr && chart->Tools.Contains(*target))
                action(**target);
        };
    };
    menu->addAction(
        QStringLiteral("Name band..."), menu, withBand([](THxBandTool& band) { band.AskName(); }));
    menu->addAction(QStringLiteral("Delete band"), menu,
        withBand([chart](THxBandTool& band) { chart->DeleteTool(&band); }));
    const int own = static_cast<int>(menu->actions().size());
    menu->addSeparator();
    // Below the band's items come the chart menu's, taken when the menu opens since the viewer adds
    // items to the chart menu after this.
    Chart.OnToolPopup = [chart, menu, target, own](THxTool* tool, float X, float Y) {
        if (auto* band = dynamic_cast<THxBandTool*>(tool)) {
            *target = band;
            const QList<QAction*> items = menu->actions();
            for (qsizetype i = own + 1; i < items.size(); ++i)
                menu->removeAction(items[i]);
            if (chart->PopupMenu != nullptr)
                menu->addActions(chart->PopupMenu->actions());
            if (chart->PopupMenu != nullptr)
                chart->PopupMenu->setProperty(ChartMenuPointProperty, QPointF(X, Y));
            menu->popup(chart->mapToGlobal(QPointF(X, Y).toPoint()));
        }
    };
}

} // namespace

QMenu* AttachChartContextMenu(THxChart& Chart)
{
    auto* menu = new QMenu(&Chart);
    THxChart* chart = &Chart;
    menu->addAction(QStringLiteral("Reset zoom"), menu, [chart] { ResetZoom(*chart); });
    menu->addAction(QStringLiteral("Copy image"), menu, [chart] { CopyImage(*chart, 1); });
    menu->addAction(QStringLiteral("Copy image at 2x"), menu, [chart] { CopyImage(*chart, 2); });
    menu->addAction(QStringLiteral("Save image as..."), menu, [chart] { SaveImageAs(*chart); });
    AddLabelChoice(*menu);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Add cursor"), menu, [chart] { AddCursor(*chart); });
    menu->addAction(QStringLiteral("Add band"), menu, [chart] { AddBand(*chart); });
    menu->addAction(QStringLiteral("Draw selection"), menu, [chart] { THxSelectTool::CreateNew(chart); });
    menu->addAction(QStringLiteral("Delete marked bands"), menu, [chart] { DeleteMarked(*chart); });
    menu->addAction(QStringLiteral("Remove tools"), menu, [chart] { chart->RemoveTools(); });
    Chart.PopupMenu = menu;
    Chart.OnGetCaption = AskCaption;
    AttachBandMenu(Chart);
    return menu;
}
