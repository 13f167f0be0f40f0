#include "chart/JournalNumbers.h"

#include "chart/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SignificantDigits = 6;
constexpr int MostPlainFigures = 6;

// The figures a number's plain text needs: its digits before the point (at least the "0" of
// 0.05) and after it.
int PlainFigures(const TDecimalForm& form)
{
    const int digits = static_cast<int>(form.Digits.size());
    const int e = form.Exponent;
    return e >= 0 ? std::max(e + 1, digits) : digits - e;
}

// The decimals after the point that a number's plain text needs.
int PlainDecimals(const TDecimalForm& form)
{
    return std::max(0, static_cast<int>(form.Digits.size()) - 1 - form.Exponent);
}

// The form's digits with the point after digit Point (counted from 0; negative puts zeros in
// front) and exactly Decimals digits after it.
QString DigitsWithPoint(const TDecimalForm& form, int Point, int Decimals)
{
    QString whole, fraction;
    for (int i = std::min(Point, 0); i <= Point; ++i)
        whole.append(i >= 0 && form.HasDigit(i) ? form.Digit(i) : QLatin1Char('0'));
    if (Point < 0)
        whole = QStringLiteral("0");
    for (int i = Point + 1; i <= Point + Decimals; ++i)
        fraction.append(i >= 0 && form.HasDigit(i) ? form.Digit(i) : QLatin1Char('0'));
    QString text = form.Negative ? QStringLiteral("-") : QString();
    text.append(whole);
    if (Decimals > 0)
        text.append(QLatin1Char('.')).append(fraction);
    return text;
}

QString NonFinite(double v)
{
    return std::isnan(v) ? QStringLiteral("NaN") : v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
}

} // namespace

QString Superscript(const QString& Text)
{
    static const QString digits = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹");
    QString s;
    for (QChar c : Text)
        s.append(c.isDigit() ? digits[c.digitValue()] : c == QLatin1Char('-') ? QChar(0x207B) : c);
    return s;
}

QStringList JournalTickTexts(const std::vector<double>& Values)
{
    std::vector<TDecimalForm> forms;
    forms.reserve(Values.size());
    bool power = false;
    bool allOnes = true;
    int plainDecimals = 0;
    int mantissaDecimals = 0;
    for (double v : Values) {
        forms.push_back(ToDecimalForm(v, SignificantDigits));
        const TDecimalForm& f = forms.back();
        if (!std::isfinite(v) || f.Digits.isEmpty())
            continue;
        power = power || PlainFigures(f) > MostPlainFigures;
        plainDecimals = std::max(plainDecimals, PlainDecimals(f));
        mantissaDecimals = std::max(mantissaDecimals, static_cast<int>(f.Digits.size()) - 1);
        allOnes = allOnes && f.Digits == QLatin1String("1");
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(Values.size()));
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const TDecimalForm& f = forms[i];
        if (!std::isfinite(Values[i])) {
            texts << NonFinite(Values[i]);
        } else if (f.Digits.isEmpty()) {
            texts << (power ? QStringLiteral("0") : DigitsWithPoint(f, 0, plainDecimals));
        } else if (!power) {
            texts << DigitsWithPoint(f, f.Exponent, plainDecimals);
        } else {
            const QString mantissa = DigitsWithPoint(f, 0, mantissaDecimals);
            const QString ten = QStringLiteral("10") + Superscript(QString::number(f.Exponent));
            // Powers of ten alone, as on a log axis by decades, need no mantissa.
            if (allOnes)
                texts << (f.Negative ? QStringLiteral("-") : QString()) + ten;
            else
                texts << mantissa + QStringLiteral(" × ") + ten;
        }
    }
    return texts;
}
