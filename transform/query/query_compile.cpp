// The query compiler: a recursive-descent reader over the scanner that
// builds the chain of step lists, with an operator stack for arithmetic and
// a stack of operand type markers for its type checks.
#include <cstdint>
#include <cstring>

#include "transform/query/query.h"
#include "tree/leaf.h"
#include "tree/oper.h"

namespace {

// Operand kinds of ReadOperand.
enum OperandKind : int {
    // Only OPD_OTHER puts the token back with ReRead, so the caller reads that token again.
    // OPD_OPER and OPD_SLOT leave the name's lookup result in `value`, and OPD_VARIABLE leaves the
    // variable's index there.
    OPD_OTHER = 0,
    OPD_OPER = 1,
    OPD_SLOT = 2,
    OPD_NUMBER = 3,
    OPD_STRING = 10,
    OPD_VARIABLE = 11,
    OPD_KEYWORD = 12,
};

// The comparison is exact and case-sensitive. Keywords still match because the scanner upper-cases
// names.
bool Is(const VString& token, const char* word) {
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(token.Len()) == n && (n == 0 || std::memcmp(token.Ptr(), word, n) == 0);
}

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Digits as a 64-bit number; a number too large stays at the largest one
// rather than wrapping into some unrelated value.
std::int64_t DigitsValue(const VString& token) {
    // The caller has already checked the token with AllDigits. The test v > (kMax - d) / 10 is
    // true exactly when v * 10 + d would pass INT64_MAX. For example, "9223372036854775808"
    // returns INT64_MAX.
    constexpr std::int64_t kMax = INT64_MAX;
    std::int64_t v = 0;
    for (int i = 0; i < token.Len(); ++i) {
        const int d = token[i] - '0';
        if (v > (kMax - d) / 10) return kMax;
        v = v * 10 + d;
    }
    return v;
}

// The empty token (end of text) is not a number. A leading sign is not a digit either.
bool AllDigits(const VString& token) {
    if (token.IsEmpty()) return false;
    for (int i = 0; i < token.Len(); ++i)
        if (token[i] < '0' || token[i] > '9') return false;
    return true;
}

// Builds the one-letter owned string record used on both compiler stacks: type markers ("I", "S",
// "-") and pending operators or "(" marks.
DovQueryValue* Marker(const char* letter) { return new DovQueryValue(QV_STR, VString(), new DovCharString(letter), 1); }

// Holds the state of one compilation: the scanner mode, the first error, the nesting count and the
// current token. The scanner cursor is process-wide, so only one Compiler may run at a time.
class Compiler {
public:
    Compiler(const VString& text, DovQueryVarList& vars, bool assign) : text_(text), vars_(vars), assign_(assign) {}

    std::uint8_t Top(DovQueryChain*& chain, int& column);
    // Whether the error is the nesting limit's (its code stays 92).
    bool TooDeep() const { return error_column_ != -2; }

private:
    DovQueryChain* CompileChain(int single);
    DovQueryNode* CompileCondition();
    int ReadOperand(int& code, std::int64_t& value);

    // Reads into tok_ under mode_. After ReRead, the next Read gives the same token again.
    void Read() { DovQueryNextToken(text_, tok_, mode_); }
    int ReadKeyword() {
        int code = 0;
        DovQueryNextKeyword(text_, tok_, mode_, code);
        return code;
    }
    void ReRead() { mode_ = QS_REREAD; }
    // Records the first error; always null, for the callers' returns.
    std::nullptr_t Fail(int code) {
        // The first error wins. Later failures on the way out keep its code.
        if (!error_) error_ = code;
        return nullptr;
    }
    // Error 92 at the '(' (or the token) that nests one level too deep.
    bool Enter() {
        // nesting_ counts chains and arithmetic '(' levels. last_start - 1 turns a position in the
        // wrapped text into a user column, because Compile puts one '(' in front.
        if (++nesting_ <= kDovQueryMaxNesting + 1) return true;  // the wrapping chain is not the user's
        if (!error_) {
            error_ = 92;
            error_column_ = DovQueryScanCursor.last_start - 1;
        }
        return false;
    }
    // Must match each successful Enter, or later nesting checks count too high.
    void Leave() { --nesting_; }

