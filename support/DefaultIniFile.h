#pragma once

#include <QString>

// The per-user application folder: HomeFolder (the user's configuration folder, $XDG_CONFIG_HOME or
// else ~/.config, without a trailing "/"; empty when neither is known), ExeName (the running
// executable's name without extension) and AppFolder (HomeFolder + "/" + ExeName + "/").
// Initialised once at start, before any other thread runs; read-only afterwards.
void InitializeDefaultIniFile();
void FinalizeDefaultIniFile();

const QString& HomeFolder();
const QString& ExeName();
const QString& AppFolder();
