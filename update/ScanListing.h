#pragma once

#include <QString>

class THttpClient;

// Fetches the listing at UpdateModule().ListingURL() with Http and fills SetupURL, SetupName,
// NotesURL and NotesText: the newest setup file newer than CurrentVersion, judged by the version in
// its link target alone, and the last release notes file of the listing, fetched once. Raises when
// the listing cannot be fetched, a version piece is out of range or the whole check takes longer
// than CheckDeadlineMs; a failed notes transfer only gives the notes "No Release Notes".
void ScanListing(THttpClient& Http);
// The same with a client of its own.
void ScanListing();

// Whether a name from the listing may become a file name in the download folder: not empty, at
// most maxSetupNameBytes, only ASCII letters, digits, ".", "_" and "-", no ".." and no leading ".".
bool IsSafeSetupName(const QString& Name);
// Whether the viewer would offer Name as the installer of ProductFolder: it names the product's
// setup ("<product>_Setup" in any letter case), is neither release notes (".txt") nor a signature
// (".sig"), is safe, and has the form NAME.VERSION.EXTENSION with a version of numbers and dots
// only and an extension that is not a number.
bool IsOfferedSetupName(const QString& Name, const QString& ProductFolder);
