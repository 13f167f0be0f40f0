#include "chart/axes/Ticks.h"

#include "chart/NumberText.h"
#include "platform/Round.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

const float MaxLogExponent = static_cast<float>(std::log10(static_cast<double>(FLT_MAX)) - 1);

const std::array<float, 8> LogSubDecades = [] {
    std::array<float, 8> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(std::log10(static_cast<double>(i + 2)));
    return table;
}();

namespace {

// Two values count as equal when they differ by at most 1e-4 of the smaller magnitude, and by at
// least 1e-4 in any case.
bool NearlyEqual(float a, float b)
{
    const double tolerance = std::max(0.0001 * std::min(std::fabs(a), std::fabs(b)), 0.0001);
    return std::fabs(static_cast<double>(a) - b) <= tolerance;
}

bool Less(float a, float b)
{
    return a < b && !NearlyEqual(a, b);
}

bool Greater(float a, float b)
{
    return a > b && !NearlyEqual(a, b);
}

THxLabel Tick(double value, bool showText)
{
    THxLabel l;
    l.value = static_cast<float>(value);
    l.ShowText = showText;
    return l;
}

} // namespace

float NiceStep(float x)
{
    // A step is a length: a negative argument is taken by its magnitude. Zero ends on the smallest
    // candidate the tolerance tells apart from it; a value that is not finite has no nice step.
    if (!std::isfinite(x))
        return x;
    x = std::fabs(x);
    std::array<float, 4> c {1, 2, 5, 10};
    auto scale = [&c](float f) {
        for (float& v : c)
            v *= f;
    };
    while (Less(x, c[0]))
        scale(0.1f);
    for (int i = 0; i < 35 && Greater(x, c[3]); ++i)
        scale(10);
    for (float v : c)
        if (!Greater(x, v))
            return v;
    return x;
}

THxLabelList VerticalLinearTicks(float lo, float hi, float panelHeight, int textHeight)
{
    THxLabelList labels;
    if (!(lo < hi)) {
        lo = 0;
        hi = 1;
    }
    const float f = std::max(std::fabs(lo), std::fabs(hi));
    const int n = textHeight > 0 ? RoundToInt(panelHeight / textHeight / 2.0) : 0;
    if (n <= 0)
        return labels;
    const float step = NiceStep(static_cast<float>((static_cast<double>(hi) - lo) / n));
    if (!(step > 0))
        return labels;
    float t = static_cast<float>(std::ceil(static_cast<double>(lo) / step) * step);
    // Adding an inexact step such as 0.1 in single precision overshoots the end of 0..0.7; the
    // same tolerance as on the horizontal axis keeps that end tick.
    const double end = hi + step * 0.0001;
    while (t <= end) {
        labels.push_back(Tick(t, true));
        const float next = t + step;
        // A step below the resolution of t would never get past it.
        if (next == t)
            break;
        t = std::fabs(next) < f * 0.0001f ? 0.0f : next;
    }
    return labels;
}

int HorizontalDigits(float lo, float hi, const std::function<double(double)>& labelToValue)
{
    if (lo == hi) {
        lo = 0;
        hi = 1;
    }
    const double c = std::max(std::fabs(lo), std::fabs(hi));
    const double digits = std::ceil(std::fabs(labelToValue((static_cast<double>(hi) - lo) / c))) + 1;
    return std::isfinite(digits) ? std::clamp(static_cast<int>(digits), 3, 17) : 3;
}

THxLabelList HorizontalLinearTicks(
    float lo, float hi, float panelWidth, const std::function<float(double)>& widthOf)
{
    if (lo == hi) {
        lo = 0;
        hi = 1;
    }
    float w = std::max(widthOf(hi), 1.0f);
    THxLabelList labels;
    for (bool wider = true; wider;) {
        wider = false;
        labels.clear();
        const int n = RoundToInt(panelWidth / w / 2.0);
        if (n <= 0)
            break;
        const double step = NiceStep(static_cast<float>((static_cast<double>(hi) - lo) / n));
        if (!(step > 0))
            break;
        // Adding an inexact step such as 0.2 overshoots the end of 0..1 by a few units in the last
        // place; a tolerance of 1e-4 of the step keeps that end tick.
        const double end = hi + step * 0.0001;
        for (double t = std::ceil(lo / step) * step; t <= end && t + step != t; t += step) {
            const float m = widthOf(static_cast<float>(t));
            if (m > w) {
                w = m;
                wider = true;
                break;
            }
            labels.push_back(Tick(t, true));
        }
    }
    return labels;
}

