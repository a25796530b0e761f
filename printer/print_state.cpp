/*
 * Implements the process-wide print state and the output layer that every character of a pass goes
 * through. PrintChar handles what comes at the start of a line (a blank kept after a closed
 * copybook, layout dropped in front of a copybook's text, indentation) and tracks whether the line
 * holds generated text. PutcMargin breaks a line that would pass the right margin. PutcLine fills
 * the columns past the margin at each line end. Putc writes to the current level's stream and
 * keeps the counters; with no stream (level 0) it only counts. DovBeginPrintPass and
 * DovEndPrintPass bracket a pass, and the written-copybook table finds records by normalised path
 * or by file identity.
 */
#include "printer/print_state.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "lbase/message.h"
#include "lexer/src_file.h"
#include "printer/messages.h"
#include "printer/printer_impl.h"
#include "printer/src_copy.h"
#include "tree/expr.h"
#include "tree/token.h"

DovPrintState DovPrinting;
std::int64_t DovResumeAfterCopybook = -1;

namespace {

// Purely lexical, with no file-system access: "dir/../x.cpy" and "x.cpy" give the same key, but a
// link does not.
std::string NormalPath(const VString& path) {
    return std::filesystem::path(path.CStr()).lexically_normal().native();
}

}  // namespace

// The path lookup comes first. The identity lookup touches the file system and only finds files
// that exist. An empty table returns null without touching any file.
DovWrittenCopybook* DovWrittenCopybooks::Find(const VString& path) {
    if (records_.empty()) return nullptr;
    if (const auto found = byPath_.find(NormalPath(path)); found != byPath_.end()) return found->second;
    DovFileIdentity file;
    if (byFile_.empty() || !DovFileIdentityOf(path.CStr(), file)) return nullptr;
    const auto found = byFile_.find(file);
    return found == byFile_.end() ? nullptr : found->second;
}

// The pointer into the deque stays valid because push_back on a deque keeps existing elements in
// place. emplace leaves an existing key alone, so the first record of a path or file stays the one
// found.
void DovWrittenCopybooks::Add(DovWrittenCopybook record) {
    records_.push_back(std::move(record));
    DovWrittenCopybook* added = &records_.back();
    byPath_.emplace(NormalPath(added->path), added);
    DovFileIdentity file;
    if (DovFileIdentityOf(added->path.CStr(), file)) byFile_.emplace(file, added);
}

void DovWrittenCopybooks::Clear() {
    records_.clear();
    byPath_.clear();
    byFile_.clear();
}

namespace {

// The settings read when no printer is current: the defaults.
class DefaultSettings : public DovPrettyPrinter {
public:
    // The defaults serve only as settings; their print entries return 13 without printing.
    int PrintToFile(const VString&, DovExpr*, DovTokenList*) override { return 13; }
    int PrintToString(VString&, DovExpr*, DovTokenList*) override { return 13; }
};

// Saturates at INT_MAX instead of wrapping.
void Bump(int& counter) {
    if (counter < INT_MAX) ++counter;
}

// Nothing is written yet into a copybook level that leaves out the blanks
// and line ends in front of its first text.
bool BeforeCopybookText() {
    // Level 1 is the main output, so only levels 2 and up are copybooks; an out-of-range level
    // counts as text already written.
    const DovPrintState& st = DovPrinting;
    if (st.currentLevel < 2 || st.currentLevel > kDovPrintCopyLevels) return false;
    const DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
    return level.leadingLayoutDropped && st.charCount == level.openedAt;
}

}  // namespace

bool DovPrintDebug(int bit) {
    const DovPrettyPrinterImpl* p = DovPrinting.printer;
    return p && (p->debug_flags & bit);
}

// A function-local static, built on first use; it is returned whenever no pass has installed a
// printer.
const DovPrettyPrinter& DovPrintSettings() {
    static const DefaultSettings defaults;
    if (DovPrinting.printer) return *DovPrinting.printer;
    return defaults;
}

