/*
 * Finds and opens the program's single INI settings file. An unreadable or malformed file is
 * reported through Problem rather than failing the call.
 */
#include "platform/UserSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

QString UserSettingsFile()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated as unset and falls back to ~/.config under the home
    // folder.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/quiloviewer/quiloviewer.conf");
}

std::unique_ptr<QSettings> OpenUserSettings(QString* Problem)
{
    const QString file = UserSettingsFile();
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    QString problem;
    const QFileInfo info(file);
    if (info.exists() && !info.isReadable())
        problem = QStringLiteral("The settings file %1 cannot be read; it is ignored").arg(file);
    else if (settings->status() == QSettings::FormatError) {
        problem = QStringLiteral("The settings file %1 is damaged; it is ignored").arg(file);
        // Dropping whatever was parsed from the damaged file makes it read as empty.
        settings->clear();
    }
    // Problem is always assigned, to an empty string when the file is fine, so a reused QString
    // keeps no old message.
    if (Problem)
        *Problem = problem;
    return settings;
}
