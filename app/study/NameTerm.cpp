/*
 * Parses a filter text into name terms and matches names against them. ParseNameTerms splits the
 * text at spaces and quotes: a quoted run becomes an exact name, or a group after "group:", and
 * each other word goes through WordTerm, which tries group:NAME, then a numbered range, and else
 * keeps it as a part of a name. Ranges and Matches both rest on SplitNumbered, which cuts the
 * trailing digits off as the number.
 */
#include "app/study/NameTerm.h"

#include <optional>
#include <utility>

namespace {

// A name or range end split into its prefix and the number its trailing digits give.
struct TNumbered
{
    QString Prefix;
    qulonglong Number = 0;
};

std::optional<TNumbered> SplitNumbered(QStringView Text)
{
    qsizetype digits = Text.size();
    // Only ASCII digits count towards the number; a digit from another script stays in the prefix.
    while (digits > 0 && Text[digits - 1].isDigit() && Text[digits - 1].unicode() < 128)
        --digits;
    if (digits == Text.size())
        return std::nullopt;
    bool ok = false;
    // Too many digits overflow qulonglong, so ok is false and the text counts as having no number.
    const qulonglong number = Text.mid(digits).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return TNumbered {Text.left(digits).toString(), number};
}

// Both ends must have a number and the same prefix; "TNF-a" or "A1-B2" stay plain words.
std::optional<TNameTerm> RangeOf(QStringView From, QStringView To)
{
    const auto first = SplitNumbered(From);
    const auto last = SplitNumbered(To);
    if (!first || !last || first->Prefix.compare(last->Prefix, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The ends may come in either order: "S10..S3" gives prefix "S" with numbers 3 to 10.
    return TNameTerm::Range(
        first->Prefix, std::min(first->Number, last->Number), std::max(first->Number, last->Number));
}

const QLatin1String GroupPrefix("group:");

TNameTerm WordTerm(const QString& Word)
{
    // The size test keeps a bare "group:" as a plain part word.
    if (Word.size() > GroupPrefix.size() && Word.startsWith(GroupPrefix, Qt::CaseInsensitive))
        return TNameTerm::Group(Word.mid(GroupPrefix.size()));
    const qsizetype dots = Word.indexOf(QLatin1String(".."));
    // When ".." is present, hyphens are not tried; ".." at the start leaves the word a part.
    if (dots > 0) {
        if (const auto range = RangeOf(QStringView(Word).left(dots), QStringView(Word).mid(dots + 2)))
            return *range;
    } else {
        // A prefix may hold a hyphen itself ("A-1-A-5"), so every hyphen is tried.
        for (qsizetype dash = Word.indexOf(u'-'); dash > 0; dash = Word.indexOf(u'-', dash + 1))
            if (const auto range = RangeOf(QStringView(Word).left(dash), QStringView(Word).mid(dash + 1)))
                return *range;
    }
    return TNameTerm::Part(Word);
}

} // namespace

TNameTerm TNameTerm::Part(const QString& Text)
{
    return {TKind::Part, Text};
}

TNameTerm TNameTerm::Exact(const QString& Text)
{
    return {TKind::Exact, Text};
}

TNameTerm TNameTerm::Range(const QString& Prefix, qulonglong First, qulonglong Last)
{
    return {TKind::Range, Prefix, First, Last};
}

TNameTerm TNameTerm::Group(const QString& Name)
{
    return {TKind::Group, Name};
}

bool TNameTerm::Matches(const QString& Name, const QString& Group) const
{
    switch (Kind) {
    case TKind::Group:
        return !Group.isEmpty() && Group.compare(Text, Qt::CaseInsensitive) == 0;
    case TKind::Part:
        return Name.contains(Text, Qt::CaseInsensitive);
    case TKind::Exact:
        return Name.compare(Text, Qt::CaseInsensitive) == 0;
    case TKind::Range:
        break;
    }
    // With Range("S", 1, 5), "s03" passes, while "S" alone fails the size test.
    if (Name.size() <= Text.size() || !Name.startsWith(Text, Qt::CaseInsensitive))
        return false;
    const auto numbered = SplitNumbered(Name);
    // The prefix length check stops "SX2" from matching prefix "S", since its prefix "SX" is
    // longer.
    return numbered && numbered->Prefix.size() == Text.size() && numbered->Number >= First
        && numbered->Number <= Last;
}

std::vector<TNameTerm> ParseNameTerms(const QString& Text)
{
    std::vector<TNameTerm> terms;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            terms.push_back(WordTerm(std::exchange(word, QString())));
    };
    for (qsizetype pos = 0; pos < Text.size(); ++pos) {
        const QChar c = Text[pos];
        if (c == u'"') {
            // group:"Arm A" names a group whose name holds spaces.
            const bool group = word.compare(GroupPrefix, Qt::CaseInsensitive) == 0;
            if (group)
                word.clear();
            endWord();
            // An unclosed quote runs to the end of the text.
            const qsizetype close = Text.indexOf(u'"', pos + 1);
            const qsizetype end = close < 0 ? Text.size() : close;
            const QString quoted = Text.mid(pos + 1, end - pos - 1);
            // Empty quotes add no term.
            if (!quoted.isEmpty())
                terms.push_back(group ? TNameTerm::Group(quoted) : TNameTerm::Exact(quoted));
            // The loop's increment then steps past the closing quote.
            pos = end;
        } else if (c.isSpace()) {
            endWord();
        } else {
            word += c;
        }
    }
    endWord();
    return terms;
}