// The length pass runs at level 0, so it gets null here; Putc then counts without writing.
std::ostream* DovPrintState::CurrentStream() const {
    if (currentLevel < 1 || currentLevel > kDovPrintCopyLevels) return nullptr;
    return copyLevels[currentLevel - 1].stream;
}

// Positions are 0-based. The default leaves text in 72 characters with area A at 7 and area B at
// 11. Variable format keeps those areas but widens the line to 219, and free format starts both
// areas at 1.
void DovPrintState::SetLineFormatColumns(int lineFormat) {
    switch (lineFormat) {
        case DOV_GEN_LF_FREE:
        case DOV_GEN_LF_FSC_FREE:
            areaA = 1;
            areaB = 1;
            rightMargin = 219;
            break;
        case DOV_GEN_LF_VAR:
            areaA = 7;
            areaB = 11;
            rightMargin = 219;
            break;
        default:
            areaA = 7;
            areaB = 11;
            rightMargin = 72;
            break;
    }
}

// Readers are indexed by source-file index, so a position's FileIndex selects its reader directly.
// With no file names, readers stays null.
void DovPrintState::CreateSourceReaders() {
    FreeSourceReaders();
    const int n = DovSrcFileNames().Count();
    if (n > 0) {
        readers = new DovSrcFile[n];
        readerCount = n;
    }
    currentReader = nullptr;
}

void DovPrintState::ForgetMembers() {
    copyBeginFiles.clear();
    copyEndFiles.clear();
    openMembers.clear();
    memberEnds.clear();
    inlineMembers.clear();
    inlineEndsPrinted.clear();
}

void DovPrintState::FreeSourceReaders() {
    // What the copy knows belongs to the readers.
    DovEndSourceCopy();
    currentReader = nullptr;
    if (readers) {
        for (int i = 0; i < readerCount; ++i)
            if (readers[i].is_open()) readers[i].close();
        delete[] readers;
    }
    readers = nullptr;
    readerCount = 0;
}

// DovSrcFileTraceFlags gets the same debug word, so reader tracing follows the printer's flags for
// the pass.
int DovBeginPrintPass(DovPrettyPrinterImpl* printer, DovTokenList* messages, DovExpr* node) {
    if (DovPrinting.inUse) {
        // The running pass keeps its printer and list; the refusal goes to
        // the caller's list.
        DovPostPrinterMessage(DovMakeNodeMessage(node, MSG_SEVERE, "PrettyPrint is already in use"), messages,
                              printer, "DovExpr::AddPError");
        return kDovPrintInUse;
    }
    DovPrinting.printer = printer;
    DovPrinting.messages = messages;
    DovPrinting.inUse = 1;
    DovPrinting.debugWord = printer ? printer->debug_flags : 0;
    DovSrcFileTraceFlags = DovPrinting.debugWord;
    return 0;
}

void DovEndPrintPass() {
    DovPrinting.FreeSourceReaders();
    DovPrinting.inUse = 0;
}

void PrintStr(const char* text, int mark, int counting) {
    if (!text) return;
    for (const char* p = text; *p; ++p) PrintChar(*p, mark, counting);
}

// Goes by Len rather than by a terminator.
void PrintStr(const VString& text, int mark, int counting) {
    const char* s = text.CStr();
    for (int i = 0; i < text.Len(); ++i) PrintChar(s[i], mark, counting);
}

