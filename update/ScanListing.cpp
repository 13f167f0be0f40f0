#include "update/ScanListing.h"

#include "platform/HttpClient.h"
#include "support/MessageLog.h"
#include "update/CompareVersions.h"
#include "update/MyHTMLParser.h"
#include "update/UpdateState.h"

#include <algorithm>

namespace {

const QString noReleaseNotes = QStringLiteral("No Release Notes");

// The dotted numbers of a link: the all-digit pieces between its dots, so that
// <a href="QuiloViewer_Setup.1.2.0.exe"> gives 1.2.0.
QString CandidateVersion(const QString& Entry)
{
    QStringList numbers;
    for (const QString& piece : Entry.split('.'))
        if (IsDecimalNumber(piece))
            numbers << piece;
    return numbers.join('.');
}

// Leading and trailing blanks and control characters removed.
QString Trimmed(const QString& Text)
{
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text[first].unicode() <= ' ')
        ++first;
    while (last > first && Text[last - 1].unicode() <= ' ')
        --last;
    return Text.mid(first, last - first);
}

void FetchNotes(THttpClient& Http, const QStringList& Links)
{
    TUpdateState& state = UpdateModule();
    for (const QString& entry : Links) {
        if (!AsciiUpperCase(entry).contains(QStringLiteral("_NOTES.TXT")))
            continue;
        const QStringList pieces = entry.split('"');
        state.NotesURL = state.ListingURL() + pieces.value(1);
        if (pieces.size() < 2) {
            state.NotesText = noReleaseNotes;
            continue;
        }
        try {
            state.NotesText = Http.Get(state.NotesURL, maxNotesBytes);
        } catch (const EHttpCancelled&) {
            throw;
        } catch (const EHttpError&) {
            // Missing notes do not spoil the offer.
            state.NotesText = noReleaseNotes;
        }
    }
}

void OfferSetup(THttpClient& Http, const QString& Entry, const QStringList& Links)
{
    TUpdateState& state = UpdateModule();
    const QStringList pieces = Entry.split('"');
    if (pieces.size() < 3) {
        state.SetupURL.clear();
        return;
    }
    // The name becomes a file name in the user's setup folder: a name that could leave that folder
    // or hide the file is not offered.
    if (!IsSafeSetupName(pieces[1])) {
        LogError(QStringLiteral("Unsafe Setup Name Ignored: ") + pieces[1]);
        state.SetupURL.clear();
        return;
    }
    state.SetupName = pieces[1];
    state.SetupURL = state.ListingURL() + state.SetupName;
    state.NotesURL.clear();
    state.NotesText.clear();
    FetchNotes(Http, Links);
}

} // namespace

bool IsSafeSetupName(const QString& Name)
{
    const auto unsafe = [](QChar c) { return c == '/' || c == '\\' || c.category() == QChar::Other_Control; };
    return !Name.isEmpty() && !Name.startsWith('.') && !Name.contains(QStringLiteral(".."))
        && std::none_of(Name.begin(), Name.end(), unsafe);
}

void ScanListing(THttpClient& Http)
{
    TUpdateState& state = UpdateModule();
    state.SetupURL.clear();
    const QString listing = Http.Get(state.ListingURL(), maxListingBytes);
    if (listing.isEmpty())
        return;

    QStringList links;
    TMyHTMLParser parser(listing, state.ProductFolder, links);
    parser.Exec();

    QString best = Trimmed(state.CurrentVersion);
    for (const QString& entry : std::as_const(links)) {
        if (AsciiUpperCase(entry).contains(QStringLiteral(".TXT")))
            continue;
        const QString candidate = CandidateVersion(entry);
        const int f = CompareVersions(candidate, best);
        if (f > 0) {
            best = candidate;
            OfferSetup(Http, entry, links);
        } else if (f == -2) {
            LogError(QStringLiteral("Version Format Error (FYI)"));
        }
    }
}

void ScanListing()
{
    THttpClient http;
    ScanListing(http);
}
