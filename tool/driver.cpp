/*
 * Drives one run of a source-to-source tool. It registers option groups into the global registry:
 * the driver's own, the caller's extras, the transformation's, reporting, parser and progress, and
 * printer and output file. It then applies options from the DOV_TOOL_OPTIONS environment variable
 * and the command line, prints the banner and listings, and checks every input before any is
 * processed. Each file then passes through pre-processing, parsing, search or transformation, and
 * generation, followed by a per-file error and warning summary. A failed pre-process, a parse
 * bailout or a failed transformation skips to that file's summary and the loop goes on. A failed
 * directory creation or print ends the whole run.
 */
#include "tool/driver.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "grammar/cobol_grammar.h"
#include "lbase/debug/signals.h"
#include "lbase/fileutil.h"
#include "lbase/message.h"
#include "lbase/strutil.h"
#include "parser/hooks.h"
#include "parser/options.h"
#include "printer/gen_output.h"
#include "tool/dov_tool.h"
#include "tool/hooks.h"
#include "transform/transform.h"
#include "tree/expr.h"
#include "tree/token.h"
#include "tree/walk.h"

// Global table that every option group is added to; the environment and command-line setters write
// into it, and the help and value listings read from it.
DovCommandLineFlagTable DovOptionRegistry;

// The choices of -bailout-level: three names followed by an empty VString. The array is a
// function-local static, so every call returns the same address, which `bailout.choices` keeps.
const VString* BailoutLevelNames() {
    // Built on first use, freed at exit.
    static const VString names[4] = {VString("warnings"), VString("errors"), VString("severe"), VString()};
    return names;
}

namespace {

DovCommandLineFlag Heading(const char* title) { return DovOptionHeading(title); }

// Integer-valued option (kind such as 'b' or 'l'); the string target is null. Text below is the
// reverse: kind 's', a string target and a null integer.
DovCommandLineFlag Flag(char kind, const char* name, int* value, const char* help, int mask) {
    return DovOptionRecord(kind, name, value, nullptr, help, mask);
}

DovCommandLineFlag Text(const char* name, VString* string, const char* help, int mask) {
    return DovOptionRecord('s', name, nullptr, string, help, mask);
}

// Prints every message of the list through the tool's hook, then empties it.
void ReportList(DovTokenList& messages) {
    for (const DovToken* token : messages) ToolMessageHook(token->code, token->Beg(), token->image);
    // Cleared so the next step's messages are not reported a second time.
    messages.Clear();
}

// Reports each option-parsing text as an MSG_ERR with no position. Clearing matters because the
// same list is reused for the environment and then the command line.
void ReportTexts(VStringList& texts) {
    for (const VStringListNode* n = texts.head; n; n = n->next) ToolMessageHook(MSG_ERR, DovNullPosn, n->value);
    texts.Clear();
}

// Builds a dialect set holding only `dialect` and asks whether the grammar accepts it; used only
// for the banner lines.
bool GrammarAccepts(int dialect) {
    DovDials set = DovNoDials();
    DovDialsAdd(set, dialect);
    return DovGrammarAcceptsDials(set);
}

}  // namespace

