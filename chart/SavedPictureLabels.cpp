/*
 * Reads and writes the saved-picture labels choice in the user's settings, defaulting to on, and
 * syncs each change at once.
 */
#include "chart/SavedPictureLabels.h"

#include "platform/UserSettings.h"

#include <QSettings>

namespace {

const QString Key = QStringLiteral("Chart/LabelSavedPictures");

} // namespace

bool LabelSavedPictures()
{
    return OpenUserSettings()->value(Key, true).toBool();
}

void SetLabelSavedPictures(bool On)
{
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    settings->setValue(Key, On);
    settings->sync();
}
