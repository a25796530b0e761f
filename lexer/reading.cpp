#include "lexer/reading.h"

#include <memory>

#include "lexer/lexer_object.h"
#include "tree/expr.h"
#include "tree/walk.h"

namespace {

// The reading being made (the lexer's callbacks carry no context).
std::string* g_reading = nullptr;

void AddWord(const DovToken& token) {
    if (!g_reading) return;
    switch (token.code) {
        case SEP_SPACE: case PRESERVED_SPACE: case CM_COMMENT: case CM_PERSISTENT: case CM_BLANK_LINE:
            return;
        default:
            break;
    }
    *g_reading += std::to_string(token.code);
    *g_reading += ' ';
    g_reading->append(token.image.CStr(), static_cast<std::size_t>(token.image.Len()));
    *g_reading += '\n';
}

DovExpr* HandedOn(DovTokenItem* item) {
    if (item && item->token) AddWord(*item->token);
    delete item;
    return nullptr;
}

int NoteText(DovTokenItem* item) {
    if (item && item->token) AddWord(*item->token);
    return 0;
}

void AddWords(const DovTokenList& tokens) {
    for (const DovToken* t : tokens) AddWord(*t);
}

// The words of a statement node the lexer made (a COPY or REPLACE
// statement), in its slots and below.
int AddNodeWords(DovExpr* node, void*) {
    if (!node) return DOV_WALK_SKIP;
    *g_reading += "(" + std::to_string(node->Oper()) + "\n";
    for (int i = 0; i < node->NumArgs(); ++i)
        if (const DovArgSlot* slot = node->SlotAt(i)) AddWords(slot->tokens);
    AddWords(node->Tokens());
    return DOV_WALK_DESCEND;
}

// A reading compares texts: what the lexer would say of one is said where
// the text is read as a file, not here (it names no file).
void Unsaid(int, const DovTxtPosn&, const VString&) {}

// Runaway input must not hang a print.
constexpr long long kMaxTokens = 10000000;

}  // namespace

std::string DovReadingOf(const std::string& text, int lineFormat, const DovDials& dials) {
    std::string reading;
    std::string* const outer = g_reading;
    g_reading = &reading;
    {
        DovLexer lexer(Unsaid, HandedOn, NoteText, nullptr, nullptr);
        lexer.lineFormat = lineFormat;
        lexer.dials = dials;
        lexer.sqlSwitch = 1;
        lexer.cicsSwitch = 1;
        lexer.copyInline = 0;
        lexer.Reset();
        if (lexer.SetInputText(VString("(text)"), text) == 0) {
            for (long long n = 0; n < kMaxTokens; ++n) {
                std::unique_ptr<DovTokenItem> item(lexer.GetToken());
                if (!item || !item->token) break;
                const DovToken& token = *item->token;
                AddWord(token);
                if (DovExpr* node = lexer.TakeMarkerNode(token.code)) {
                    WalkTheTree(node, nullptr, AddNodeWords);
                    delete node;
                }
                if (token.code == SEP_EOF) break;
            }
            lexer.CloseInput();
        }
    }
    g_reading = outer;
    return reading;
}
