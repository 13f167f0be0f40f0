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
    // Plain ASCII letters, digits, ".", "_" and "-" only: no path, query or escape, and nothing a
    // text layout could reorder, break or hide (bidi controls, line separators). A name past 200
    // bytes may not fit the file system with the download's suffix.
    const auto plain = [](QChar c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
    };
    return !Name.isEmpty() && Name.size() <= maxSetupNameBytes && !Name.startsWith('.')
        && !Name.contains(QStringLiteral("..")) && std::all_of(Name.begin(), Name.end(), plain);
}

bool IsOfferedSetupName(const QString& Name, const QString& ProductFolder)
{
    const QString upper = AsciiUpperCase(Name);
    if (!upper.contains(AsciiUpperCase(ProductFolder + QStringLiteral("_Setup")))
        || upper.contains(QStringLiteral(".TXT")) || upper.endsWith(QStringLiteral(".SIG"))
        || !IsSafeSetupName(Name))
        return false;
    // NAME.VERSION.EXTENSION: everything between the first and the last dot is the version, made of
    // numbers only, so that a pre-release such as 2.0-beta or 3.0rc1 is never offered.
    const QStringList pieces = Name.split('.');
    const QString extension = pieces.last();
    return pieces.size() >= 3 && !extension.isEmpty() && !IsDecimalNumber(extension)
        && std::all_of(pieces.begin() + 1, pieces.end() - 1, IsDecimalNumber);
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
        } else if (f > 0 && !IsOfferedSetupName(link, state.ProductFolder)) {
            // The name becomes a file name and is shown in the offer: a name that could leave the
            // folder, hide the file, not fit, change how the offer reads, or carry a pre-release
            // is not offered, and does not hide an older release that is fine.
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
