/*
 * Converts table fields to and from text: names get backslash escapes so a tab or line break stays
 * inside one field, floats are written shortest and read back bit for bit (NaN bits included), and
 * integers are read strictly. Escape and Unescape undo each other, as do FormatFloat and
 * ParseFloat.
 */
#include "matrix/table/TableText.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace {
// The bit patterns FormatFloat writes as "nan" and "-nan"; ParseFloat turns those words back into
// exactly these bits, so the pair round-trips.
constexpr quint32 QuietNaN = 0x7fc00000;
constexpr quint32 NegativeQuietNaN = 0xffc00000;
} // namespace

const QStringList& TableText::ColumnNames()
{
    static const QStringList Names {
        "investigator", "subject", "data_type", "analyte", "copy", "time", "y", "sigma", "count"};
    return Names;
}

QString TableText::Escape(const QString& Name)
{
    QString Text;
    Text.reserve(Name.size());
    // Walks UTF-16 units and changes only the four listed characters: a, tab, b becomes a,
    // backslash, t, b.
    for (QChar C : Name) {
        switch (C.unicode()) {
        case u'\\':
            Text += u"\\\\";
            break;
        case u'\t':
            Text += u"\\t";
            break;
        case u'\n':
            Text += u"\\n";
            break;
        case u'\r':
            Text += u"\\r";
            break;
        default:
            Text += C;
        }
    }
    return Text;
}

std::optional<QString> TableText::Unescape(const QString& Field)
{
    QString Name;
    Name.reserve(Field.size());
    for (qsizetype Index = 0; Index < Field.size(); ++Index) {
        if (Field[Index] != u'\\') {
            Name += Field[Index];
            continue;
        }
        // Moves to the character after the backslash; a lone backslash that ends the field, as in
        // "x\\", is rejected.
        if (++Index == Field.size())
            return std::nullopt;
        switch (Field[Index].unicode()) {
        case u'\\':
            Name += u'\\';
            break;
        case u't':
            Name += u'\t';
            break;
        case u'n':
            Name += u'\n';
            break;
        case u'r':
            Name += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return Name;
}

QByteArray TableText::FormatFloat(float Value)
{
    if (std::isnan(Value)) {
        const quint32 Bits = std::bit_cast<quint32>(Value);
        if (Bits == QuietNaN)
            return "nan";
        if (Bits == NegativeQuietNaN)
            return "-nan";
        // Any other NaN, sign included, keeps all 32 bits in lowercase hex without leading zeros.
        return "nan(0x" + QByteArray::number(Bits, 16) + ')';
    }
    char Text[32];
    const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
    return QByteArray(Text, Result.ptr - Text);
}

std::optional<float> TableText::ParseFloat(QByteArrayView Text)
{
    if (Text == "nan")
        return std::bit_cast<float>(QuietNaN);
    if (Text == "-nan")
        return std::bit_cast<float>(NegativeQuietNaN);
    if (Text.startsWith("nan(0x") && Text.endsWith(')')) {
        bool Ok = false;
        // Strips the six characters of "nan(0x" and the closing parenthesis; bits that are not a
        // NaN, such as nan(0x1), are rejected.
        const quint32 Bits = Text.sliced(6, Text.size() - 7).toByteArray().toUInt(&Ok, 16);
        const float Value = std::bit_cast<float>(Bits);
        return Ok && std::isnan(Value) ? std::optional<float>(Value) : std::nullopt;
    }
    float Value = 0;
    // from_chars takes no leading plus or spaces and must use the whole view, so "1.5x" fails.
    const auto Result = std::from_chars(Text.begin(), Text.end(), Value, std::chars_format::general);
    if (Text.isEmpty() || Result.ec != std::errc() || Result.ptr != Text.end())
        return std::nullopt;
    return Value;
}

std::optional<qint32> TableText::ParseInteger(QByteArrayView Text)
{
    qint32 Value = 0;
    const auto Result = std::from_chars(Text.begin(), Text.end(), Value);
    if (Text.isEmpty() || Result.ec != std::errc() || Result.ptr != Text.end())
        return std::nullopt;
    return Value;
}
