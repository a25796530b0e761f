// A parser set up for the programs of one corpus folder, for the tests that
// parse the corpus themselves (header only: the test programs that include it
// link the parser).
#pragma once

#include <string>
#include <vector>

#include "parser/parser_impl.h"
#include "tests/support/corpus.h"

namespace vemlo_test {

// Sets `words` (parser options) on `parser` and derives the dialect
// defaults; an empty text when both succeed, else what went wrong.
inline std::string SetParserOptions(DovParserImpl& parser, const std::vector<std::string>& words) {
    const DovCommandLineFlagTable& table = *parser.DefineOptions(kDovParserOptionGroups);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    VStringList rest, problems;
    if (SetCLFlag(table, 0, static_cast<int>(argv.size()), argv.data(), rest, problems) != 0)
        return "options refused";
    VString error;
    if (parser.ResolveDialectDefaults(error) != 0) return error.CStr();
    return std::string();
}

// The same with the options of a corpus folder (only while the corpus is
// present).
inline std::string SetCorpusOptions(DovParserImpl& parser, const CorpusFolder& folder) {
    return SetParserOptions(parser, CorpusOptions(folder));
}

}  // namespace vemlo_test
