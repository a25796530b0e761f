// The reader of print-template syntax: the one place that knows how a
// template writes its head (a leading '\r', the list form "@sep"), its
// arguments ($N), commands ($x, $pN, ^r), conditionals ({$N?...:...},
// {$N=...}), tail ([text]), escapes and control characters. The template
// interpreter runs on it, and so does printing from source, which finds a
// slot's part of its holder's template through it. Kept inline: the
// interpreter reads every character it prints through it.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace dov_template_detail {

// Reads the digits after `*cursor` and leaves it on the last one: the number
// they write, or a number past the int range when they write a larger one.
[[gnu::always_inline]] inline long long ReadArgNumber(const char** cursor) {
    const char* p = *cursor;
    long long n = 0;
    while (p[1] >= '0' && p[1] <= '9') {
        ++p;
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
    }
    *cursor = p;
    return n;
}

// The head of a template: a leading '\r' (no break in front of the node),
// then an '@' that makes it a list template, whose element separator is the
// rest of the text.
struct TemplateHead {
    const char* rest;  // the text after the head
    bool noBreak;
    bool list;
};

// One item of a print template, as TemplateReader::Next reads it. Only the
// fields that an item's kind names hold anything of it.
struct TemplateItem {
    enum Kind : unsigned char {
        kEnd,       // the end of the template
        kArg,       // $N
        kColumn,    // $x: to the column the register marked
        kTab,       // $pN: to tab stop `ch` (`at` on the '$')
        kBadArg,    // '$' before `ch`, which starts no argument or command
        kRegister,  // ^r: register `ch`, 0 when the template ends after the '^'
        kCondOpen,  // {$N? or {$N=: `hasArg` when a '$' follows the '{', `ch` the '?' or '='
        kElse,      // ':'
        kClose,     // '}'
        kTail,      // [text]: the text from `at` + 1 to `end`
        kEscape,    // \c: character `ch`
        kControl,   // one of the control characters `ch`
        kChar,      // any other character `ch`
    };
    Kind kind = kEnd;
    char ch = 0;
    bool hasArg = false;
    // kArg, kCondOpen: the argument's 0-based index, -1 when `number` names
    // no argument.
    int index = -1;
    long long number = 0;
    // kArg, kCondOpen with `hasArg`: the argument's text "$N", from the '$'
    // to past its last digit.
    const char* at = nullptr;
    const char* end = nullptr;  // kTail: the closing ']', null when there is none

    // kCondOpen with `hasArg`: whether digits follow the '$' ("{$x" has none).
    bool HasNumber() const { return end - at > 1; }
};

// Reads a print template item by item: the one place that knows its syntax.
// It only reads; what an item means, and what a malformed one is reported
// as, is left to the reader's user.
class TemplateReader {
public:
    TemplateReader(const char* text, int numArgs) : p_(text), numArgs_(numArgs) {}

    // The head of template `tmpl` (null reads as empty).
    static TemplateHead Head(const char* tmpl) {
        TemplateHead head{tmpl ? tmpl : "", false, false};
        head.noBreak = *head.rest == '\r';
        if (head.noBreak) ++head.rest;
        head.list = *head.rest == '@';
        if (head.list) ++head.rest;
        return head;
    }

    // The template's text after its head: `*noBreak` set for a leading
    // '\r'; for a list template "@sep", `expanded` gets the text the list is
    // printed through ("^x$1{$2=sep$x$2}..." up to `numArgs`).
    static const char* Body(const char* tmpl, int numArgs, bool* noBreak, std::string& expanded) {
        const TemplateHead head = Head(tmpl);
        *noBreak = head.noBreak;
        if (!head.list) return head.rest;
        const std::string sep(head.rest);
        if (numArgs > 0) {
            expanded = "^x$1";
            for (int i = 2; i <= numArgs; ++i) {
                const std::string num = std::to_string(i);
                expanded += "{$" + num + "=" + sep + "$x$" + num + "}";
            }
        }
        return expanded.c_str();
    }

