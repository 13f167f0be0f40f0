#include "chart/SavedPictureLabels.h"

#include <QSettings>

namespace {

const QString Key = QStringLiteral("Chart/LabelSavedPictures");

// The program's one settings file, in the user's XDG configuration folder.
QSettings UserSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("QuiloViewer"), QStringLiteral("QuiloViewer"));
}

} // namespace

bool LabelSavedPictures()
{
    return UserSettings().value(Key, true).toBool();
}

void SetLabelSavedPictures(bool On)
{
    QSettings settings = UserSettings();
    settings.setValue(Key, On);
    settings.sync();
}
