#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lexer/line_ends.h"

namespace {

// The kind of file the first line feed makes, and the line end of lines
// written anew in its place.
TEST(LineEnds, TheFirstLineFeedDecides) {
    struct Case {
        std::string start;
        DovLineEndRule rule;
        std::string lineEnd;
    } cases[] = {
        {"A\nB\r\n", DovLineEndRule::kLineFeed, "\n"},
        {"A\rB\nC\r\n", DovLineEndRule::kLineFeed, "\n"},
        {"A\r\nB\n", DovLineEndRule::kCarriageReturn, "\r\n"},
        {"\f\rA\r\nB\r\n", DovLineEndRule::kCarriageReturn, "\r\n"},
        {"A\rB\r", DovLineEndRule::kCarriageReturn, "\r"},
        {"A", DovLineEndRule::kCarriageReturn, "\n"},
        {"", DovLineEndRule::kCarriageReturn, "\n"},
        // Past the bytes that decide, a line feed counts for nothing.
        {std::string(kDovLineEndProbe, 'X') + "\n", DovLineEndRule::kCarriageReturn, "\n"},
        {std::string(kDovLineEndProbe - 1, 'X') + "\n", DovLineEndRule::kLineFeed, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.substr(0, 12));
        const DovLineEnds ends = DovDecideLineEnds(c.start.data(), c.start.size());
        EXPECT_EQ(ends.rule, c.rule);
        EXPECT_EQ(std::string(ends.lineEnd), c.lineEnd);
        std::stringbuf buf(c.start);
        const DovLineEnds probed = DovProbeLineEnds(buf);
        EXPECT_EQ(probed.rule, c.rule);
        EXPECT_EQ(std::string(probed.lineEnd), c.lineEnd);
        // The buffer is back at its start.
        EXPECT_EQ(buf.sgetc(), c.start.empty() ? std::char_traits<char>::eof() : c.start[0]);
    }
}

// Lines and line ends of a span, one after the other: "text|end" each, and
// "text|?" for a carriage return that the byte after the span decides.
std::vector<std::string> Split(DovLineEndRule rule, const std::string& bytes) {
    std::vector<std::string> out;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        const DovLineEndFound f = DovFindLineEnd(rule, p, end);
        const std::string text(p, f.textEnd);
        if (f.crOpen) {
            out.push_back(text + "|?");
            break;
        }
        out.push_back(text + "|" + (f.lineEnd ? f.lineEnd : ""));
        if (!f.lineEnd) break;
        p += f.textEnd + f.Size();
    }
    return out;
}

TEST(LineEnds, WhereEachLineEnds) {
    const std::string bytes = "A\rB\nC\r\n\rD\r";
    EXPECT_EQ(Split(DovLineEndRule::kLineFeed, bytes),
              (std::vector<std::string>{"A\rB|\n", "C|\r\n", "\rD|?"}));
    EXPECT_EQ(Split(DovLineEndRule::kCarriageReturn, bytes),
              (std::vector<std::string>{"A|\r", "B|\n", "C|\r\n", "|\r", "D|?"}));
    EXPECT_EQ(Split(DovLineEndRule::kLineFeed, "no end"), (std::vector<std::string>{"no end|"}));
    // A carriage return at a span's end, by the byte after it.
    EXPECT_STREQ(DovLineEndAfterCr(DovLineEndRule::kLineFeed, '\n'), kDovCrLf);
    EXPECT_EQ(DovLineEndAfterCr(DovLineEndRule::kLineFeed, 'X'), nullptr);
    EXPECT_STREQ(DovLineEndAfterCr(DovLineEndRule::kLineFeed, -1), kDovCr);
    EXPECT_STREQ(DovLineEndAfterCr(DovLineEndRule::kCarriageReturn, '\n'), kDovCrLf);
    EXPECT_STREQ(DovLineEndAfterCr(DovLineEndRule::kCarriageReturn, 'X'), kDovCr);
}

}  // namespace