namespace {

// The decade ticks (labelled) and the ticks at 2 to 9 times each power of ten (unlabelled) inside
// lo..hi, ascending; counts the decades.
THxLabelList DecadeTicks(float lo, float hi, int& decades)
{
    THxLabelList labels;
    int d = static_cast<int>(std::ceil(lo)) - 1;
    const int top = static_cast<int>(std::floor(hi));
    std::size_t i = 0;
    while (i < LogSubDecades.size() && d + LogSubDecades[i] < lo)
        ++i;
    decades = 0;
    auto addDecade = [&] {
        labels.push_back(Tick(d, true));
        ++decades;
    };
    if (i == LogSubDecades.size()) {
        ++d;
        addDecade();
        i = 0;
    }
    for (bool done = false; !done && top >= d;) {
        for (std::size_t k = i; k < LogSubDecades.size(); ++k) {
            const float v = static_cast<float>(d + LogSubDecades[k]);
            if (v > hi) {
                done = true;
                break;
            }
            labels.push_back(Tick(v, false));
        }
        if (!done) {
            i = 0;
            ++d;
            addDecade();
        }
    }
    return labels;
}

// Whether a tick stands at 1, 2 or 5 times a power of ten. A tick's value is a sum rounded to a
// single, so its fraction of a decade is compared with a tolerance.
bool OneTwoFive(const THxLabel& l)
{
    const double fraction = static_cast<double>(l.value) - std::floor(l.value);
    const auto near = [fraction](double f) { return std::fabs(fraction - f) < 1e-4; };
    return fraction == 0 || near(std::log10(2.0)) || near(std::log10(5.0));
}

// Keeps the text on every skip-th of the ticks that Chosen picks, starting with the first, skip
// being the smallest that leaves at most allowed of them (and so at least two when there are).
void LabelEvery(THxLabelList& labels, int allowed, const std::function<bool(const THxLabel&)>& chosen)
{
    const auto count = static_cast<int>(std::count_if(labels.begin(), labels.end(), chosen));
    const int skip = count > allowed ? count / allowed + 1 : 1;
    int seen = 0;
    for (THxLabel& l : labels)
        l.ShowText = chosen(l) && seen++ % skip == 0;
}

// Nice steps of the displayed numbers 10^lo..10^hi placed at their logarithms: the most that
// allowed leaves, and two at least.
THxLabelList PlainLogTicks(float lo, float hi, int allowed)
{
    const double vlo = std::pow(10.0, static_cast<double>(lo));
    const double vhi = std::pow(10.0, static_cast<double>(hi));
    THxLabelList best;
    for (int n = 1; n <= 8 * allowed; ++n) {
        const double step = NiceStep(static_cast<float>((vhi - vlo) / n));
        if (!(step > 0))
            break;
        THxLabelList labels;
        const double end = vhi + step * 0.0001;
        // The ends come back from logarithms a few units in the last place off; a tolerance of
        // 1e-4 of the step keeps a tick on either end.
        for (double t = std::ceil(vlo / step - 0.0001) * step; t <= end && t + step != t; t += step)
            if (t > 0)
                labels.push_back(Tick(std::log10(t), true));
        if (labels.size() > static_cast<std::size_t>(allowed) && best.size() >= 2)
            break;
        if (labels.size() > best.size())
            best = std::move(labels);
        if (best.size() > static_cast<std::size_t>(allowed))
            break;
    }
    return best;
}

} // namespace

THxLabelList LogTicks(float lo, float hi, int maxText, const std::function<double(double)>& valueToLabel)
{
    // Exponents beyond a single's range cannot be labelled; they would only make the walk over
    // the decades endless.
    lo = std::clamp(lo, -MaxLogExponent, MaxLogExponent);
    hi = std::clamp(hi, -MaxLogExponent, MaxLogExponent);
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        THxLabelList none;
        none.Log = true;
        return none;
    }
    // Two labels at least, so that the axis can be read; more only as room allows.
    const int allowed = std::max(maxText, 2);
    int decades = 0;
    THxLabelList labels = DecadeTicks(lo, hi, decades);
    const auto isDecade = [](const THxLabel& l) { return l.value == std::floor(l.value); };
    const auto count125 = std::count_if(labels.begin(), labels.end(), OneTwoFive);
    if (decades >= 2 && (hi - lo >= 2 || count125 > allowed)) {
        LabelEvery(labels, allowed, isDecade);
    } else if (count125 >= 2) {
        // Less than a decade or two: 1, 2 and 5 steps tell more than one or two powers of ten.
        LabelEvery(labels, allowed, OneTwoFive);
    } else {
        // Inside a decade or little more: plain steps of the numbers themselves.
        THxLabelList plain = PlainLogTicks(lo, hi, allowed);
        if (plain.size() >= 2)
            labels = std::move(plain);
    }
    labels.Log = true;
    for (THxLabel& l : labels)
        l.linvalue = static_cast<float>(valueToLabel(l.value));
    return labels;
}

namespace {

// The mantissa, 1 to 9, of a tick that stands at a whole multiple of a power of ten; 0 otherwise.
int Mantissa(const THxLabel& l)
{
    const double m = std::pow(10.0, static_cast<double>(l.value) - std::floor(l.value));
    const double whole = std::round(m);
    return std::fabs(m - whole) < 1e-4 * whole ? static_cast<int>(whole) : 0;
}

// Whether the shown ticks, placed along an axis length pixels long, leave gap between each other.
bool ShownApart(const THxLabelList& labels, float lo, float hi, float length, float gap,
    const std::function<float(double)>& extentOf, const std::function<double(double)>& valueToLabel)
{
    const double scale = length / (static_cast<double>(hi) - lo);
    bool first = true;
    double end = 0;
    for (const THxLabel& l : labels) {
        if (!l.ShowText)
            continue;
        const double at = (static_cast<double>(l.value) - lo) * scale;
        const double half = extentOf(valueToLabel(l.value)) / 2.0;
        if (!first && at - half < end + gap)
            return false;
        first = false;
        end = at + half;
    }
    return true;
}

} // namespace

