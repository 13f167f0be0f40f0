#include "support/DefaultIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString homeFolder;
QString exeName;
QString appFolder;

QString WithoutTrailingSlash(QString Path)
{
    while (Path.size() > 1 && Path.endsWith('/'))
        Path.chop(1);
    return Path;
}

QString UserConfigFolder()
{
    // A relative XDG_CONFIG_HOME is not a valid base folder and is ignored, as desktops do.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return WithoutTrailingSlash(xdg);
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return WithoutTrailingSlash(home) + "/.config";
    return {};
}

} // namespace

void InitializeDefaultIniFile()
{
    homeFolder = UserConfigFolder();
    exeName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    appFolder = homeFolder + '/' + exeName + '/';
    // Without a known configuration folder the path would name a folder at the file-system root;
    // nothing is created then. Any other failure to create the folder is ignored on purpose: the
    // program runs without it.
    if (!homeFolder.isEmpty() && !QFileInfo(appFolder).isDir())
        QDir().mkdir(appFolder);
}

void FinalizeDefaultIniFile()
{
    homeFolder.clear();
    exeName.clear();
    appFolder.clear();
}

const QString& HomeFolder()
{
    return homeFolder;
}

const QString& ExeName()
{
    return exeName;
}

const QString& AppFolder()
{
    return appFolder;
}
