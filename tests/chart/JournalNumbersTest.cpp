#include "chart/JournalNumbers.h"

#include <gtest/gtest.h>

TEST(JournalNumbersTest, WrittenAsRWritesAxisLabels)
{
    struct Case
    {
        std::vector<double> values;
        QStringList texts;
    };
    const std::vector<Case> cases = {
        // One number of decimals per axis: never 50.0 beside 100, always 0.5 beside 1.0.
        {{0, 50, 100, 150}, {"0", "50", "100", "150"}},
        {{0, 0.5, 1, 1.5}, {"0.0", "0.5", "1.0", "1.5"}},
        {{-0.25, 0, 0.25}, {"-0.25", "0.00", "0.25"}},
        // Single-precision tick positions read as the numbers they stand for.
        {{0.1f, 0.2f, 0.3f, 0.7f}, {"0.1", "0.2", "0.3", "0.7"}},
        // Plain digits up to six figures, large and small.
        {{108000}, {"108000"}},
        {{0.05}, {"0.05"}},
        {{0.00012, 0.00024}, {"0.00012", "0.00024"}},
        {{2, 5, 10, 20, 50, 100, 200, 500}, {"2", "5", "10", "20", "50", "100", "200", "500"}},
        // Beyond six figures every number of the axis takes a power of ten with a superscript
        // exponent; powers of ten alone need no mantissa.
        {{1080000}, {"1.08 × 10⁶"}},
        {{0, 500000, 1000000, 1500000}, {"0", "5.0 × 10⁵", "1.0 × 10⁶", "1.5 × 10⁶"}},
        {{1e6, 1e7, 1e8}, {"10⁶", "10⁷", "10⁸"}},
        {{1e-6, 2e-6, 5e-6}, {"1 × 10⁻⁶", "2 × 10⁻⁶", "5 × 10⁻⁶"}},
        {{1e-3, 1e-6}, {"10⁻³", "10⁻⁶"}},
        {{-2e7, 0, 2e7}, {"-2 × 10⁷", "0", "2 × 10⁷"}},
        {{}, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(JournalTickTexts(k.values), k.texts) << k.texts.join(", ").toStdString();
}

TEST(JournalNumbersTest, SuperscriptDigitsAndMinus)
{
    EXPECT_EQ(Superscript("-1234567890"), QString::fromUtf8("⁻¹²³⁴⁵⁶⁷⁸⁹⁰"));
}
