#pragma once

#include <QString>

class TUpdateForm;

// Size caps of the bodies the update reads from its server; a longer body fails like a broken
// transfer.
constexpr qint64 maxListingBytes = qint64(4) << 20;
constexpr qint64 maxNotesBytes = qint64(4) << 20;
constexpr qint64 maxSignatureBytes = qint64(4) << 10;
// The longest setup name offered, in UTF-8 bytes: with the download's ".part" it still fits the
// 255 bytes a file name may have.
constexpr qsizetype maxSetupNameBytes = 200;
// The release notes the update dialog shows: the first 64 KiB, in lines of at most 1000 characters.
constexpr qsizetype maxShownNotesBytes = qint64(64) << 10;
constexpr qsizetype maxShownNotesLine = 1000;
// The build's cap for the installer (QV_UPDATE_MAX_SETUP_MB, 512 MiB unless set).
qint64 ConfiguredMaxSetupBytes();

// The update module's process-wide state. The worker writes the scan results; the GUI thread reads
// them only after the worker has handed over to it, which orders the writes before the reads.
struct TUpdateState
{
    QString BaseURL; // scheme and host, no trailing "/"
    QString ProductFolder;
    QString PlatformFolder;
    QString CurrentVersion; // the running release, set by the main window before the check
    QString SetupURL; // empty: no newer release
    QString SetupName;
    QString NotesURL;
    QString NotesText;
    bool SilentCheck = true; // while set, a check that finds nothing says nothing
    bool UpdateRunning = false; // set while "Yes" downloads, and for good once the installer started
    TUpdateForm* UpdateForm = nullptr; // the open update dialog, if any
    qint64 MaxSetupBytes = ConfiguredMaxSetupBytes();
    int CheckDeadlineMs = 90000; // the whole check, listing and notes, ends within this

    QString ListingURL() const { return BaseURL + '/' + ProductFolder + '/' + PlatformFolder + '/'; }
};

TUpdateState& UpdateModule();

// The update server's base URL: $QUILOVIEWER_UPDATE_URL when set (even empty), else the build's
// QV_UPDATE_URL; trailing "/" removed. Empty means that no server is configured.
QString ConfiguredUpdateURL();
// The hex Ed25519 public key that signs installers: $QUILOVIEWER_UPDATE_KEY when set, else the
// build's QV_UPDATE_PUBLIC_KEY.
QString ConfiguredUpdateKey();