// DovResumeAfterCopybook is one-shot: the next printed character clears it. For example, a
// copybook closes at count 500 and '.' comes next at count 500, so a blank goes first and the
// output reads " .". It is cleared before the recursive call, so that call does not test it again.
void PrintChar(char ch, int mark, int counting) {
    DovPrintState& st = DovPrinting;
    if (!counting && DovResumeAfterCopybook >= 0) {
        const bool apart = DovResumeAfterCopybook == st.charCount && ch != ' ' && ch != '\n';
        DovResumeAfterCopybook = -1;
        if (apart) PrintChar(' ', mark, 0);
    }
    // At a line start in a copybook that drops leading layout, blanks and newlines before its
    // first text are discarded.
    if (!counting && st.g_xpos == 0 && (ch == '\n' || ch == ' ') && BeforeCopybookText()) return;
    // Indentation is written only when a line's first non-newline character arrives, so an empty
    // line stays empty.
    if (!counting && st.g_xpos == 0 && ch != '\n') {
        const int blanks = IndentPos(st.g_xs);
        for (int i = 0; i < blanks; ++i) PutcMargin(' ', 0);
    }
    // Sticky within a line: one character with mark 0 sets it, and only PutcLine's line end resets
    // it. Newlines leave it alone.
    if (ch != '\n') st.gen_gen = (st.gen_gen == 1 || mark == 0) ? 1 : 0;
    if (!counting) {
        if (DovPrintDebug(DOV_PDBG_CHARS)) std::cout << ":=gen_gen=" << st.gen_gen << std::endl;
        if (st.g_xpos == 0 && ch == '\n' && st.skipNewline)
            st.skipNewline = 0;
        else
            PutcMargin(ch, 0);
    } else if (ch != '\n') {
        PutcMargin(ch, counting);
    }
}

// Example with A/B rules, areaA 7, areaB 11 and step 4: level 0 gives 7, level 1 gives 11, level 3
// gives 11+2*4=19. Without the rules, level 2 gives 7+8=15. The result is capped at gen_max_indent
// and floored at 0, and long long keeps the product from overflowing.
int IndentPos(int level) {
    const DovPrettyPrinter& s = DovPrintSettings();
    const DovPrintState& st = DovPrinting;
    const long long step = s.gen_indent_step;
    long long pos;
    if (s.gen_observe_ab_rules)
        pos = level <= 0 ? st.areaA : st.areaB + (static_cast<long long>(level) - 1) * step;
    else
        pos = st.areaA + static_cast<long long>(level) * step;
    if (pos > s.gen_max_indent) pos = s.gen_max_indent;
    if (pos < 0) pos = 0;
    return static_cast<int>(pos);
}

void PutcMargin(char ch, int counting) {
    DovPrintState& st = DovPrinting;
    if (counting) {
        if (ch == '\n')
            st.g_xpos = 0;
        else
            Bump(st.g_xpos);
        return;
    }
    // The break goes through PutcLine with lineId 1, so the broken line still gets its columns
    // past the margin filled.
    if (st.g_xpos >= st.rightMargin && ch != '\n') {
        DovExpr::AddError(MSG_WARN,
                          DovFormat("Out line %d: Attempting to print char '%c' beyond right margin", st.line_no, ch));
        // A hyphen continues the word the line ends in; after a blank the
        // next word starts on a line of its own.
        const bool inWord = ch != ' ' && st.lastChar != ' ';
        PutcLine('\n', 1);
        // Both leads are 11 characters, so the continued text resumes at position 11. The hyphen
        // form puts '-' at position 6.
        const char* lead = inWord ? "      -    " : "           ";
        for (const char* p = lead; *p; ++p) PutcLine(*p, 1);
    }
    PutcLine(ch, 1);
}

