/*
 * Tests the shared helpers: integer parsing as the dialogs accept it, number formatting and
 * truncation to int, and RunBlocks carrying a block's exception back to its caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <new>

#include "common/RunBlocks.h"
#include "common/Convert.h"

namespace basepad {
namespace {

TEST(ParseInteger, AcceptsWhatTheDialogsAccept) {
    struct Case { const char* text; std::int32_t value; };
    // Leading spaces, a sign, a $ or 0x/0X hex prefix and leading zeros are all accepted; the
    // smallest value is written as -2147483647 - 1 so that the literal stays an int.
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"  7", 7}, {"+5", 5}, {"-12", -12}, {"$1F", 31}, {"0x1f", 31},
        {"0X10", 16}, {"-$10", -16}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"007", 7},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ParseInteger(c.text).has_value()) << c.text;
        EXPECT_EQ(*ParseInteger(c.text), c.value) << c.text;
    }
}

TEST(ParseInteger, RefusesEverythingElse) {
    // Only spaces may lead, so a leading tab fails, and trailing spaces fail too; 2147483648,
    // -2147483649 and $100000000 lie outside the 32-bit signed range.
    for (const char* text : {"", " ", "-", "+", "$", "0x", "12a", "1 2", "7 ", "1.5", "abc", "2147483648",
                             "-2147483649", "$100000000", "99999999999999999999", "\t3"})
        EXPECT_FALSE(ParseInteger(text).has_value()) << '"' << text << '"';
}

TEST(ParseInteger, MessageNamesTheText) {
    EXPECT_EQ(InvalidIntegerMessage("12a"), "'12a' is not a valid integer value");
}

TEST(FormatDouble, FifteenSignificantDigitsWithoutTrailingZeros) {
    struct Case { double value; const char* text; };
    // -0.0 prints without its sign, and the rounding error of 2.22 - 1.02 lies past the fifteenth
    // digit, so it prints as 1.2.
    const Case cases[] = {
        {-150.20000000000002, "-150.2"}, {2.22, "2.22"}, {1.20, "1.2"}, {-24.93, "-24.93"},
        {-403.1, "-403.1"}, {0.0, "0"}, {-0.0, "0"}, {100.0, "100"}, {-7.3, "-7.3"},
        {2.22 - 1.02, "1.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
}

TEST(TruncateToInt, TruncatesTowardZeroAndRefusesTheUnrepresentable) {
    EXPECT_EQ(TruncateToInt(49.72), 49);
    EXPECT_EQ(TruncateToInt(-29.49), -29);
    EXPECT_FALSE(TruncateToInt(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(TruncateToInt(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(TruncateToInt(-1e12));
}

// A block that throws on another thread reaches the caller as the exception
// it threw, after every block has ended; without the hand-over the program
// would end in std::terminate.
TEST(RunBlocks, CarriesAFailureToTheCaller) {
    // A value of -1 means no block throws; 0, 1 and 3 put the throw in the first, a middle and the
    // last of four blocks, and ran shows that all four still ran.
    for (const int failing : {-1, 0, 1, 3}) {
        std::atomic<int> ran{0};
        const auto work = [&](int b) {
            ++ran;
            if (b == failing) throw std::bad_alloc();
        };
        if (failing < 0) EXPECT_NO_THROW(RunBlocks(4, work));
        else EXPECT_THROW(RunBlocks(4, work), std::bad_alloc) << failing;
        EXPECT_EQ(ran.load(), 4) << failing;
    }
}

}  // namespace
}  // namespace basepad
