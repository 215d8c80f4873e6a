/*
 * Tests the INI value helpers: parsing 32-bit integers in decimal or hexadecimal, flags read as
 * integers, and floating-point numbers with a decimal separator that the caller chooses, plus the
 * matching formatters. Each table pairs an input with its expected result; an empty optional means
 * the text is refused.
 */
#include "core/IniValues.h"

#include <gtest/gtest.h>

using namespace quillmar::core;

TEST(IniValues, Integers)
{
    // $ and 0x both mark hexadecimal after an optional sign, so -$10 is -16. Values outside the
    // int32 range, trailing text or a bare prefix give no value. The lowest value is written as
    // -2147483647 - 1 because 2147483648 alone is not an int literal.
    const std::vector<std::pair<const char*, std::optional<std::int32_t>>> cases = {
        { "5000", 5000 },
        { "-12", -12 },
        { "+7", 7 },
        { "$1388", 5000 },
        { "0x1388", 5000 },
        { "0X1388", 5000 },
        { "-$10", -16 },
        { "2147483647", 2147483647 },
        { "-2147483648", -2147483647 - 1 },
        { "2147483648", {} },
        { "0x80000000", {} },
        { "99999999999999999999", {} },
        { "abc", {} },
        { "", {} },
        { "12abc", {} },
        { "0x", {} },
        { "$", {} },
        { "-", {} },
        { "--5", {} },
        { "0x-5", {} },
        { "1.5", {} },
        { "yes", {} },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseIniInteger(text), expected) << text;
}

TEST(IniValues, FlagsAreIntegers)
{
    EXPECT_EQ(parseIniFlag("1"), true);
    EXPECT_EQ(parseIniFlag("0"), false);
    // Any nonzero integer counts as true, -1 included; 0x0 is false because flags go through the
    // integer rules.
    EXPECT_EQ(parseIniFlag("-1"), true);
    EXPECT_EQ(parseIniFlag("0x0"), false);
    EXPECT_EQ(parseIniFlag("yes"), std::nullopt);
    EXPECT_EQ(parseIniFlag(""), std::nullopt);
    EXPECT_EQ(formatIniFlag(true), "1");
    EXPECT_EQ(formatIniFlag(false), "0");
}

TEST(IniValues, NumbersFollowTheDecimalSeparator)
{
    // Only the given separator is accepted: with ',' a dot is refused and the other way round.
    // Thousand groups, unit suffixes, inf and nan give no value, while exponents are allowed.
    const std::vector<std::tuple<const char*, char, std::optional<double>>> reads = {
        { "11", '.', 11.0 },
        { "10.5", '.', 10.5 },
        { "10,5", ',', 10.5 },
        { "10.5", ',', {} },
        { "10,5", '.', {} },
        { "+2.5", '.', 2.5 },
        { "-2.5", '.', -2.5 },
        { "1e2", '.', 100.0 },
        { "1,5E-1", ',', 0.15 },
        { "", '.', {} },
        { "abc", '.', {} },
        { "11pt", '.', {} },
        { "1.000,5", ',', {} },
        { "+-1", '.', {} },
        { "inf", '.', {} },
        { "nan", '.', {} },
    };
    for (const auto& [text, separator, expected] : reads)
        EXPECT_EQ(parseIniNumber(text, separator), expected) << text << " with " << separator;

    // Formatting keeps fifteen significant digits: 0.1 + 0.2 prints as 0.3 and 1/3 as fifteen
    // threes. Very small and very large values switch to exponent form.
    const std::vector<std::tuple<double, char, const char*>> writes = {
        { 11.0, '.', "11" },
        { 10.5, ',', "10,5" },
        { 0.1 + 0.2, '.', "0.3" },
        { 1234567.125, ',', "1234567,125" },
        { 1.0 / 3, '.', "0.333333333333333" },
        { 1e-5, '.', "1e-05" },
        { 123456789012345678.0, '.', "1.23456789012346e+17" },
    };
    for (const auto& [value, separator, expected] : writes) {
        EXPECT_EQ(formatIniNumber(value, separator), expected);
        // Every written text must parse back within a relative 1e-14 of the value; value_or(-1)
        // makes a failed parse miss by far.
        EXPECT_NEAR(parseIniNumber(expected, separator).value_or(-1), value, std::abs(value) * 1e-14)
            << expected;
    }
}
