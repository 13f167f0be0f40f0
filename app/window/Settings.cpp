/*
 * Reads and writes the viewer's settings through the one QSettings that OpenUserSettings returns.
 * Restore copies each stored value into the window's controls only when it is present and in the
 * expected form, so a missing or malformed value leaves that control as it was. Save writes all of
 * them back and syncs the file. Folder and groups-table choices are written and synced as soon as
 * they are set, not only with Save.
 */
#include "app/window/Settings.h"
#include "app/overview/OverviewPanel.h"

#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "platform/UserSettings.h"
#include "support/MessageLog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QSlider>

namespace {

QString FolderKey(TViewerSettings::TFolder Kind)
{
    // Image, and any kind without its own case, ends at the Images key after the switch.
    switch (Kind) {
    case TViewerSettings::TFolder::Open:
        return QStringLiteral("Folders/Open");
    case TViewerSettings::TFolder::Export:
        return QStringLiteral("Folders/Export");
    case TViewerSettings::TFolder::Report:
        return QStringLiteral("Folders/Report");
    case TViewerSettings::TFolder::Image:
        break;
    }
    return QStringLiteral("Folders/Image");
}

// A remembered value of the wrong type reads as missing.
template<class T> std::optional<T> Read(const QSettings& Settings, const QString& Key)
{
    const QVariant value = Settings.value(Key);
    if (!value.isValid() || !value.canConvert<T>())
        return std::nullopt;
    return value.value<T>();
}

// The groups tables of all studies are stored as one map under this key, keyed by each study's
// absolute path.
const QString GroupsTablesKey = QStringLiteral("Groups/Tables");

// Studies are known by their absolute path, however they were named when opened.
QString StudyKey(const QString& Study)
{
    return QFileInfo(Study).absoluteFilePath();
}

std::optional<bool> ReadBool(const QSettings& Settings, const QString& Key)
{
    // Only the exact texts "true" and "false" count; anything else, a missing key included, gives
    // nullopt and the setting is left alone.
    const QString text = Settings.value(Key).toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

TViewerSettings::TViewerSettings()
{
    QString problem;
    // Any problem opening the file comes back as text and is logged; fSettings is used as returned
    // either way.
    fSettings = OpenUserSettings(&problem);
    if (!problem.isEmpty())
        LogError(problem);
}

TViewerSettings::~TViewerSettings() = default;

void TViewerSettings::Restore(TFeatures& Window)
{
    const QSettings& s = *fSettings;
    if (const auto geometry = Read<QByteArray>(s, QStringLiteral("Window/Geometry")))
        Window.restoreGeometry(*geometry);
    bool sizeOk = false;
    // A missing or non-numeric size leaves sizeOk false and the slider untouched.
    const int size = s.value(QStringLiteral("Charts/Size")).toInt(&sizeOk);
    if (sizeOk)
        Window.SizeBar->setValue(size);
    if (const auto log = ReadBool(s, QStringLiteral("Charts/Log")))
        Window.LogSwitch->setChecked(*log);
    if (const auto mean = ReadBool(s, QStringLiteral("Charts/Mean")))
        Window.SetMeanByDefault(*mean);
    if (const auto same = ReadBool(s, QStringLiteral("Charts/SameScale")))
        Window.SameScaleBox->setChecked(*same);
    // A missing geometry reads as an empty rectangle whose zero sides fail the MinSide test below,
    // so the legend keeps its default place.
    const QRect legend = s.value(QStringLiteral("Legend/Geometry")).toRect();
    if (const auto folded = ReadBool(s, QStringLiteral("Legend/Folded")))
        Window.Legend->SetFolded(*folded);
    if (legend.width() >= TLegend::MinSide && legend.height() >= TLegend::MinSide)
        Window.PlaceLegend(legend);
    // SetFiles skips empty entries, makes the rest absolute and calls OnChange once.
    Window.Recent.SetFiles(s.value(QStringLiteral("Recent/Files")).toStringList());
    Window.Overview->RestoreChoices(s);
    if (const auto bars = ParseBars(s.value(QStringLiteral("Charts/Bars")).toString()))
        Window.SetBars(*bars);
    const QString axis = s.value(QStringLiteral("Charts/TimeAxis")).toString();
    // Only "scale" and "order" are accepted; any other text keeps the current axis.
    if (axis == u"scale" || axis == u"order")
        Window.SetTimeAxis(axis == u"scale" ? TTimeAxis::Scale : TTimeAxis::Order);
    Window.TimeOrders().FromVariant(s.value(QStringLiteral("Charts/TimeOrders")).toMap());
}

void TViewerSettings::Save(const TFeatures& Window)
{
    QSettings& s = *fSettings;
    s.setValue(QStringLiteral("Window/Geometry"), Window.saveGeometry());
    s.setValue(QStringLiteral("Charts/Size"), Window.SizeBar->value());
    s.setValue(QStringLiteral("Charts/Log"), Window.LogSwitch->isChecked());
    s.setValue(QStringLiteral("Charts/Mean"), Window.MeanByDefault());
    s.setValue(QStringLiteral("Charts/SameScale"), Window.SameScaleBox->isChecked());
    s.setValue(QStringLiteral("Legend/Geometry"), Window.LegendPlace());
    s.setValue(QStringLiteral("Legend/Folded"), Window.Legend->Folded());
    s.setValue(QStringLiteral("Recent/Files"), Window.Recent.Files());
    Window.Overview->SaveChoices(s);
    s.setValue(QStringLiteral("Charts/Bars"), BarsName(Window.Study().Bars()));
    // Written as the same two texts that Restore accepts.
    s.setValue(QStringLiteral("Charts/TimeAxis"),
        Window.Study().TimeAxis() == TTimeAxis::Scale ? QStringLiteral("scale") : QStringLiteral("order"));
    s.setValue(QStringLiteral("Charts/TimeOrders"), Window.TimeOrders().ToVariant());
    // sync writes to disk now rather than whenever QSettings would.
    s.sync();
}

QString TViewerSettings::Folder(TFolder Kind) const
{
    return fSettings->value(FolderKey(Kind)).toString();
}

void TViewerSettings::SetFolderOfFile(TFolder Kind, const QString& File)
{
    // A file /data/a/study.fmat, for example, remembers the folder /data/a.
    SetFolder(Kind, QFileInfo(File).absolutePath());
}

void TViewerSettings::SetFolder(TFolder Kind, const QString& Dir)
{
    fSettings->setValue(FolderKey(Kind), Dir);
    fSettings->sync();
}

QString TViewerSettings::GroupsTable(const QString& Study) const
{
    // A study with no entry, or no stored map at all, gives an empty string.
    return fSettings->value(GroupsTablesKey).toMap().value(StudyKey(Study)).toString();
}

void TViewerSettings::SetGroupsTable(const QString& Study, const QString& Table)
{
    // The map is stored as one value, so it is read whole, changed and written back.
    QVariantMap tables = fSettings->value(GroupsTablesKey).toMap();
    if (Table.isEmpty())
        tables.remove(StudyKey(Study));
    else
        tables.insert(StudyKey(Study), QFileInfo(Table).absoluteFilePath());
    fSettings->setValue(GroupsTablesKey, tables);
    fSettings->sync();
}