namespace {

void PadTo(int column) {
    while (DovPrinting.g_xpos < column) {
        const int before = DovPrinting.g_xpos;
        Putc(' ');
        // Stops when a saturated g_xpos no longer advances, which would otherwise loop forever.
        if (DovPrinting.g_xpos <= before) break;  // a counter at its limit
    }
}

void PutText(const VString& text) {
    const char* s = text.CStr();
    for (int i = 0; i < text.Len(); ++i) Putc(s[i]);
}

// Copies the identification area of the source line being printed. A line
// that ends before the margin keeps the blanks it ends with, as long as the
// output stands where the source text stopped.
void CopySourceLineId() {
    DovPrintState& st = DovPrinting;
    // The reader of the file the copied text came from: after a copybook
    // closes, the line being ended is the including file's again.
    const int ix = static_cast<int>(st.last_line_src_posn.FileIndex());
    // The reader is switched only when the copied text's file differs from the current reader's.
    // If SetPosn fails, nothing is copied.
    if (st.readers && ix >= 0 && ix < st.readerCount && &st.readers[ix] != st.currentReader) {
        VString message;
        if (st.readers[ix].SetPosn(st.last_line_src_posn, message) != 0) return;
        st.currentReader = &st.readers[ix];
    }
    DovSrcFile& reader = *st.currentReader;
    const std::uint32_t line = st.last_line_src_posn.Line();
    const std::uint32_t margin = st.rightMargin < 0 ? 0u : static_cast<std::uint32_t>(st.rightMargin);
    // The output stands exactly where the source text stopped: same column, with the reader at
    // that very position.
    const bool inStep = st.g_xpos >= 0 && static_cast<std::uint32_t>(st.g_xpos) == st.last_line_src_posn.Column() &&
                        reader.posn == st.last_line_src_posn;
    std::string blanks;
    bool onlyBlanks = true;
    // Reads the rest of the source line up to the margin. If the line ends there and held only
    // blanks, those blanks are written, but only when inStep.
    while (reader.posn.Line() == line && reader.posn.Column() < margin) {
        const int c = reader.Getc();
        if (c < 0) return;
        if (c == '\n') {
            if (inStep && onlyBlanks)
                for (char b : blanks) Putc(b);
            return;
        }
        if (c == ' ' || c == '\t')
            blanks += static_cast<char>(c);
        else
            onlyBlanks = false;
    }
    // The reader passed into the next line, so there is no area to copy.
    if (reader.posn.Line() != line) return;
    // Pads the output to the margin, then copies the source characters from there to the line's
    // end.
    PadTo(st.rightMargin);
    for (;;) {
        const int c = reader.Getc();
        if (c < 0 || c == '\n') return;
        Putc(static_cast<char>(c));
        if (reader.posn.Line() != line) return;
    }
}

}  // namespace

void PutcLine(char ch, int lineId) {
    DovPrintState& st = DovPrinting;
    const DovPrettyPrinter& s = DovPrintSettings();
    if (ch != '\n') {
        // With a sequence format set, characters past the margin are dropped, because the margin
        // columns are reserved for the number.
        if (s.gen_73to80_fmt.IsEmpty() || st.g_xpos < st.rightMargin) Putc(ch);
    } else {
        if (DovPrintDebug(DOV_PDBG_CHARS)) std::cout << ":?gen_gen=" << st.gen_gen << std::endl;
        // Order of choice: the conversion mark wins over a sequence number, and a sequence number
        // wins over the copied source area. Example number: start 100, step 10, line_no 3 gives
        // 120.
        if (st.gen_gen == 1 && !s.gen_mark_conv.IsEmpty()) {
            PadTo(st.rightMargin);
            PutText(s.gen_mark_conv);
        } else if (!s.gen_73to80_fmt.IsEmpty()) {
            PadTo(st.rightMargin);
            const long long number =
                static_cast<long long>(s.gen_73to80_start) +
                (static_cast<long long>(st.line_no) - 1) * static_cast<long long>(s.gen_73to80_step);
            PutText(DovFormatSequenceNumber(s.gen_73to80_fmt, number));
        } else if (s.gen_line_id_comments && lineId && st.currentReader && st.last_line_src_posn.IsSet()) {
            CopySourceLineId();
        }
        st.gen_gen = 0;
        Putc('\n');
    }
    // Reset after every character, so the source area is copied only when the position was set
    // right before the line end.
    st.last_line_src_posn = DovNullPosn;
    st.lastChar = ch;
}

