#pragma once

// Brings up the process-wide support modules in order (the application folder, then the message
// log). main() calls it once, before the main window and before any other thread exists.
void InitializeSupport();
// Takes them down in the reverse order.
void FinalizeSupport();
