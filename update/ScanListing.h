#pragma once

#include <QString>

class THttpClient;

// Fetches the listing at UpdateModule().ListingURL() with Http and fills SetupURL, SetupName,
// NotesURL and NotesText: the newest setup file newer than CurrentVersion and its release notes.
// Raises when the listing cannot be fetched or a version piece is out of range; a failed notes
// transfer only gives the notes "No Release Notes".
void ScanListing(THttpClient& Http);
// The same with a client of its own.
void ScanListing();

// Whether a setup name from the listing may become a file name in the setup folder: not empty, no
// "/" or "\", no "..", no leading "." and no control characters.
bool IsSafeSetupName(const QString& Name);
