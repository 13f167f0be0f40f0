#include "platform/HttpClient.h"
#include "support/MessageLog.h"
#include "update/CompareVersions.h"
#include "update/HtmlTagScanner.h"
#include "update/MyHTMLParser.h"
#include "update/ScanListing.h"
#include "update/UpdateState.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A web server on 127.0.0.1 for the update check: the first request of each input gets the page
// under test, later ones (the release notes) get a short text or, for every second one, a 404.
class TPageServer
{
public:
    TPageServer()
    {
        fListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fListener < 0 || bind(fListener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || listen(fListener, 16) != 0
            || getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            __builtin_trap();
        fPort = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    QString BaseURL() const { return QStringLiteral("http://127.0.0.1:%1").arg(fPort); }

    int Requests()
    {
        std::lock_guard lock(fMutex);
        return fRequests;
    }

    void SetPage(const QByteArray& Page)
    {
        std::lock_guard lock(fMutex);
        fPage = Page;
        fRequests = 0;
    }

private:
    void Serve()
    {
        for (;;) {
            const int connection = accept(fListener, nullptr, nullptr);
            if (connection < 0)
                continue;
            if (ReadRequest(connection))
                WriteAll(connection, NextReply());
            close(connection);
        }
    }

    // Reads up to the blank line that ends the request head; a GET has no body.
    static bool ReadRequest(int Connection)
    {
        QByteArray head;
        char buffer[4096];
        while (!head.contains("\r\n\r\n") && head.size() < 65536) {
            const ssize_t got = read(Connection, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            head.append(buffer, got);
        }
        return true;
    }

    QByteArray NextReply()
    {
        std::lock_guard lock(fMutex);
        const int request = fRequests++;
        if (request > 0 && request % 2 == 0)
            return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        const QByteArray body = request == 0 ? fPage : QByteArray("Release notes");
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    static void WriteAll(int Connection, const QByteArray& Bytes)
    {
        qsizetype sent = 0;
        while (sent < Bytes.size()) {
            const ssize_t put = write(Connection, Bytes.constData() + sent, size_t(Bytes.size() - sent));
            if (put <= 0)
                return;
            sent += put;
        }
    }

    int fListener = -1;
    quint16 fPort = 0;
    std::mutex fMutex;
    QByteArray fPage;
    int fRequests = 0;
};

TPageServer* server = nullptr;
// One client for every input, as the update check keeps one for a whole check.
THttpClient* http = nullptr;

struct TPiece
{
    bool IsTag;
    QString Text;
};

std::vector<TPiece> Scan(const QString& Page, bool UpCase)
{
    std::vector<TPiece> pieces;
    THtmlTagScanner scanner(Page);
    scanner.OnFoundTag = [&](const QString& Tag) { pieces.push_back({true, Tag}); };
    scanner.OnFoundText = [&](const QString& Text) { pieces.push_back({false, Text}); };
    if (UpCase)
        scanner.ExecUpCase();
    else
        scanner.Exec();
    return pieces;
}

// The scanner's pieces are the text itself, in order, up to a point: text runs without "<", tags
// from "<" to ">", text runs never empty; the upper-case scan differs only in the tags' letters.
void CheckScanner(const QString& Page)
{
    const std::vector<TPiece> pieces = Scan(Page, false);
    const std::vector<TPiece> upper = Scan(Page, true);
    if (upper.size() != pieces.size())
        __builtin_trap();
    QString joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TPiece& piece = pieces[i];
        if (piece.IsTag) {
            if (!piece.Text.startsWith('<') || !piece.Text.endsWith('>')
                || upper[i].Text != AsciiUpperCase(piece.Text))
                __builtin_trap();
        } else if (piece.Text.isEmpty() || piece.Text.contains('<') || upper[i].Text != piece.Text) {
            __builtin_trap();
        }
        joined += piece.Text;
    }
    if (!Page.startsWith(joined))
        __builtin_trap();
}

// Every link the listing parser keeps is the target of an <a> tag of the page and names the
// product's setup or notes in some letter case. Returns whether it kept any.
bool CheckParser(const QString& Page, const QString& Product)
{
    QStringList links;
    TMyHTMLParser parser(Page, Product, links);
    parser.Exec();
    const QString setup = AsciiUpperCase(Product + "_Setup");
    const QString notes = AsciiUpperCase(Product + "_Notes");
    for (const QString& link : links)
        if ((!AsciiUpperCase(link).contains(setup) && !AsciiUpperCase(link).contains(notes))
            || !Page.contains(link))
            __builtin_trap();
    return !links.isEmpty();
}

// The version the update reads from a setup name: its all-digit pieces between dots.
QString VersionOfName(const QString& Name)
{
    QStringList numbers;
    for (const QString& piece : Name.split('.'))
        if (IsDecimalNumber(piece))
            numbers << piece;
    return numbers.join('.');
}

// The name rule as the releaser's guide states it: ASCII letters, digits, ".", "_" and "-" only,
// no leading "." and no "..", and NAME.VERSION.EXTENSION with a version of numbers and dots.
bool IsOfferableByTheRule(const QString& Name)
{
    static const QRegularExpression rule(
        QStringLiteral("^[A-Za-z0-9_-]+(\\.[0-9]+)+\\.[A-Za-z0-9_-]*[A-Za-z_-][A-Za-z0-9_-]*\\z"));
    return rule.match(Name).hasMatch();
}

// The whole update check on the page, served from 127.0.0.1: it ends in an offer, no offer or one
// of its errors, and an offered setup name is always safe to store under.
void CheckListingScan(const QByteArray& Page, const QString& Product, const QString& Current)
{
    server->SetPage(Page);
    InitializeMessageLog();
    TUpdateState& state = UpdateModule();
    state = TUpdateState {};
    state.BaseURL = server->BaseURL();
    state.ProductFolder = Product;
    state.PlatformFolder = QStringLiteral("linux");
    state.CurrentVersion = Current;
    try {
        ScanListing(*http);
    } catch (const EHttpError&) {
        return;
    } catch (const EVersionRangeError&) {
        return;
    }
    // At most the listing and one notes file are fetched.
    if (server->Requests() > 2)
        __builtin_trap();
    if (state.SetupURL.isEmpty())
        return;
    // The offer is a safe name of at most 200 bytes, fetched as written, and its version, read from
    // that name alone, is newer than the running one.
    QString current = Current;
    while (!current.isEmpty() && current.back().unicode() <= ' ')
        current.chop(1);
    while (!current.isEmpty() && current.front().unicode() <= ' ')
        current.remove(0, 1);
    if (!IsOfferableByTheRule(state.SetupName) || state.SetupName.toUtf8().size() > maxSetupNameBytes
        || state.SetupURL != state.ListingURL() + state.SetupName
        || CompareVersions(VersionOfName(state.SetupName), current) != 1)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    THttpClient::SetDefaultTimeout(5000);
    server = new TPageServer;
    http = new THttpClient;
    return 0;
}

// Input: the product name on the first line, the running version on the second, then the page.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 3)
        return 0;
    const QString product = QString::fromUtf8(lines[0]);
    const QString current = QString::fromUtf8(lines[1]);
    const QByteArray page = bytes.mid(lines[0].size() + lines[1].size() + 2);
    const QString text = QString::fromUtf8(page);
    CheckScanner(text);
    // A page without a candidate link offers nothing; only the others are worth the round trip,
    // which is a hundred times slower than the scan.
    if (CheckParser(text, product))
        CheckListingScan(page, product, current);
    return 0;
}
