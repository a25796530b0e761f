/*
 * Reads fixed-format COBOL text line by line through TextLines and CommentOf, which keeps columns
 * 7 to 72 of each line marked '*' or '/'. CommentLines collects these, dropping the printer's
 * enter and exit markers. SplitInlineCopybooks uses the markers to route lines to the main part or
 * a copybook part. CompareCommentLines matches two comment lists on their longest common
 * subsequence.
 */
#include "tests/support/comment_lines.h"

#include <algorithm>
#include <cstddef>

#include "tests/support/files.h"

namespace vemlo_test {

namespace {

const char kEnter[] = "* === Enter copylib ";
const char kExit[] = "* === Exit copylib ";

// Columns 7 to 72 of a comment line, without trailing blanks; empty for any
// other line.
std::string CommentOf(const std::string& line) {
    // Column 7 is index 6, so a line of six characters or fewer has no indicator and counts as no
    // comment.
    if (line.size() < 7 || (line[6] != '*' && line[6] != '/')) return {};
    std::string body = line.substr(6, 66);
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) body.pop_back();
    return body;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The copybook name of an enter line's comment (cut at the right margin, the
// closing "===" may be missing).
std::string EnteredName(const std::string& comment) {
    // For "* === Enter copylib ABC ===" the rest is "ABC ===", cut at " ===" to "ABC"; if the
    // margin cut it to "ABC =", the trim loop gives "ABC".
    std::string name = comment.substr(sizeof kEnter - 1);
    const std::size_t close = name.rfind(" ===");
    if (close != std::string::npos) name.erase(close);
    while (!name.empty() && (name.back() == '=' || name.back() == ' ')) name.pop_back();
    return name;
}

}  // namespace

std::vector<std::string> CommentLines(const std::string& text) {
    std::vector<std::string> comments;
    for (const std::string& line : TextLines(text)) {
        const std::string c = CommentOf(line);
        if (c.empty() || StartsWith(c, kEnter) || StartsWith(c, kExit)) continue;
        comments.push_back(c);
    }
    return comments;
}

std::vector<PrintedPart> SplitInlineCopybooks(const std::string& text) {
    std::vector<PrintedPart> parts(1);  // the main program's text first
    std::vector<std::size_t> open{0};   // the parts being written, innermost last
    for (const std::string& line : TextLines(text)) {
        const std::string c = CommentOf(line);
        if (StartsWith(c, kEnter)) {
            parts.push_back({EnteredName(c), {}});
            open.push_back(parts.size() - 1);
            continue;
        }
        if (StartsWith(c, kExit)) {
            // The main part at the bottom of the stack is never popped, so an unmatched exit line
            // is dropped instead of closing it.
            if (open.size() > 1) open.pop_back();
            continue;
        }
        // Marker lines are never appended, and a nested copybook's lines go only to its own part.
        parts[open.back()].text += line + '\n';
    }
    return parts;
}

CommentDifference CompareCommentLines(const std::vector<std::string>& source, const std::vector<std::string>& printed) {
    const std::size_t n = source.size(), m = printed.size();
    // common[i][j]: the longest common run of source[i..] and printed[j..].
    std::vector<std::vector<std::size_t>> common(n + 1, std::vector<std::size_t>(m + 1, 0));
    // The table is filled from the ends backward, so each cell reads only cells already filled to
    // its right and below.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = source[i] == printed[j] ? common[i + 1][j + 1] + 1
                                                   : std::max(common[i + 1][j], common[i][j + 1]);
    CommentDifference diff;
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && source[i] == printed[j]) {
            ++i, ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            diff.lost.push_back(source[i++]);
        } else {
            diff.added.push_back(printed[j++]);
        }
    }
    return diff;
}

}  // namespace vemlo_test
