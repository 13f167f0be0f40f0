#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {

TShellOpenHandler& InstalledHandler()
{
    static TShellOpenHandler handler;
    return handler;
}

} // namespace

bool ShellOpen(const QString& Path)
{
    if (const TShellOpenHandler& handler = InstalledHandler())
        return handler(Path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Path));
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler)
{
    return std::exchange(InstalledHandler(), std::move(Handler));
}
