/*
 * Keeps the update module's one shared state and reads its settings. The server URL and key come
 * from the environment when set, otherwise from the build's values, and the installer cap is
 * converted to bytes.
 */
#include "update/UpdateState.h"

#include "BuildConfig.h"

TUpdateState& UpdateModule()
{
    static TUpdateState state;
    return state;
}

namespace {

QString Setting(const char* Variable, const char* BuildValue)
{
    return qEnvironmentVariableIsSet(Variable) ? qEnvironmentVariable(Variable)
                                               : QString::fromUtf8(BuildValue);
}

} // namespace

QString ConfiguredUpdateURL()
{
    QString url = Setting("QUILOVIEWER_UPDATE_URL", QV_UPDATE_URL).trimmed();
    while (url.endsWith('/'))
        url.chop(1);
    return url;
}

QString ConfiguredUpdateKey()
{
    return Setting("QUILOVIEWER_UPDATE_KEY", QV_UPDATE_PUBLIC_KEY).trimmed();
}

qint64 ConfiguredMaxSetupBytes()
{
    // The build gives the cap in MiB, and the shift by 20 multiplies by 1048576, so 512 becomes
    // 536870912 bytes.
    return qint64(QV_UPDATE_MAX_SETUP_MB) << 20;
}
