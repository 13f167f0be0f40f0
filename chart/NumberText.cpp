/*
 * Turns a double into its significant digits and decimal exponent (ToDecimalForm), then writes
 * that form either as plain decimal text or, when the exponent is beyond ±3, as a mantissa
 * followed by 10 and a raised exponent. Measuring and drawing make the same choice, so
 * MeasureNumber's size matches what DrawNumber puts on the canvas, and DrawNumberAligned uses that
 * size to shift the top-left point before drawing. Non-finite values skip the digits and are
 * written as words. The font size is lowered for the exponent and put back afterwards.
 */
#include "chart/NumberText.h"

#include "chart/CanvasHelpers.h"
#include "platform/Canvas.h"
#include "platform/Round.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// The power-of-ten form is used when the first digit's exponent is beyond this.
constexpr int PlainExponentLimit = 3;

// Exponent 4 (12345 is 1.2345 × 10^4) or -4 (0.00012) takes the power form; 9999 (exponent 3) and
// 0.001 (exponent -3) stay plain.
bool UsesPowerForm(const TDecimalForm& form)
{
    return std::abs(form.Exponent) > PlainExponentLimit;
}

// Infinite and undefined values have no digits; they are written as words.
QString NonFiniteText(double value)
{
    return std::isnan(value) ? QStringLiteral("NAN")
        : value < 0          ? QStringLiteral("-INF")
                             : QStringLiteral("INF");
}

// For 10000 the form's Digits are "1", FormatMantissa gives "1*", and only the power of ten is
// drawn.
QString MantissaText(const TDecimalForm& form, int digits)
{
    QString m = FormatMantissa(form, digits);
    // A mantissa of 1 is not written.
    return m == QLatin1String("1*") ? QString() : m;
}

} // namespace

// std::to_chars gives the correctly rounded shortest text for the requested precision, whatever
// the locale.
TDecimalForm ToDecimalForm(double Value, int Digits)
{
    TDecimalForm form;
    // Negative zero is not marked negative, so it never gets a minus sign.
    form.Negative = std::signbit(Value) && Value != 0;
    if (Value == 0 || Digits <= 0 || !std::isfinite(Value)) {
        // Zero, non-finite values and a digit count of zero or less all give no digits and
        // exponent -1.
        form.Exponent = -1;
        return form;
    }
    char buf[64];
    // Digits-1 decimals in scientific notation give exactly Digits significant digits: 1234.5 with
    // 3 gives "1.23e+03".
    const auto res
        = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific, Digits - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t ePos = text.find('e');
    // Only the characters before the 'e' are read, and the point is skipped: "1.23" gives "123".
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9')
            form.Digits.append(QLatin1Char(c));
    while (form.Digits.endsWith(QLatin1Char('0')))
        form.Digits.chop(1);
    const std::string_view exp = text.substr(ePos + 1);
    int e = 0;
    // A leading '+' is skipped because from_chars does not accept it; a '-' is read by from_chars
    // itself.
    std::from_chars(exp.data() + (exp.front() == '+' ? 1 : 0), exp.data() + exp.size(), e);
    form.Exponent = e;
    return form;
}

QString FormatPlainNumber(const TDecimalForm& form, int n)
{
    QString s = form.Negative ? QStringLiteral("-") : QString();
    const int e = form.Exponent;
    // From 1 upwards digits 0 to e make the whole part and missing ones become zeros: Digits "12",
    // e 3 gives "1200".
    if (e >= 0) {
        s.append(form.HasDigit(0) ? form.Digit(0) : QLatin1Char('0'));
        for (int i = 1; i <= e; ++i) {
            if (!form.HasDigit(i)) {
                s.append(QString(e - i + 1, QLatin1Char('0')));
                break;
            }
            s.append(form.Digit(i));
        }
        // Decimals pad to n significant digits: Digits "12", e 0, n 3 gives "1.20".
        if (e < n - 1) {
            s.append(QLatin1Char('.'));
            for (int i = e + 1; i <= n - 1; ++i)
                s.append(form.HasDigit(i) ? form.Digit(i) : QLatin1Char('0'));
        }
    } else {
        // Below 1 the text is "0.", then -e-1 zeros, then at most n digits without padding: Digits
        // "5", e -2 gives "0.05"; zero, with no digits and e -1, gives "0".
        s.append(form.HasDigit(0) ? QStringLiteral("0.") : QStringLiteral("0"));
        s.append(QString(-e - 1, QLatin1Char('0')));
        s.append(form.Digits.left(n));
    }
    return s;
}

