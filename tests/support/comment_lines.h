// The comment lines of fixed-format COBOL text, to check that a printed
// program keeps every comment line of its source, once, in its order and in
// the file it came from: the main program's in the main output, a
// copybook's in the copybook's file, or, printed with its copybooks in line,
// between the enter and exit lines the printer writes around each copybook.
#pragma once

#include <string>
#include <vector>

namespace vemlo_test {

// The comment lines of `text` (an indicator '*' or '/' in column 7), each as
// its columns 7 to 72 without trailing blanks (a printed comment line has
// neither the sequence area nor the identification area of its source
// line). The printer's enter and exit lines around copybooks printed in line
// are not comments of any source and are left out.
std::vector<std::string> CommentLines(const std::string& text);

// One part of a text printed with its copybooks in line: the text of the
// copybook named `file` (as the enter line names it; empty for the main
// program's text, which is every line outside the enter and exit lines),
// nested copybooks left out. A copybook copied twice gives two parts.
struct PrintedPart {
    std::string file;
    std::string text;
};
std::vector<PrintedPart> SplitInlineCopybooks(const std::string& text);

// The comment lines of `source` that `printed` lacks and those it has more,
// taking the longest run of lines the two have in the same order as kept.
struct CommentDifference {
    std::vector<std::string> lost;
    std::vector<std::string> added;
};
CommentDifference CompareCommentLines(const std::vector<std::string>& source, const std::vector<std::string>& printed);

}  // namespace vemlo_test
