// Predicates of the conditional print templates: each takes the node about to
// be printed and gives nonzero when the conditional entry's text applies.
#pragma once

class DovExpr;

// FCX_DEVICE: argument 2 is a DEV_DISK_FILE.
int CondDiskDevice(DovExpr* node);
// DECL_FD_ENTRY: argument 14 is an uninlined COPY statement.
int CondFdCopyAtEnd(DovExpr* node);
// DECL_DD_ENTRY: argument 16, or else argument 2, is an uninlined COPY, or
// argument 16 is a syntax error whose words end with one.
int CondDdCopy(DovExpr* node);
// DECL_DD_ENTRY: argument 16 is a syntax error that stood in the source
// ahead of a clause of the entry (its slot's order index is below that of a
// clause present): printed after the name, as the parser skips such words
// between clauses; printed last they would join the clause before them.
int CondDdErrorAhead(DovExpr* node);
// DECL_COND_ENTRY, DECL_CONST_ENTRY: argument 5 is a syntax error that stood
// in the source ahead of the VALUE clause: printed after the name; printed
// last it would join the values (88 A BOGUS VALUE 1 read back as VALUE 1
// BOGUS, a value list of two).
int CondValueErrorAhead(DovExpr* node);
// DX_USAGE: a COPY statement or the end of a member stands among the words
// of the clause (in its slot's tokens or the usage's leading ones): the
// USAGE word, which the template leaves out, keeps the member where the
// text had it.
int CondUsageCut(DovExpr* node);
// EX_COND_VALUE: argument 1 is a value-range list of more than one range.
int CondValueRanges(DovExpr* node);
// SECTION_PROC, PARA_PROC: the name is absent or a NULL_NODE.
int CondNoName(DovExpr* node);
// COPY_EQEQS: the pseudo-text's first word starts, or its last word ends,
// with an equal sign, which would run together with the delimiter.
int CondEqualsAtEdge(DovExpr* node);
// STMT_CALL: argument 1 (the mnemonic) is present and not a NULL_NODE.
int CondCallMnemonic(DovExpr* node);
// EX_ELSE: argument 1 is a statement list of exactly one IF statement.
int CondElseIf(DovExpr* node);
// STMT_MOVE: argument 1 is an identifier list of more than one element.
int CondMoveSources(DovExpr* node);
// SOURCE-COMPUTER, OBJECT-COMPUTER, SPECIAL-NAMES: no argument is present;
// the paragraph ends with its header's period, and no closing period
// follows it.
int CondNoClauses(DovExpr* node);
// Argument 2 is an exec-line list of more than one line (no table entry
// uses it).
int CondExecLines(DovExpr* node);
// STMT_EXEC, STMT_EXEC_SQL, STMT_EXEC_CICS: the block's END-EXEC is one the
// parser supplied at the end of the text (no END-EXEC was written): printed,
// it would end the block that the reread finds unended.
int CondEndExecSupplied(DovExpr* node);
// SENTENCE: the period is one the parser supplied at the end of the text.
int CondPeriodSupplied(DovExpr* node);
// COBOL_PROGRAM: argument 3 is the data division's header alone (the
// division has no section), which starts no line of its own as a whole
// division's template does.
int CondBareDataHeader(DovExpr* node);
