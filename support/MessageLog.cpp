/*
 * Keeps error lines in one process-wide list behind a mutex; finalizing only clears it again,
 * exactly as initializing does.
 */
#include "support/MessageLog.h"

#include <mutex>

namespace {

std::mutex logMutex;
QStringList lines;

} // namespace

void InitializeMessageLog()
{
    std::lock_guard lock(logMutex);
    lines.clear();
}

void FinalizeMessageLog()
{
    InitializeMessageLog();
}

void LogError(const QString& Text)
{
    std::lock_guard lock(logMutex);
    lines << QStringLiteral("ERROR: ") + Text;
}

QStringList MessageLog()
{
    std::lock_guard lock(logMutex);
    return lines;
}