THxLabelList LabelledLogTicks(float lo, float hi, float length, float gap,
    const std::function<float(double)>& extentOf, const std::function<double(double)>& valueToLabel)
{
    lo = std::clamp(lo, -MaxLogExponent, MaxLogExponent);
    hi = std::clamp(hi, -MaxLogExponent, MaxLogExponent);
    THxLabelList labels;
    labels.Log = true;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
        return labels;
    const auto apart
        = [&](const THxLabelList& l) { return ShownApart(l, lo, hi, length, gap, extentOf, valueToLabel); };
    const auto finish = [&valueToLabel](THxLabelList& l) {
        l.Log = true;
        for (THxLabel& tick : l)
            tick.linvalue = static_cast<float>(valueToLabel(tick.value));
        return std::move(l);
    };
    int decades = 0;
    labels = DecadeTicks(lo, hi, decades);
    const auto count = [&labels] {
        return std::count_if(labels.begin(), labels.end(), [](const THxLabel& l) { return l.ShowText; });
    };
    for (const std::vector<int>& pattern : {std::vector<int> {1, 2, 5}, std::vector<int> {1, 5}}) {
        for (THxLabel& l : labels)
            l.ShowText = std::find(pattern.begin(), pattern.end(), Mantissa(l)) != pattern.end();
        if (count() < 2)
            break;
        if (apart(labels))
            return finish(labels);
    }
    if (decades >= 2) {
        for (int k = 1; k <= decades; ++k) {
            int seen = 0;
            for (THxLabel& l : labels)
                l.ShowText = Mantissa(l) == 1 && seen++ % k == 0;
            if (apart(labels) || count() < 2)
                return finish(labels);
        }
    }
    // Inside a decade or little more: plain steps of the numbers themselves, as many as fit.
    const int most = std::max(2, static_cast<int>(length / std::max(extentOf(valueToLabel(hi)), 1.0f)));
    for (int allowed = most; allowed >= 2; --allowed) {
        THxLabelList plain = PlainLogTicks(lo, hi, allowed);
        if (plain.size() >= 2 && (allowed == 2 || apart(plain)))
            return finish(plain);
    }
    return LogTicks(lo, hi, 2, valueToLabel);
}

namespace {

bool ReadAlike(const TDecimalForm& a, const TDecimalForm& b)
{
    return a.Negative == b.Negative && a.Exponent == b.Exponent && a.Digits == b.Digits;
}

// Whether two neighbouring shown ticks with different numbers read alike with n digits. Rounding
// keeps the order, so equal texts can only stand next to each other.
bool AnyAlike(const THxLabelList& labels, int n, const std::function<double(const THxLabel&)>& numberOf)
{
    bool havePrevious = false;
    double previous = 0;
    TDecimalForm previousForm;
    for (const THxLabel& l : labels) {
        if (!l.ShowText)
            continue;
        const double v = numberOf(l);
        TDecimalForm form = ToDecimalForm(v, n);
        if (havePrevious && v != previous && ReadAlike(form, previousForm))
            return true;
        havePrevious = true;
        previous = v;
        previousForm = std::move(form);
    }
    return false;
}

} // namespace

int DistinctDigits(
    const THxLabelList& labels, int digits, const std::function<double(const THxLabel&)>& numberOf)
{
    // 17 significant digits tell any two doubles apart.
    constexpr int MostDigits = 17;
    while (digits < MostDigits && AnyAlike(labels, digits, numberOf))
        ++digits;
    return digits;
}

std::vector<bool> ThinCategoryLabels(
    std::vector<int>& lefts, const std::vector<int>& widths, int limit, int gap)
{
    const std::size_t n = std::min(lefts.size(), widths.size());
    for (std::size_t i = 0; i < n; ++i)
        lefts[i] = std::max(0, std::min(lefts[i], limit - widths[i]));
    const auto apart = [&](std::size_t a, std::size_t b) { return lefts[b] - (lefts[a] + widths[a]) >= gap; };
    std::vector<bool> shown(n, false);
    if (n == 0)
        return shown;
    const std::size_t last = n - 1;
    for (std::size_t k = 1; k <= last; ++k) {
        std::fill(shown.begin(), shown.end(), false);
        std::size_t previous = 0;
        bool fits = true;
        for (std::size_t i = 0; i < last && fits; i += k) {
            shown[i] = true;
            fits = i == 0 || apart(previous, i);
            previous = i;
        }
        // The regular label before the last gives way to it when the two crowd closer than k.
        if (fits && previous != 0 && last % k != 0 && !apart(previous, last)) {
            shown[previous] = false;
            previous -= k;
        }
        if (fits && apart(previous, last)) {
            shown[last] = true;
            return shown;
        }
    }
    std::fill(shown.begin(), shown.end(), false);
    shown[0] = true;
    return shown;
}
