// The statement forms of the printer's round trips: every statement with
// every optional phrase it takes and its explicit terminator, each in a
// program that holds the files and data the statements take.
#pragma once

#include <string>
#include <vector>

namespace vemlo_test {

struct StatementForm {
    const char* name;
    const char* lang;        // the dialect it is read under
    const char* statements;  // one a line, indented as written
};

// Every statement form (the report writer, the communication section and
// the declaratives need programs of their own and are not among them).
const std::vector<StatementForm>& StatementForms();

// The program of a statement form, up to the first sentence of its
// paragraph P1: the identification, environment and data divisions, the
// procedure division's header and "P1." (its last line).
std::string StatementProgramHead();
// What follows the sentence: "STOP RUN." ends it; then paragraph P2.
std::string StatementProgramTail();
// The whole program: `statements` (one a line, each written from column 12
// with its indentation) as the first sentence of P1, then STOP RUN.
std::string StatementProgram(const std::string& statements);

}  // namespace vemlo_test
