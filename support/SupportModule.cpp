/*
 * Initializes the default ini file, then the message log, and finalizes them in the reverse order.
 */
#include "support/SupportModule.h"

#include "support/DefaultIniFile.h"
#include "support/MessageLog.h"

void InitializeSupport()
{
    InitializeDefaultIniFile();
    InitializeMessageLog();
}

void FinalizeSupport()
{
    FinalizeMessageLog();
    FinalizeDefaultIniFile();
}