QString FormatMantissa(const TDecimalForm& form, int n)
{
    QString s = form.Negative ? QStringLiteral("-") : QString();
    s.append(form.HasDigit(0) ? form.Digit(0) : QLatin1Char('0'));
    // Trailing zeros are already dropped, so every digit present is needed (1.05, not 1).
    if (n > 1 && form.HasDigit(1)) {
        s.append(QLatin1Char('.'));
        // Stops at n digits or the first missing one: Digits "105" with n 4 gives "1.05".
        for (int i = 1; i <= n - 1 && form.HasDigit(i); ++i)
            s.append(form.Digit(i));
    }
    // The '*' ends the mantissa, standing between it and the following 10.
    s.append(QLatin1Char('*'));
    return s;
}

// Measuring leaves the font at its size rounded to a whole number.
TSizeF MeasurePowerOfTen(TCanvas& Canvas, int Base, int Exponent)
{
    // The exponent is measured at three quarters of the rounded size, by integer division: size 13
    // gives 9.
    const int c = RoundToInt(Canvas.Font().Size);
    const TTextExtentI b = TextExtentRounded(Canvas, QString::number(Base));
    Canvas.Font().Size = static_cast<float>(c * 3 / 4);
    const TTextExtentI e = TextExtentRounded(Canvas, QString::number(Exponent));
    Canvas.Font().Size = static_cast<float>(c);
    // The height is the base's alone, since the exponent is set in a smaller font.
    return {static_cast<float>(b.Width + e.Width), static_cast<float>(b.Height)};
}

void DrawPowerOfTen(TCanvas& Canvas, float X, float Y, int Base, int Exponent)
{
    const float s = Canvas.Font().Size;
    const QString base = QString::number(Base);
    TextOutAt(Canvas, X, Y, base);
    const TTextExtentI b = TextExtentRounded(Canvas, base);
    Canvas.Font().Size = s * 3 / 4;
    // The exponent starts where the base ends and is raised by a quarter of the base's height.
    TextOutAt(Canvas, X + b.Width, Y - b.Height / 4.0f, QString::number(Exponent));
    Canvas.Font().Size = s;
}

TSizeF MeasureNumber(TCanvas& Canvas, double Value, int Digits)
{
    // With no digits asked for nothing is drawn, so the size is zero.
    if (Digits <= 0)
        return {0, 0};
    const TDecimalForm form = ToDecimalForm(Value, Digits);
    if (!std::isfinite(Value)) {
        const TTextExtentI e = TextExtentRounded(Canvas, NonFiniteText(Value));
        return {static_cast<float>(e.Width), static_cast<float>(e.Height)};
    }
    if (UsesPowerForm(form)) {
        // The power form is as wide as the mantissa and the power of ten together and as high as
        // the power of ten.
        const float mantissa = Canvas.TextWidth(MantissaText(form, Digits));
        const TSizeF power = MeasurePowerOfTen(Canvas, 10, form.Exponent);
        return {mantissa + power.Width, power.Height};
    }
    const TTextExtentI e = TextExtentRounded(Canvas, FormatPlainNumber(form, Digits));
    return {static_cast<float>(e.Width), static_cast<float>(e.Height)};
}

void DrawNumber(TCanvas& Canvas, double Value, int Digits, float X, float Y)
{
    if (Digits <= 0)
        return;
    const TDecimalForm form = ToDecimalForm(Value, Digits);
    if (!std::isfinite(Value)) {
        TextOutAt(Canvas, X, Y, NonFiniteText(Value));
        return;
    }
    if (UsesPowerForm(form)) {
        const QString mantissa = MantissaText(form, Digits);
        TextOutAt(Canvas, X, Y, mantissa);
        // The mantissa's width is rounded before the power of ten is placed after it.
        const float w = static_cast<float>(Round(Canvas.TextWidth(mantissa)));
        DrawPowerOfTen(Canvas, X + w, Y, 10, form.Exponent);
        return;
    }
    TextOutAt(Canvas, X, Y, FormatPlainNumber(form, Digits));
}

void DrawNumberAligned(TCanvas& Canvas, float X, float Y, int HAlign, int VAlign, double Value, int Digits)
{
    const TSizeF size = MeasureNumber(Canvas, Value, Digits);
    // Alignment moves the top-left point: a 40-wide number centred at X 100 is drawn from 80.
    const float left = HAlign == 1 ? X - size.Width / 2 : HAlign == 2 ? X - size.Width : X;
    const float top = VAlign == 1 ? Y - size.Height / 2 : VAlign == 2 ? Y - size.Height : Y;
    DrawNumber(Canvas, Value, Digits, left, top);
}
