// Many definitions of one name, each use qualified by (or, for a paragraph,
// standing in) the one holder that tells them apart: every use finds its own
// definition, and the work of finding them grows with their number, not with
// its square.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/grammar/grammar_fixture.h"
#include "tree/named.h"
#include "tree/qualname.h"

namespace {

using vemlo_grammar_test::FindAll;
using vemlo_grammar_test::GrammarRun;

struct HomonymCase {
    const char* what;
    const char* before;     // the data division's first lines (from column 8)
    const char* data;       // per homonym, "#" standing for its number
    const char* procedure;  // per homonym: the procedure lines
    const char* name;       // the resolved name of the use of homonym "#"
};

std::string Numbered(const char* text, std::size_t i) {
    std::string out = text;
    for (std::size_t at = out.find('#'); at != std::string::npos; at = out.find('#', at))
        out.replace(at, 1, std::to_string(i));
    return out;
}

TEST(NameHomonyms, EachUseFindsItsOwnDefinitionInWorkInProportionToTheirNumber) {
    const HomonymCase cases[] = {
        // No homonym: one field used N times through its two qualifiers,
        // each of which is looked at through its definitions, not its uses.
        {"one field used many times through its qualifiers", "       01  G0.\n           05  G1.\n             10  F PIC X.\n",
         "", "           MOVE F OF G1 OF G0 TO W\n", "F OF G1 OF G0"},
        {"a field in every group, qualified by its group", "", "       01  G#.\n           05  F PIC X.\n",
         "           MOVE F OF G# TO W\n", "F OF G#"},
        {"a field in every subgroup of one group", "       01  G.\n", "           05  S#.\n             10  F PIC X.\n",
         "           MOVE F OF S# TO W\n", "F OF S# OF G"},
        {"a field in a subgroup of every group, the subgroup's name in every group too", "",
         "       01  G#.\n           05  H.\n             10  F PIC X.\n", "           MOVE F OF H OF G# TO W\n",
         "F OF H OF G#"},
        {"a paragraph in every section, qualified by its section", "",  "",
         "       S# SECTION.\n       PX.\n           PERFORM PX OF S#.\n", "PX OF S#"},
        {"a paragraph in every section, used there alone", "", "",
         "       S# SECTION.\n       PX.\n           PERFORM PX.\n           GO TO PX.\n", "PX OF S#"},
    };
    for (const HomonymCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto work = [&c](std::size_t count) -> std::uint64_t {
            std::string source =
                "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n"
                "       WORKING-STORAGE SECTION.\n       01  W PIC X.\n";
            source += c.before;
            for (std::size_t i = 0; i < count; ++i) source += Numbered(c.data, i);
            source += "       PROCEDURE DIVISION.\n";
            for (std::size_t i = 0; i < count; ++i) source += Numbered(c.procedure, i);
            source += "           .\n";
            GrammarRun run;
            run.parser().resolveNames = 1;
            run.ParseText(source);
            EXPECT_EQ(run.MessageText(), "");
            std::size_t checked = 0;
            for (DovExpr* node : FindAll(run.root(), NAMED_OBJ_USE)) {
                auto* use = static_cast<DovNamedObjUse*>(node);
                DovNamedObjDef* def = use->Definition();
                if (!def) {
                    ADD_FAILURE() << "a use is not resolved";
                    continue;
                }
                const std::string name = DovFullQualNameStr(def).CStr();
                if (name.rfind(std::string(c.name).substr(0, 3), 0) != 0) continue;  // W, S#
                // The use's own number: the one in its text, or that of the
                // section it stands in.
                std::string used = DovQualNameStr(DovArgOrNull(use, 0)).CStr();
                for (DovExpr* p = use->Parent(); p && used.find_first_of("0123456789") == std::string::npos;
                     p = p->Parent())
                    if (p->Oper() == SECTION_PROC) used = DovFullQualNameStr(DovNamedObjDefForDecl(p)).CStr();
                const std::size_t at = used.find_first_of("0123456789");
                if (at == std::string::npos) {
                    ADD_FAILURE() << "no number in " << used;
                    continue;
                }
                EXPECT_EQ(name, Numbered(c.name, std::stoul(used.substr(at)))) << used;
                ++checked;
            }
            EXPECT_GE(checked, count);
            return run.parser().nameResolveSteps;
        };
        const std::uint64_t n = work(100), n4 = work(400);
        ASSERT_GT(n, 0u);
        EXPECT_LE(n4, 5 * n) << "N: " << n << ", 4N: " << n4;
    }
}

}  // namespace