void DovTakeSourceLayout(DovPrintCopyLevel& level, const VString& path, bool withMark) {
    level.layout = path.IsEmpty() ? DovSrcLayout{} : DovSrcFileLayout(path.CStr());
    level.markDue = withMark && level.layout.byteOrderMark;
}

void Putc(char ch) {
    DovPrintState& st = DovPrinting;
    if (std::ostream* out = st.CurrentStream()) {
        DovPrintCopyLevel& level = st.copyLevels[st.currentLevel - 1];
        // The byte-order mark goes out once, before the level's first byte.
        if (level.markDue) {
            level.markDue = false;
            out->write(kDovByteOrderMark, kDovByteOrderMarkLen);
        }
        if (ch == '\n')
            *out << (st.nextLineEnd ? st.nextLineEnd : level.layout.lineEnd);
        else
            out->put(ch);
    }
    // A source-given line end applies to one newline only.
    if (ch == '\n') st.nextLineEnd = nullptr;
    if (st.charCount < INT64_MAX) ++st.charCount;
    if (ch == '\n') {
        if (DovPrintDebug(DOV_PDBG_CHARS)) std::cout << "+Putc: ENDL " << st.line_no << std::endl;
        Bump(st.line_no);
        st.g_xpos = 0;
    } else if (ch == '\t') {
        // A tab moves to the next multiple of 8: 5 becomes 8, 8 becomes 16.
        st.g_xpos = st.g_xpos > INT_MAX - 8 ? INT_MAX : (st.g_xpos / 8 + 1) * 8;
    } else {
        Bump(st.g_xpos);
        if (DovPrintDebug(DOV_PDBG_CHARS)) std::cout << "+P '" << ch << "'\n";
    }
}

VString DovFormatSequenceNumber(const VString& format, long long number) {
    std::string out;
    const char* f = format.CStr();
    const int n = format.Len();
    bool used = false;
    for (int i = 0; i < n;) {
        if (f[i] != '%') {
            out += f[i++];
            continue;
        }
        // "%%" gives one '%'. A lone '%' at the end has no conversion and is copied as it stands.
        if (i + 1 < n && f[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        int j = i + 1;
        std::string pattern = "%";
        while (j < n && (f[j] == '-' || f[j] == '+' || f[j] == ' ' || f[j] == '#' || f[j] == '0')) pattern += f[j++];
        int digits = 0;
        bool tooWide = false;
        while (j < n && f[j] >= '0' && f[j] <= '9') {
            if (++digits > 2) tooWide = true;
            if (!tooWide) pattern += f[j];
            ++j;
        }
        if (j < n && f[j] == '.') {
            pattern += f[j++];
            digits = 0;
            while (j < n && f[j] >= '0' && f[j] <= '9') {
                if (++digits > 2) tooWide = true;
                if (!tooWide) pattern += f[j];
                ++j;
            }
        }
        // Length modifiers from the format are skipped; "ll" is always appended to match the long
        // long argument.
        while (j < n && (f[j] == 'h' || f[j] == 'l' || f[j] == 'q' || f[j] == 'j' || f[j] == 'z' || f[j] == 't'))
            ++j;
        const char conv = j < n ? f[j] : 0;
        const bool integer = conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o';
        // Example: "%06d" becomes "%06lld" and formats 120 as "000120". "%123d", or a second "%d",
        // is copied unchanged.
        if (!integer || used || tooWide) {
            // Written as it stands.
            out.append(f + i, f + (j < n ? j + 1 : n));
            i = j < n ? j + 1 : n;
            continue;
        }
        pattern += "ll";
        pattern += conv;
        char buf[160];
        if (conv == 'd' || conv == 'i')
            std::snprintf(buf, sizeof buf, pattern.c_str(), number);
        else
            std::snprintf(buf, sizeof buf, pattern.c_str(), static_cast<unsigned long long>(number));
        out += buf;
        used = true;
        i = j + 1;
    }
    return VString(out.c_str(), static_cast<int>(out.size()));
}