    // Reads the next item into Item(); false at the end of the template.
    // Run for every character the interpreter prints: kept inline.
    [[gnu::always_inline]] bool Next() {
        TemplateItem& item = item_;
        const char c = *p_;
        if (!c) return Ended();
        ++p_;
        switch (c) {
            case '$':
                item.ch = *p_;
                if (item.ch >= '0' && item.ch <= '9') {
                    item.kind = TemplateItem::kArg;
                    Number();
                } else if (item.ch == 'x') {
                    item.kind = TemplateItem::kColumn;
                    ++p_;
                } else if (item.ch == 'p') {
                    item.kind = TemplateItem::kTab;
                    item.at = p_ - 1;
                    item.ch = *++p_;
                    if (item.ch) ++p_;
                } else {
                    item.kind = TemplateItem::kBadArg;
                }
                return true;
            case '^':
                item.kind = TemplateItem::kRegister;
                item.ch = *p_;
                if (item.ch) ++p_;
                return true;
            case '{':
                item.kind = TemplateItem::kCondOpen;
                item.hasArg = *p_ == '$';
                if (!item.hasArg) return true;
                ++p_;
                Number();
                item.ch = *p_;
                if (item.ch == '?' || item.ch == '=') ++p_;
                return true;
            case ':':
                item.kind = TemplateItem::kElse;
                return true;
            case '}':
                item.kind = TemplateItem::kClose;
                return true;
            case '[':
                item.kind = TemplateItem::kTail;
                item.at = p_ - 1;
                item.end = nullptr;
                while (*p_ && *p_ != ']') ++p_;
                if (*p_) item.end = p_++;
                return true;
            case '\\':
                // A '\' that ends the template ends it.
                if (!*p_) return Ended();
                item.kind = TemplateItem::kEscape;
                item.ch = *p_++;
                return true;
            case '\t':
            case '\b':
            case '\n':
            case '\r':
            case '|':
            case '&':
            case '%':
            case '!':
            case '~':
            case '\xFF':
                item.kind = TemplateItem::kControl;
                item.ch = c;
                return true;
            default:
                item.kind = TemplateItem::kChar;
                item.ch = c;
                return true;
        }
    }
    const TemplateItem& Item() const { return item_; }

    // Reads on to the next item that names an argument, "$N" or a
    // conditional's "{$" (HasNumber tells whether a number follows), and
    // reads it into Item(); false at the end of the template. What comes
    // before it is read as Next reads it: a character that does not start
    // an item of more than one character is an item of its own.
    bool NextArgument() {
        for (;;) {
            while (*p_ && *p_ != '$' && *p_ != '{' && *p_ != '\\' && *p_ != '[' && *p_ != '^') ++p_;
            if (!Next()) return false;
            if (item_.kind == TemplateItem::kArg || (item_.kind == TemplateItem::kCondOpen && item_.hasArg))
                return true;
        }
    }

    // The next character, not read.
    char Peek() const { return *p_; }
    void Skip() { ++p_; }

    // Skips the rest of a conditional's part up to and past the next ':' or
    // '}' (only '}' when `toClose`), '\' escapes honoured: the character it
    // stopped at, 0 when the template ended first. Kept inline as well: the
    // interpreter passes over the part of every absent argument.
    [[gnu::always_inline]] char SkipPart(bool toClose) {
        for (; *p_; ++p_) {
            if (*p_ == '\\') {
                if (!p_[1]) break;
                ++p_;
                continue;
            }
            if (*p_ == '}' || (!toClose && *p_ == ':')) return *p_++;
        }
        return 0;
    }

    // The rest of a conditional's part as written ('\' escapes kept), read
    // as SkipPart(false) reads it: up to the next ':' or '}', or to the end
    // of the template when neither follows.
    std::string_view PartText() {
        const char* from = p_;
        if (SkipPart(false)) return std::string_view(from, static_cast<std::size_t>(p_ - 1 - from));
        return std::string_view(from);
    }

private:
    bool Ended() {
        item_.kind = TemplateItem::kEnd;
        return false;
    }
    // The argument number after the '$' in front of `p_`.
    [[gnu::always_inline]] void Number() {
        const char* last = p_ - 1;
        item_.at = last;
        item_.number = ReadArgNumber(&last);
        p_ = last + 1;
        item_.end = p_;
        item_.index = item_.number >= 1 && item_.number <= numArgs_ ? static_cast<int>(item_.number) - 1 : -1;
    }

    const char* p_;
    int numArgs_;
    TemplateItem item_;
};

}  // namespace dov_template_detail