    // Inside arithmetic parentheses (depth > 0), ')' closes a subexpression instead of ending the
    // condition.
    bool IsConnective(int depth) const {
        return (Is(tok_, ")") && depth == 0) || Is(tok_, "||") || Is(tok_, "AND") || Is(tok_, "OR") ||
               Is(tok_, "&&");
    }

    const VString& text_;
    DovQueryVarList& vars_;
    bool assign_;
    int mode_ = 0;
    int error_ = 0;
    int error_column_ = -2;  // set: the column of a nesting error
    int nesting_ = 0;
    VString tok_;
};

// Resets the scanner and reads the first token of the wrapped text, which must be the '(' that
// Compile added.
std::uint8_t Compiler::Top(DovQueryChain*& chain, int& column) {
    chain = nullptr;
    column = -1;
    mode_ = QS_RESET;
    Read();
    Read();
    if (Is(tok_, "(")) {
        chain = CompileChain(0);
        if (chain && !error_) {
            // Once the outer chain has closed, anything left over is error 91. For example, "A)"
            // wraps to "(A\n)", the chain closes at the user's ')', and the wrapping ')' remains.
            Read();
            if (!tok_.IsEmpty()) error_ = 91;
        }
    } else {
        error_ = 84;
    }
    // A missing chain with no recorded error still counts as a syntax error.
    if (!chain && !error_) error_ = 84;
    if (!error_) return 0;
    // With QS_POSITION, the read leaves the start of the last token in mode_. Subtracting 1
    // removes the added '('. Codes 91 and 92, and an empty first step, step back further.
    mode_ = QS_POSITION;
    Read();
    int pos = mode_;
    if (error_column_ != -2) {
        column = error_column_;
    } else {
        column = pos - 1;
        if (error_ == 91 || error_ == 92) column = pos - 2;
        if (error_ == 91 && chain && chain->condition && chain->condition->kind == QK_TRUE) --column;
    }
    // The column always lies in the user's text (its end included).
    const int user_len = text_.Len() >= 3 ? text_.Len() - 3 : 0;
    if (column < 0) column = 0;
    if (column > user_len) column = user_len;
    // On error the partial chain is freed, so a caller receives a chain only when the result is 0.
    delete chain;
    chain = nullptr;
    return static_cast<std::uint8_t>(error_);
}

// With single 1, exactly one element is compiled and a '(' is not a group; assignments use this
// for their right side. With single 0, elements joined by AND/OR are compiled up to and including
// the closing ')'.
DovQueryChain* Compiler::CompileChain(int single) {
    if (!Enter()) return nullptr;
    auto* head = new DovQueryChain;
    DovQueryChain* elem = head;
    // Compiles one element from the token just read.
    auto element = [&](DovQueryChain* e) -> bool {
        // The nested CompileChain consumes everything through the group's own ')'.
        if (Is(tok_, "(") && single == 0) {
            e->group = CompileChain(0);
            return e->group != nullptr && !error_;
        }
        // Gives the token back so that CompileCondition starts on it.
        ReRead();
        e->condition = CompileCondition();
        return e->condition != nullptr && !error_;
    };
    Read();
    if (!element(elem)) {
        delete head;
        Leave();
        return nullptr;
    }
    if (single == 1) {
        Leave();
        return head;
    }
    for (;;) {
        Read();
        // A connective is stored on the element before it, and a fresh element follows.
        const bool is_or = Is(tok_, "OR") || Is(tok_, "||");
        const bool is_and = Is(tok_, "AND") || Is(tok_, "&&");
        // After an element, only a connective, a parenthesis or the end of the text may follow;
        // anything else is error 87.
        if (!is_or && !is_and && !Is(tok_, ")") && !Is(tok_, "(") && !tok_.IsEmpty()) {
            Fail(87);
            delete head;
            Leave();
            return nullptr;
        }
        VString last = tok_;
        if (is_or || is_and) {
            elem->connective = is_or ? QK_OR : QK_AND;
            auto* next = new DovQueryChain;
            elem->next = next;
            elem = next;
            Read();
            last = tok_;
            if (!element(elem)) {
                delete head;
                Leave();
                return nullptr;
            }
        }
        // A ')' ends this chain. The end of the text before any ')' is 92, which can only come
        // from the user's own '(' because the wrapping supplies the last ')'.
        if (Is(last, ")")) {
            Leave();
            return head;
        }
        if (last.IsEmpty()) {
            Fail(92);
            delete head;
            Leave();
            return nullptr;
        }
    }
}

// The order of the tests decides what a token is. Keywords come first, then digits, then operation
// or slot names, then quoted strings, then variables, so a variable named like a keyword or an
// operation is never read as a variable. `code` receives a keyword code or QK_INTCONST,
// QK_STRCONST or QK_VAR.
int Compiler::ReadOperand(int& code, std::int64_t& value) {
    code = ReadKeyword();
    value = 0;
    if (code != 0) return OPD_KEYWORD;
    if (AllDigits(tok_)) {
        code = QK_INTCONST;
        value = DigitsValue(tok_);
        return OPD_NUMBER;
    }
    int kind = 0;
    // The empty token (end of text) is never looked up.
    const int found = tok_.IsEmpty() ? -1 : DovOperNameLookup(tok_, &kind);
    if (kind == NAME_KIND_OPER || kind == NAME_KIND_SLOT) {
        value = found;
        return kind == NAME_KIND_OPER ? OPD_OPER : OPD_SLOT;
    }
    if (!tok_.IsEmpty() && IsQuote(tok_[0])) {
        code = QK_STRCONST;
        return OPD_STRING;
    }
    const int var = vars_.Find(tok_);
    if (var >= 0 && !tok_.IsEmpty()) {
        code = QK_VAR;
        value = var;
        return OPD_VARIABLE;
    }
    ReRead();
    return OPD_OTHER;
}

// Builds one step list. tail is always the empty last step that the next emit fills. ops and types
// are local stacks for the operator ordering and the operand type checks. Returns the head, or
// null with the error recorded.
DovQueryNode* Compiler::CompileCondition() {
    auto* head = new DovQueryNode;
    DovQueryNode* tail = head;
    DovQueryVarList ops;    // pending operators and "(" marks
    DovQueryVarList types;  // operand type markers
    // marker is the type of the next pushed operand ("I", "S" or "-"). It returns to "-" after
    // each push.
    const char* marker = "-";
    int depth = 0;
    // The code of the last arithmetic token. After a ')' the bracket's value is already pushed, so
    // no further QK_PUSH step is emitted.
    int prev_arith = '-';
    int dot = 0;
    int exact = 1, negate = 0;

    // Fills the tail with `kind`, links a fresh empty tail behind it, and returns the filled step.
    auto emit = [&](int kind) -> DovQueryNode* {
        DovQueryNode* filled = tail;
        filled->kind = static_cast<std::uint8_t>(kind);
        tail = new DovQueryNode;
        filled->next = tail;
        return filled;
    };
    // Used when the tail was filled directly and only needs a successor.
    auto append = [&]() {
        tail->next = new DovQueryNode;
        tail = tail->next;
    };
    // Deleting the head releases the whole list, since each step frees the rest of its list.
    auto fail = [&](int code) -> DovQueryNode* {
        Fail(code);
        delete head;
        return nullptr;
    };
    auto push_marker = [&]() {
        types.Push(Marker(marker));
        marker = "-";
    };
    // Pops one operator into the tail and checks its operands; false on a
    // type mismatch.
    auto pop_operator = [&](bool new_tail) -> bool {
        // The operator's keyword code (QK_ADD..QK_MOD) becomes the step kind. The operand markers
        // are then checked against it on the type stack.
        DovQueryValue* op = ops.Pop();
        VString optext = op && op->node ? op->node->Value() : VString();
        delete op;
        const int code = DovQueryKeyword(optext);
        tail->kind = static_cast<std::uint8_t>(code);
        if (new_tail) append();
        return types.CheckOperands(code) != 0;
    };
    auto top_operator = [&]() -> VString {
        DovQueryValue* top = ops.Top();
        return top && top->node ? top->node->Value() : VString();
    };
    // Ends an arithmetic expression: the last operand and every pending
    // operator. With `last_tail` a new tail follows the last operator too.
    auto end_expression = [&](bool last_tail) -> bool {
        // With no pending operator there was no arithmetic, so nothing is added.
        if (!ops.Head()) return true;
        if (prev_arith != QK_RPAREN) {
            emit(QK_PUSH);
            push_marker();
        }
        while (ops.Head()) {
            // Every operator except the last gets a new tail after it; the last gets one only when
            // `last_tail` asks for it.
            const bool more = ops.Head()->next != nullptr;
            if (!pop_operator(more || last_tail)) return false;
        }
        return true;
    };
    // The step becomes QK_SETNODE, QK_SETINT or QK_SETSTR, and its value is compiled as a
    // one-element subchain. An assignment ends the condition.
    auto parse_assignment = [&](int kind) -> DovQueryNode* {
        if (!assign_) return fail(87);
        tail->kind = static_cast<std::uint8_t>(kind);
        tail->has_subchain = 1;
        tail->subchain = CompileChain(1);
        if (!tail->subchain || error_) return fail(error_ ? error_ : 84);
        return head;
    };

    int c = 0;
    std::int64_t value = 0;
    // A lone TRUE or FALSE is a one-step list.
    ReadOperand(c, value);
    if (c == QK_TRUE || c == QK_FALSE) {
        head->kind = static_cast<std::uint8_t>(c);
        return head;
    }
    if (Is(tok_, "NOT") || Is(tok_, "!")) {
        // Emits the negation first. QS_READ then drops any pending re-read of the NOT token
        // itself.
        emit(QK_NOT);
        mode_ = QS_READ;
        ReadOperand(c, value);
    }
    // Declaring an existing name again with the same kind reuses the variable; a different kind is
    // error 95. The name stays in tok_, so the declaration goes on as a use of the variable.
    if (c == QK_DECL_NODE || c == QK_DECL_INT || c == QK_DECL_STR) {
        const int want = c == QK_DECL_NODE ? QV_NODE : c == QK_DECL_INT ? QV_INT : QV_STR;
        Read();
        const int found = vars_.Find(tok_);
        if (found >= 0) {
            if (vars_.ValueAt(found)->kind != want) return fail(95);
        } else if (want == QV_NODE) {
            // The placeholder belongs to the variable until a tree node
            // takes its place.
            vars_.Append(new DovQueryValue(QV_NODE, tok_, new DovNullNode, 1));
        } else if (want == QV_INT) {
            vars_.Append(new DovQueryValue(QV_INT, tok_, new DovIntNumConst(), 1));
        } else {
            // A character string, whose value is its text: a literal's
            // value would be its quoted image.
            vars_.Append(new DovQueryValue(QV_STR, tok_, new DovCharString(VString()), 1));
        }
        c = QK_VAR;
    }
    // A condition that starts at a connective or ')' stays one empty QK_TRUE step, which is true.
    // For example, "()" compiles to that.
    if (IsConnective(0)) {
        ReRead();
        return head;
    }
    // A bare operation name, or any unknown token, reads as "OP == name". QS_EQUALS supplies the
    // "==" and then the name again.
    if (c == 0) {
        mode_ = QS_EQUALS;
        c = QK_OP;
    }

    for (;;) {
        if (error_) return fail(error_);
        if (c == QK_VAR) {
            // Resolved here for an evaluation with the same list.
            const DovQueryValue* var = vars_.Lookup(tok_, tail->var);
            // Lookup fills the step's own memo, so an evaluation against the same list finds the
            // variable again without searching while the list keeps its stamp.
            if (!var) return fail(87);
            const int vkind = var->kind;
            marker = vkind == QV_STR ? "S" : vkind == QV_INT ? "I" : "-";
            tail->text = tok_;
            emit(QK_VAR);
            const int code = ReadKeyword();
            // A '.' navigates to a child. A relation sends the operand on by the variable's kind:
            // a string to QK_VALUE, an integer to QK_INTVALUE, a node to QK_OP. Any other keyword,
            // such as an arithmetic operator, continues the loop.
            if (Is(tok_, ".")) {
                c = QK_ARG;
                dot = 1;
            } else if (Is(tok_, "==") || Is(tok_, "!=") || Is(tok_, "=") || Is(tok_, "<") || Is(tok_, ">") ||
                       Is(tok_, ">=") || Is(tok_, "<=") || Is(tok_, "~") || Is(tok_, "!")) {
                ReRead();
                c = vkind == QV_STR ? QK_VALUE : vkind == QV_INT ? QK_INTVALUE : QK_OP;
            } else {
                c = code;
            }
            continue;
        }
        // These steps stand alone, with no relation after them.
        if (c == QK_SPECREG || c == QK_FROMSRC) {
            tail->kind = static_cast<std::uint8_t>(c);
            return head;
        }
        if (c == QK_INTCONST || c == QK_STRCONST) {
            marker = c == QK_INTCONST ? "I" : "S";
            // Re-reads the constant's own token to get its value and text. A string constant loses
            // its quotes, so "'AB'" stores AB. A lone quote is error 88 and mismatched quotes are
            // error 90.
            ReRead();
            int again = 0;
            ReadOperand(again, value);
            if (c == QK_INTCONST) {
                tail->value1 = value;
                tail->text = tok_;
            } else {
                if (tok_.Len() < 2) return fail(88);
                if (tok_[0] != tok_[tok_.Len() - 1]) return fail(90);
                tail->text = tok_.SubStr(1, tok_.Len() - 2);
            }
            emit(c);
            c = ReadKeyword();
            continue;
        }
        if (IsConnective(depth)) {
            // An open arithmetic '(' is error 92. end_expression failing means the operand types
            // disagree (95). The connective is then given back for CompileChain.
            if (depth > 0) return fail(92);
            if (!end_expression(false)) return fail(95);
            ReRead();
            return head;
        }

        // Each operand's steps are followed by a QK_PUSH step, and operators leave in postfix
        // order. '+' and '-' pop every operator back to the last '('; '*', '/' and '%' pop only a
        // pending '*', '/' or '%'. For example, "A + B * C - D" yields the operators in the order
        // *, +, -.
        if (c >= QK_ADD && c <= QK_RPAREN) {
            // Arithmetic.
            if (c != QK_LPAREN && c != QK_RPAREN && prev_arith != QK_RPAREN) {
                emit(QK_PUSH);
                push_marker();
            }
            if (c == QK_LPAREN) {
                // An arithmetic '(' counts toward the nesting limit, and its ')' calls Leave.
                if (!Enter()) return fail(92);
                ops.Push(Marker("("));
                ++depth;
            } else if (c == QK_RPAREN) {
                if (depth == 0) return fail(91);
                if (prev_arith != QK_RPAREN) {
                    emit(QK_PUSH);
                    push_marker();
                }
                while (ops.Head() && !(top_operator() == "(")) {
                    if (!pop_operator(true)) return fail(95);
                }
                // Removes the "(" mark, which the loop above stopped at.
                ops.Drop();  // the "("
                --depth;
                Leave();
            } else if (!ops.Head()) {
                ops.Push(Marker(tok_.CStr()));
            } else if (c == QK_ADD || c == QK_SUB) {
                while (ops.Head() && !(top_operator() == "(")) {
                    if (!pop_operator(true)) return fail(95);
                }
                ops.Push(Marker(tok_.CStr()));
            } else {
                VString top = top_operator();
                const int top_code = DovQueryKeyword(top);
                if (top_code == QK_MUL || top_code == QK_DIV || top_code == QK_MOD) {
                    if (!pop_operator(true)) return fail(95);
                }
                ops.Push(Marker(tok_.CStr()));
            }
            prev_arith = c;
            ReadOperand(c, value);
            continue;
        }

        // Needs an operation name in parentheses and stores its code in value1. A following '.'
        // navigates from there on a new step.
        if (c == QK_ISDESCOF) {
            Read();
            if (!Is(tok_, "(")) return fail(93);
            Read();
            int kind = 0;
            const int code = tok_.IsEmpty() ? -1 : DovOperNameLookup(tok_, &kind);
            if (kind != NAME_KIND_OPER) return fail(85);
            Read();
            if (!Is(tok_, ")")) return fail(92);
            tail->kind = QK_ISDESCOF;
            tail->value1 = code;
            Read();
            if (Is(tok_, ".")) {
                append();
                c = QK_ARG;
                dot = 1;
                continue;
            }
            ReRead();
            return head;
        }

        if (c == QK_OP) {
            Read();
            const int relation = DovQueryRelation(text_, tok_, exact, negate, mode_);
            // A case-blind relation is not allowed against an operation name (87). Relation -1 is
            // an assignment and relation 7 is a null test.
            if (exact == 0) return fail(87);
            if (relation == -1) return parse_assignment(QK_SETNODE);
            if (relation == 7) {
                tail->kind = negate ? QK_NOTNULL : QK_ISNULL;
                return head;
            }
            // A negated relation puts a QK_NOT before the OP step. value1 holds the operation code
            // and value2 the relation.
            if (negate) emit(QK_NOT);
            Read();
            int kind = 0;
            const int code = tok_.IsEmpty() ? -1 : DovOperNameLookup(tok_, &kind);
            if (kind != NAME_KIND_OPER) return fail(85);
            tail->kind = QK_OP;
            tail->value1 = code;
            tail->value2 = relation;
            Read();
            if (Is(tok_, ".")) {
                append();
                c = QK_ARG;
                dot = 1;
                mode_ = QS_READ;
                continue;
            }
            ReRead();
            return head;
        }

        // The QK_STRVAL step is kept in strval so that a null test or a negation can rewrite it
        // later. Suffixes follow: .LOWER, .UPPER, or .SUBSTR(n,m), whose two arguments must be
        // plain numbers.
        if (c == QK_IMAGE || c == QK_VALUE) {
            marker = "S";
            emit(c);
            DovQueryNode* strval = emit(QK_STRVAL);
            Read();
            while (Is(tok_, ".")) {
                const int code = ReadKeyword();
                if (code == QK_LOWER || code == QK_UPPER) {
                    emit(code);
                } else if (code == QK_SUBSTR) {
                    Read();
                    if (!Is(tok_, "(")) return fail(93);
                    int oc = 0;
                    if (ReadOperand(oc, value) != OPD_NUMBER) return fail(95);
                    // Both bounds go into the current tail before emit turns that tail into the
                    // QK_SUBSTR step.
                    tail->value1 = value;
                    Read();
                    if (!Is(tok_, ",")) return fail(97);
                    if (ReadOperand(oc, value) != OPD_NUMBER) return fail(95);
                    tail->value2 = value;
                    Read();
                    if (!Is(tok_, ")")) return fail(92);
                    emit(QK_SUBSTR);
                } else {
                    return fail(87);
                }
                Read();
            }
            const int relation = DovQueryRelation(text_, tok_, exact, negate, mode_);
            if (relation == -1) return parse_assignment(QK_SETSTR);
            // A null test turns QK_STRVAL into QK_STRNULL, with value1 set to the negation flag.
            if (relation == 7) {
                strval->kind = QK_STRNULL;
                strval->value1 = negate;
                return head;
            }
            // A string test needs a relation: without one the text that
            // follows would be taken for the pattern of an equality.
            if (relation == 0) return fail(84);
            // A negated string test clears the QK_STRVAL step to QK_STRNULL with value1 0 and adds
            // a QK_NOT.
            if (negate) {
                strval->kind = QK_STRNULL;
                strval->value1 = 0;
                emit(QK_NOT);
            }
            Read();
            const bool like = Is(tok_, "LIKE");
            if (like) Read();
            // The pattern must be one quoted token: end of text is 89, a lone quote is 88, and
            // anything else unquoted or unmatched is 90.
            if (tok_.IsEmpty()) return fail(89);
            if (tok_.Len() == 1 && IsQuote(tok_[0])) return fail(88);
            if (tok_.Len() < 2 || !IsQuote(tok_[0]) || tok_[0] != tok_[tok_.Len() - 1]) return fail(90);
            VString pattern = tok_.SubStr(1, tok_.Len() - 2);
            tail->value2 = relation;
            // A case-blind test stores the pattern upper-cased, so "'ab'" becomes AB, and uses the
            // _NOCASE kinds.
            if (exact) {
                tail->text = pattern;
                tail->kind = like ? QK_LIKE : QK_STREQ;
            } else {
                tail->text = pattern.ToUpper();
                tail->kind = like ? QK_LIKE_NOCASE : QK_STREQ_NOCASE;
            }
            return head;
        }

        // Without a '.', the operand must be in parentheses (93). After a '.', a keyword switches
        // to that keyword's own navigation instead.
        if (c == QK_ARG || c == QK_FIND) {
            const int step = c;
            Read();
            if (Is(tok_, "(") && !dot) {
                Read();
            } else if (!dot) {
                return fail(93);
            } else {
                // After a '.', a keyword goes on with its own navigation.
                VString probe = tok_;
                const int code = DovQueryKeyword(probe);
                if (code != 0) {
                    tok_ = probe;
                    dot = 0;
                    c = code;
                    continue;
                }
            }
            ReRead();
            int oc = 0;
            const int k = ReadOperand(oc, value);
            // An operation name makes a QK_FIND. A number, slot or variable makes a QK_ARG. The
            // other combinations are error 85 for FIND and 86 for ARG.
            if (k == OPD_OTHER || k == OPD_STRING || k == OPD_KEYWORD) return fail(step == QK_FIND ? 85 : 86);
            if (k == OPD_OPER) {
                if (step == QK_ARG) return fail(86);
                tail->kind = QK_FIND;
            } else {
                if (step == QK_FIND) return fail(85);
                tail->kind = QK_ARG;
                if (k == OPD_NUMBER) {
                    // Child numbers are 1-based in the text, so ARG(1) stores value1 0. A variable
                    // operand stores 0, with value2 1 and its name in the step's text.
                    value -= 1;
                } else if (k == OPD_VARIABLE) {
                    value = 0;
                    tail->value2 = 1;
                }
            }
            tail->text = tok_;
            tail->value1 = value;
            if (!dot) {
                Read();
                if (!Is(tok_, ")")) return fail(92);
            }
            dot = 0;
            Read();
            if (IsConnective(depth)) tok_ = "==";
            if (Is(tok_, ".")) {
                append();
                c = QK_ARG;
                dot = 1;
                mode_ = QS_READ;
                continue;
            }
            // After navigation, only a further '.' or an equality test against an operation may
            // follow.
            if (Is(tok_, "==") || Is(tok_, "!=") || Is(tok_, "=")) {
                append();
                ReRead();
                c = QK_OP;
                continue;
            }
            return fail(87);
        }

        // These integer tests take a relation. Relation -1 is an assignment; no relation, a null
        // test or a case-blind one is 87.
        if (c == QK_ARGNO || c == QK_INTVALUE || c == QK_INDEX || c == QK_INTCMP) {
            marker = "I";
            Read();
            const int relation = DovQueryRelation(text_, tok_, exact, negate, mode_);
            if (relation == -1) return parse_assignment(QK_SETINT);
            if (relation == 0 || relation == 7 || exact == 0) return fail(87);
            tail->kind = static_cast<std::uint8_t>(c);
            // Matches DovQueryCompareInt, where r >= 100 negates r - 100. A negated relation 3 is
            // stored as 103.
            tail->value2 = relation + 100 * negate;
            int oc = 0;
            const int k = ReadOperand(oc, value);
            if (!(k == OPD_NUMBER || k == OPD_VARIABLE || (k == OPD_SLOT && c == QK_INDEX))) return fail(94);
            // An INDEX number is 1-based in the text, like ARG.
            if (k == OPD_NUMBER && c == QK_INDEX) value -= 1;
            tail->value1 = value;
            append();
            // A variable operand closes the list with a QK_VAR step naming it. Otherwise the loop
            // goes on with the operand's code, so a number also gets its own constant step.
            if (k == OPD_VARIABLE) {
                tail->kind = QK_VAR;
                tail->text = tok_;
                return head;
            }
            c = oc;
            continue;
        }

        // These steps are followed only by an equality test against an operation or by '.'
        // navigation; anything else is 84.
        if (c == QK_PARENT || c == QK_ENCLSTMT || c == QK_ENCLSECTION || c == QK_LINK) {
            emit(c);
            Read();
            if (IsConnective(depth)) tok_ = "==";
            if (Is(tok_, "==") || Is(tok_, "!=")) {
                ReRead();
                c = QK_OP;
                continue;
            }
            if (Is(tok_, ".")) {
                c = QK_ARG;
                dot = 1;
                continue;
            }
            return fail(84);
        }

        // A relation after an arithmetic expression.
        if (!(Is(tok_, "=") || Is(tok_, "==") || Is(tok_, ">") || Is(tok_, ">=") || Is(tok_, "<") ||
              Is(tok_, "<=") || Is(tok_, "~") || Is(tok_, "!") || Is(tok_, "!=")))
            return fail(84);
        if (depth > 0) return fail(92);
        if (!end_expression(true)) return fail(95);
        DovQueryValue* top = types.Top();
        const VString mark = top && top->node ? top->node->Value() : VString();
        if (mark == "I") {
            c = QK_INTCMP;
        } else if (mark == "S") {
            c = QK_VALUE;
        } else {
            return fail(84);
        }
        // The relation is read again by the branch just chosen.
        ReRead();
    }
    return fail(84);
}

}  // namespace

