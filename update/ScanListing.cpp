#include "update/ScanListing.h"

#include "platform/HttpClient.h"
#include "support/MessageLog.h"
#include "update/CompareVersions.h"
#include "update/MyHTMLParser.h"
#include "update/UpdateState.h"

#include <QDeadlineTimer>
#include <algorithm>

namespace {

const QString noReleaseNotes = QStringLiteral("No Release Notes");

// The dotted numbers of a setup name: the all-digit pieces between its dots, so that
// QuiloViewer_Setup.1.2.0.exe gives 1.2.0.
QString CandidateVersion(const QString& Name)
{
    QStringList numbers;
    for (const QString& piece : Name.split('.'))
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

bool IsNotesLink(const QString& Link)
{
    return AsciiUpperCase(Link).contains(QStringLiteral("_NOTES.TXT")) && IsSafeSetupName(Link);
}

// The notes of the offered release: the last notes file of the listing, fetched once.
void FetchNotes(THttpClient& Http, const QStringList& Links)
{
    TUpdateState& state = UpdateModule();
    state.NotesURL.clear();
    state.NotesText.clear();
    const auto last = std::find_if(Links.rbegin(), Links.rend(), IsNotesLink);
    if (last == Links.rend())
        return;
    state.NotesURL = state.ListingURL() + *last;
    try {
        state.NotesText = Http.Get(state.NotesURL, maxNotesBytes);
    } catch (const EHttpCancelled&) {
        throw;
    } catch (const EHttpError&) {
        // Missing notes do not spoil the offer.
        state.NotesText = noReleaseNotes;
    }
}

} // namespace

bool IsSafeSetupName(const QString& Name)
{
    // "?", "#" and "%" would make the file fetched differ from the name it is stored and checked
    // under; a name past 200 bytes may not fit the file system with the download's suffix.
    const auto unsafe = [](QChar c) {
        return c == '/' || c == '\\' || c == '?' || c == '#' || c == '%'
            || c.category() == QChar::Other_Control;
    };
    return !Name.isEmpty() && Name.toUtf8().size() <= maxSetupNameBytes && !Name.startsWith('.')
        && !Name.contains(QStringLiteral("..")) && std::none_of(Name.begin(), Name.end(), unsafe);
}

void ScanListing(THttpClient& Http)
{
    TUpdateState& state = UpdateModule();
    state.SetupURL.clear();
    Http.SetDeadline(QDeadlineTimer(state.CheckDeadlineMs));
    const QString listing = Http.Get(state.ListingURL(), maxListingBytes);
    if (listing.isEmpty())
        return;

    QStringList links;
    TMyHTMLParser parser(listing, state.ProductFolder, links);
    parser.Exec();

    QString best = Trimmed(state.CurrentVersion);
    for (const QString& link : std::as_const(links)) {
        // Notes and signatures are never installers, whatever their names hold.
        const QString upper = AsciiUpperCase(link);
        if (upper.contains(QStringLiteral(".TXT")) || upper.endsWith(QStringLiteral(".SIG")))
            continue;
        const QString candidate = CandidateVersion(link);
        const int f = CompareVersions(candidate, best);
        if (f == -2) {
            LogError(QStringLiteral("Version Format Error (FYI)"));
        } else if (f > 0 && !IsSafeSetupName(link)) {
            // The name becomes a file name in the user's setup folder: a name that could leave
            // that folder, hide the file or not fit is not offered, and does not hide an older
            // release that is safe.
            LogError(QStringLiteral("Unsafe Setup Name Ignored: ") + link);
        } else if (f > 0) {
            best = candidate;
            state.SetupName = link;
            state.SetupURL = state.ListingURL() + link;
        }
    }
    if (!state.SetupURL.isEmpty())
        FetchNotes(Http, links);
}

void ScanListing()
{
    THttpClient http;
    ScanListing(http);
}