// `parse` and `generate` gate both their option groups and their per-file steps. `groupMask` is
// handed to every registration. When `search` is given it replaces the transformation in the
// search step. Returns the one-byte code left in `result`.
int RunTool(DovTool& tool, int argc, const char* const* argv, DovDials allowedDialects,
            unsigned char defaultLang, unsigned char defaultLang2, const DovCommandLineFlag* extraOptions,
            DovToolSearchFn search, const char* defaultSuffix, DovTransform* transform, int parse,
            int generate, int groupMask) {
    // Holds the code of the most recent step, cast to one byte. endRun returns it.
    unsigned char result = 0;
    VString error;
    DovExpr* root = nullptr;
    DovTokenList messages;
    int findOnly = 0;
    int silent = 0;
    int stat = 0;
    int severalFiles = 0;

    // 1. The driver's option tables.
    const DovCommandLineFlag settings[] = {
        Heading("Settings"),
        Flag('b', "help", &tool.help, "Print command line options values and description", 11),
        Flag('b', "pf", &tool.pf, "Print command line flags values in the short form (*.cop file format)", 11),
        Flag('b', "v", &tool.v, "Print Quillfen version", 11),
        DovCommandLineFlag(),
    };
    const DovCommandLineFlag reporting[] = {
        Heading("Generic Reporting"),
        Flag('b', "conv-warn", &DovConvWarn, "Warn about transformation problems", 1),
        Flag('b', "conv-info", &DovConvInfo, "Inform about every trasnformation performed", 1),
        Flag('b', "conv-list", &DovConvList, "List all transformations applied", 1),
        Flag('b', "find-only", &findOnly, "Only list potential transformations, do not execute them", 1),
        Flag('b', "silent", &silent, "Do not print short summary of the conversion", 1),
        DovCommandLineFlag(),
    };
    // Its choices are set before `progressGroup` is built, because that array holds a copy of this
    // record, not a reference to it.
    DovCommandLineFlag bailout = Flag('l', "bailout-level", &tool.bailout_level,
                                      "Level of parser messages that cause bailout", 1);
    bailout.choices = BailoutLevelNames();
    const DovCommandLineFlag progressGroup[] = {
        Flag('b', "progress", &tool.progress, "Display Parsing Progress Indicator", 1),
        bailout,
        Flag('b', "stat", &stat, "Print short source program statistics", 1),
        DovCommandLineFlag(),
    };
    const DovCommandLineFlag outputFile[] = {
        Heading("Cobol Output File"),
        Text("gen-file", &tool.gen_file, "Write the converted source to this file", 9),
        Text("gen-sfx", &tool.gen_sfx, "Converted Cobol file suffix", 9),
        Text("gen-main-dir", &tool.gen_main_dir, "Write the converted Main File to this directory", 9),
        DovCommandLineFlag(),
    };

    // Every return below goes through here: it frees any tree still held, reports a pending
    // `error` text as MSG_ERR, and returns `result`.
    auto endRun = [&]() -> int {
        if (root) {
            delete root;
            root = nullptr;
        }
        if (!error.IsEmpty()) ToolMessageHook(MSG_ERR, DovNullPosn, error);
        return result;
    };

    // 2, 3. Signals and the message hook.
    DovSetSignalHandlers();
    // The parser's callback and the library-wide hook both point to the same function, so all
    // messages share one output path.
    tool.parser.messageCallback = ToolMessageHook;
    DovMessageHook = ToolMessageHook;

    // 4. Defaults that the options may override.
    error = VString();
    tool.parser.primaryDialect = defaultLang;
    tool.parser.secondaryDialect = defaultLang2;
    // The default suffix is also passed separately into DovGenNaming, so it stays known even after
    // -gen-sfx replaces this value.
    tool.gen_sfx = VString(defaultSuffix);

    // 5. Every option group, in the order of the listing.
    result = static_cast<unsigned char>(DovAddCommandLineFlags(DovOptionRegistry, settings, error, groupMask));
    // Groups are added only while `result` is 0; the first failed registration stops the rest, and
    // 158 exits with the text it left in `error`.
    if (result == 0 && extraOptions)
        result = static_cast<unsigned char>(DovAddCommandLineFlags(DovOptionRegistry, extraOptions, error, groupMask));
    if (result == 0 && transform) {
        // Must run before `transform->options` is read, since it fills that table.
        transform->DefineOptions();
        result = static_cast<unsigned char>(
            DovAddCommandLineFlags(DovOptionRegistry, transform->options, error, groupMask));
    }
    if (result == 0)
        result = static_cast<unsigned char>(DovAddCommandLineFlags(DovOptionRegistry, reporting, error, groupMask));
    if (result == 0 && parse) {
        const DovCommandLineFlagTable* parserOptions = tool.parser.DefineOptions(255);
        result = static_cast<unsigned char>(
            DovAddCommandLineFlags(DovOptionRegistry, *parserOptions, error, groupMask));
        if (result == 0)
            result = static_cast<unsigned char>(
                DovAddCommandLineFlags(DovOptionRegistry, progressGroup, error, groupMask));
    }
    if (result == 0 && generate) {
        const DovCommandLineFlagTable& printerOptions = tool.printer.DefineOptions(255);
        result = static_cast<unsigned char>(
            DovAddCommandLineFlags(DovOptionRegistry, printerOptions, error, groupMask));
        if (result == 0)
            result = static_cast<unsigned char>(
                DovAddCommandLineFlags(DovOptionRegistry, outputFile, error, groupMask));
    }
    if (result != 0) return endRun();

    // 6. Options from the environment, 7. then from the command line.
    VStringList optionMessages;
    // The environment is applied first, so command-line options are applied on top of it.
    if (const char* env = std::getenv("DOV_TOOL_OPTIONS")) {
        result = static_cast<unsigned char>(DovSetCLFlagsFromString(DovOptionRegistry, VString(env), optionMessages));
        ReportTexts(optionMessages);
        if (result != 0) return endRun();
    }
    // Parsing starts at argv[1], skipping the program name; non-option arguments are collected
    // into `tool.input_files`.
    result = static_cast<unsigned char>(SetCLFlag(DovOptionRegistry, 1, argc, argv, tool.input_files, optionMessages));
    ReportTexts(optionMessages);
    if (result != 0) return endRun();

    // 8. The banner.
    if (argc <= 1 || tool.v || tool.help || tool.pf) {
        std::cout << DovFormat(tool.banner_format.CStr(), tool.program_name.CStr(), tool.version.CStr()) << '\n';
        std::cout << "Source-to-Source converter." << '\n';
        std::cout << "Quillfen Direct." << '\n';
        if (DovCanParseSql) std::cout << "Can parse SQL." << '\n';
        if (DovCanParseCics) std::cout << "Can parse CICS." << '\n';
        if (GrammarAccepts(DIAL_WANG)) std::cout << "Can parse Wang." << '\n';
        if (GrammarAccepts(DIAL_DML)) std::cout << "Can parse DMS DML." << '\n';
        std::cout << '\n';
        std::cout << "Start it with -help to see a list of command-line options." << '\n';
    }
    // 9. The options listing, 10. the option values.
    if (tool.help) DovPrintCommandLineFlags(DovOptionRegistry, std::cout, 1, argc, argv);
    if (tool.pf) DovPrintCommandLineFlagValues(DovOptionRegistry, std::cout, 255);

    // 11. Input files.
    if (tool.input_files.IsEmpty()) {
        error = VString("No input files specified");
        result = DOV_TOOL_BAD_OPTIONS;
        return endRun();
    }
    // 12. Every input file can be read before any is processed. A folder or
    // a device is no source (a folder cannot be read, a device may never
    // end). A pipe is not opened here: it is read once, by the parse, and an
    // open and close here could spend it or wait for its writer.
    for (const VStringListNode* n = tool.input_files.head; n; n = n->next) {
        const DovPathKind kind = DovPathKindOf(n->value.CStr());
        // A pipe counts as opened (0). Regular and missing paths take DovOpenInFile's code, so a
        // missing file reports the opener's failure. Any other kind gets 11. The stream closes at
        // the end of its block.
        int opened = kind == DovPathKind::Pipe ? 0 : 11;
        if (kind == DovPathKind::Regular || kind == DovPathKind::Missing) {
            std::ifstream in;
            opened = DovOpenInFile(in, n->value.CStr(), DovFileMode::Binary, DovOpenTrace::Off);
        }
        if (opened != 0) {
            error = DovFormat("Cannot open file '%s' for input", n->value.CStr());
            result = static_cast<unsigned char>(opened);
            return endRun();
        }
    }

    // 13. Dialects, progress callback, trace level.
    if (parse) {
        // Set before ResolveDialectDefaults runs. A nonzero result ends the run with the text it
        // put in `error`.
        tool.parser.allowedDialects = allowedDialects;
        result = static_cast<unsigned char>(tool.parser.ResolveDialectDefaults(error));
        if (result != 0) return endRun();
        if (tool.progress) tool.parser.progressCallback = ShowParseProgress;
        DovSymTabTraceLevel = tool.parser.tokenTrace;
    }
    // 14. Find-only lists what it finds.
    if (findOnly) {
        // Find-only forces the listing on. The found mode is a global, so it is set explicitly
        // either way.
        DovConvList = 1;
        DovConvFoundMode = 1;
    } else {
        DovConvFoundMode = 0;
    }
    // 15. Generating checks.
    if (generate) {
        if (tool.parser.lineFormat != 1) tool.printer.gen_line_format = 0;
        // A single named output cannot serve several inputs: each file would write to the same
        // path.
        if (!tool.gen_file.IsEmpty() && tool.input_files.Count() >= 2) {
            error = DovFormat("Cannot specify one output file '%s' for several input files", tool.gen_file.CStr());
            result = DOV_TOOL_BAD_OPTIONS;
            return endRun();
        }
        // No output may overwrite an input: refused before any file is read.
        const DovGenNaming naming{tool.gen_file, tool.gen_sfx, tool.gen_main_dir, VString(defaultSuffix)};
        // Any nonzero code from the output check ends the run before a single file is read.
        if (const int rc = DovCheckGenOutputs(tool.input_files, naming, error)) {
            result = static_cast<unsigned char>(rc);
            return endRun();
        }
    }

    // 16. The files.
    severalFiles = tool.input_files.Count() >= 2;
    for (const VStringListNode* n = tool.input_files.head; n; n = n->next) {
        const VString& file = n->value;

        // Opening lines. What is printed so far goes out before the file is
        // read: a pipe (the file, or a query file) may wait for its writer,
        // and a run stopped then keeps what it found.
        if (!silent) std::cout << "*Reading* " << file << '\n';
        // Flushed even when silent.
        std::cout.flush();
        if (root) {
            delete root;
            root = nullptr;
        }
        // Counters restart per file, so the summary at 332 counts only this file.
        DovResetMessageCounters();

        bool toSummary = false;

        // Pre-processing.
        if (transform) {
            messages.Clear();
            result = static_cast<unsigned char>(transform->PreProcess(file, &tool.parser, &tool.printer, &messages));
            // Pre-processing fails on a nonzero result or on any message at all, even with result
            // 0.
            if (result != 0 || !messages.IsEmpty()) {
                ToolMessageHook(MSG_ERR, DovNullPosn,
                                DovFormat("%s: Failed to pre-process. This file will not be processed.", file.CStr()));
                ReportList(messages);
                toSummary = true;
            }
        }

        // Parsing.
        if (!toSummary && parse) {
            DovExpr::node_ctr = 0;
            messages.Clear();
            result = static_cast<unsigned char>(tool.parser.Parse(file.CStr(), root, &messages));
            // One last call with no position and empty text once the parse returns.
            if (tool.progress && tool.parser.progressCallback) tool.parser.progressCallback(DovNullPosn, VString());
            ReportList(messages);
            // A parse result above `bailout_level` bails out. Example: with level 1, results 0 and
            // 1 go on and 2 or more skip the file.
            if (result >= tool.bailout_level + 1) {
                ToolMessageHook(
                    MSG_ERR, DovNullPosn,
                    DovFormat("%s: Parsing errors have caused bailout. This file will not be processed.", file.CStr()));
                toSummary = true;
            } else if (stat && root) {
                std::cout << "Lines:        " << DovFormat("%5d", tool.parser.lineCount) << '\n';
                std::cout << "LinesOfCode:  " << DovFormat("%5d", tool.parser.codeLineCount) << '\n';
            }
        }

        // Searching or transforming.
        if (!toSummary && (search || (transform && root))) {
            if (tool.progress) std::cout << (findOnly ? "*Searching*" : "*Transforming*") << '\n';
            messages.Clear();
            if (search) {
                result = search(root, file, &tool.parser, &tool.printer, &messages);
            } else {
                result = static_cast<unsigned char>(transform->PrepareFile(file, &tool.parser, &tool.printer, &messages));
                if (result == 0) result = static_cast<unsigned char>(transform->LoadRefs(&messages));
                if (result == 0)
                    result = static_cast<unsigned char>(transform->ApplyAll(root, findOnly ? 0 : 1, &messages, nullptr));
            }
            ReportList(messages);
            // A failure skips generation for this file; the run goes on with the next.
            if (result != 0) {
                toSummary = true;
            } else if (DovConvList) {
                DovPrintAppliedTransformations(std::cout);
            }
        }

        // Generating.
        if (!toSummary && !findOnly && generate && root) {
            DovRaiseComments(root);
            const VString output =
                DovGenOutputName(file, DovGenNaming{tool.gen_file, tool.gen_sfx, tool.gen_main_dir, VString(defaultSuffix)});
            // `tool.gen_file` holds this file's output path until 337 clears it. That keeps a
            // computed name from carrying over to the next file.
            tool.gen_file = output;
            if (!silent) std::cout << " Writing  " << output << '\n';
            int err = 0;
            // `err` receives the error number shown through strerror. This failure ends the whole
            // run, not just the file.
            if (DovMkDir(output.CStr(), &err) != 0) {
                error = DovFormat("Cannot create directory for '%s': %s", output.CStr(), std::strerror(err));
                result = DOV_TOOL_MKDIR_FAILED;
                return endRun();
            }
            if (tool.progress) std::cout << "*PrettyPrinting* " << output << '\n';
            messages.Clear();
            // Reset per file before printing.
            tool.printer.gen_posn = 0;
            result = static_cast<unsigned char>(tool.printer.PrintToFile(output, root, &messages));
            ReportList(messages);
            // A print failure ends the run; later files are not processed.
            if (result != 0) return endRun();
        }

        // Summary of the file.
        const std::uint64_t errors = DovErrorCount();
        const std::uint64_t warnings = DovWarningCount();
        // Printed when the file had any error or warning, even in silent mode.
        if (errors != 0 || warnings != 0 || !silent)
            std::cout << "Errors: " << errors << ", " << "Warnings: " << warnings << '\n';
        if ((tool.progress || severalFiles) && !silent) std::cout << '\n';
        tool.gen_file = VString();
        if (root) {
            // Earlier trees are always deleted. The last one is deleted only when `free_last_tree`
            // is set. `root` is nulled either way, so endRun never frees it.
            if (n->next || tool.free_last_tree) delete root;
            root = nullptr;
        }
    }
    return endRun();
}