// Any earlier compilation is released first. The query's own list, with "E", "ROOT" and " H", is
// always built and kept in `vars`, even when declarations go into `list`.
std::uint8_t DovQuery::Compile(DovQueryVarList* list, VString& message, int& column) {
    Reset();
    // The added parentheses let the top level compile as one group, and Top and Enter subtract
    // them again from columns and the nesting count.
    const VString wrapped = VString("(") + text + VString("\n)");
    vars = new DovQueryVarList;
    vars->Create(true);
    Compiler compiler(wrapped, list ? *list : *vars, allowAssignments);
    const std::uint8_t code = compiler.Top(chain, column);
    // Past the nesting limit no ')' is missing: the message names the limit.
    if (code != 0)
        message = compiler.TooDeep() ? DovFormat("Query nested deeper than %d levels", kDovQueryMaxNesting)
                                     : VString(DovQueryErrorText(code));
    return code;
}

// Codes 98 and above are not produced by the compiler in this file, and any unknown code gives
// "Unhandled error".
const char* DovQueryErrorText(int code) {
    switch (code) {
    case 0: return "Ok";
    case 30: return "BAD Signal";
    case 84: return "Syntax error";
    case 85: return "Invalid operation name";
    case 86: return "Invalid clause number constant";
    case 87: return "Unknown or disallowed command";
    case 88: return "Open string constant";
    case 89: return "Parameter missing";
    case 90: return "String constant is not quoted";
    case 91: return "Unexpected ')'";
    case 92: return "Expected ')' missing";
    case 93: return "Expected '(' missing";
    case 94: return "Invalid integer number";
    case 95: return "Type mismatch";
    case 97: return "',' required";
    case 98: return "No such variable";
    case 99: return "Var already connected to a tree";
    case 100: return "Var is not connected to any tree";
    case 101: return "No such arg (child) clause";
    case 102: return "No IMAGE/VALUE";
    case 103: return "No INTVALUE";
    case 104: return "'DO' required";
    case 105: return "'THEN' required";
    case 106: return "';' required";
    case 107: return "'END' required";
    default: return "Unhandled error";
    }
}
