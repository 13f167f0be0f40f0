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

// Whether a setup name from the listing may become a file name in the setup folder: not empty, at
// most maxSetupNameBytes in UTF-8, no "/", "\", "?", "#" or "%", no "..", no leading "." and no
// control characters.
bool IsSafeSetupName(const QString& Name);
