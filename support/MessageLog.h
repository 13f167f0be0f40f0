#pragma once

#include <QStringList>

// An in-memory list of error lines. LogError may be called from any thread.
void InitializeMessageLog();
void FinalizeMessageLog();

// Appends "ERROR: " + Text.
void LogError(const QString& Text);
// A copy of the lines logged so far, in order.
QStringList MessageLog();
