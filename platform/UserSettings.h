#pragma once

#include <QString>
#include <memory>

class QSettings;

// The one settings file of the program: quiloviewer/quiloviewer.conf in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config). Every part of the program that remembers something
// keeps it there, each under a group of its own.
QString UserSettingsFile();
// The settings file opened as an INI file. A damaged or unreadable file reads as empty; Problem
// then says why, and is empty otherwise.
std::unique_ptr<QSettings> OpenUserSettings(QString* Problem = nullptr);
