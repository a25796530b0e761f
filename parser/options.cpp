/*
 * Holds the options block's plain machinery: the choice word lists, construction and copying, the
 * command-line option table and the step that turns dialect-dependent settings into fixed values.
 * DefineOptions binds each option record to a field of this object, so the table belongs to the
 * object that built it and a copy starts without one. ResolveDialectDefaults computes the dialect
 * set that Parse checks and hands to the lexer. It rewrites the "dial" settings in place, which is
 * why it runs once per object.
 */
#include "parser/options.h"

// Each word's index is its option value, and the array size counts the closing empty string. For
// example, copyNameCase 1 is "lower", and lineFormat DOV_LF_FSC_FREE (3) is "fsc-free".
const VString DovCopyNameCaseChoices[4] = {"exact", "lower", "upper", ""};
const VString DovLineFormatChoices[6] = {"dial", "fixed", "free", "fsc-free", "var", ""};
const VString DovDialNoYesChoices[4] = {"dial", "no", "yes", ""};
const VString DovAutoNoYesChoices[4] = {"auto", "no", "yes", ""};
const VString DovStorageModeChoices[5] = {"dial", "byte", "word", "fsc", ""};

namespace {

// The default grammarHook of every constructor leaves the cell it is given untouched; CopySettings
// replaces it with the other object's hook.
void IgnoreGrammarCell(void*) {}

// Any nonzero level of the dialect in the set counts as present.
bool Has(DovDials set, int dialect) { return DovDialsLevel(set, dialect) != 0; }

// A "dial"/"no"/"yes" setting as a switch: "dial" takes the dialects'
// default.
int ResolveDialNoYes(int setting, bool dialectDefault) {
    switch (setting) {
        case DOV_DNY_DIAL: return dialectDefault ? 1 : 0;
        case DOV_DNY_NO: return 0;
        default: return 1;
    }
}

}  // namespace

DovParser::DovParser() : grammarHook(IgnoreGrammarCell) {
    copyDirs.Append(".");
    copySuffixes.Append(".cpy");
}

// The hook given here is replaced at once by the other object's hook in CopySettings.
DovParser::DovParser(const DovParser& other) : grammarHook(IgnoreGrammarCell) { CopySettings(other); }

DovParser& DovParser::operator=(const DovParser& other) {
    if (this != &other) CopySettings(other);
    return *this;
}

DovParser::~DovParser() = default;

// Copies every field but the option table, including the statistics of the other object's last
// parse. The table's records hold addresses of the other object's fields, so here it starts empty,
// and DefineOptions must be called on this object to get a table bound to it.
void DovParser::CopySettings(const DovParser& other) {
    messageCallback = other.messageCallback;
    optionTable = DovCommandLineFlagTable();  // the records point at the other object
    dials = other.dials;
    primaryDialect = other.primaryDialect;
    secondaryDialect = other.secondaryDialect;
    encodedDialects = other.encodedDialects;
    allowedDialects = other.allowedDialects;
    lineFormat = other.lineFormat;
    progidComments = other.progidComments;
    sepSpaceRequired = other.sepSpaceRequired;
    excludedKeywords = other.excludedKeywords;
    constantSettings = other.constantSettings;
    assignExternal = other.assignExternal;
    sqlSwitch = other.sqlSwitch;
    cicsSwitch = other.cicsSwitch;
    cicsEib = other.cicsEib;
    copyDirs = other.copyDirs;
    copySuffixes = other.copySuffixes;
    copyNameCase = other.copyNameCase;
    copyMaxMb = other.copyMaxMb;
    oldCopy = other.oldCopy;
    irrevInline = other.irrevInline;
    inlineCopy = other.inlineCopy;
    keepWarnings = other.keepWarnings;
    multiUndefdErrs = other.multiUndefdErrs;
    resolveNames = other.resolveNames;
    sameParaDataName = other.sameParaDataName;
    lengthsAndOffsets = other.lengthsAndOffsets;
    storageMode = other.storageMode;
    trailingSepSign = other.trailingSepSign;
    ebcdicSign = other.ebcdicSign;
    pointerSize = other.pointerSize;
    procPointerSize = other.procPointerSize;
    indexSize = other.indexSize;
    unfoldFlexArrays = other.unfoldFlexArrays;
    fillNullArgs = other.fillNullArgs;
    grammarHook = other.grammarHook;
    progressCallback = other.progressCallback;
    progressInterval = other.progressInterval;
    lexOnly = other.lexOnly;
    errRecoveryTrace = other.errRecoveryTrace;
    structureTrace = other.structureTrace;
    tokenTrace = other.tokenTrace;
    printTree = other.printTree;
    tokenCount = other.tokenCount;
    lineCount = other.lineCount;
    codeLineCount = other.codeLineCount;
}

// Group masks are bit sets: 7 is groups 1, 2 and 4; 15 is all four; 8 is only the fourth. With a
// mask of 1, the records marked 8 (langs, inline-copy, resolve-use-def) are left out, and every
// record marked 7 or 15 is kept.
DovCommandLineFlagTable* DovParser::DefineOptions(int mask) {
    auto heading = [](const char* title) { return DovOptionHeading(title); };
    auto flag = [](char kind, const char* name, int* value, const char* help, int groups) {
        return DovOptionRecord(kind, name, value, nullptr, help, groups);
    };
    // A choice record stores the chosen word's index in the int and keeps the word list. A display
    // list is passed only for the two dialect choices.
    auto choice = [](const char* name, int* value, const VString* choices, VString* display, const char* help,
                     int groups) {
        DovCommandLineFlag f = DovOptionRecord('l', name, value, display, help, groups);
        f.choices = choices;
        return f;
    };
    // A list record has no int; it points at the array itself, so the table fills excludedKeywords
    // and the other lists in place.
    auto list = [](const char* name, VStringArray& array, const char* help, int groups) {
        DovCommandLineFlag f = DovOptionRecord('z', name, nullptr, nullptr, help, groups);
        f.list = &array;
        return f;
    };
    // The encoded dialect string is bound to encodedDialects in group 8 only;
    // ResolveDialectDefaults later rewrites that field from the computed set.
    const DovCommandLineFlag text =
        DovOptionRecord('s', "langs", nullptr, &encodedDialects, "Encoded dialects string", 8);

    const DovCommandLineFlag records[] = {
        heading("Cobol Dialects"),
        choice("lang", &primaryDialect, DovDialectNames, DovDialectDisplayNames, "Primary Cobol dialect", 7),
        choice("lang2", &secondaryDialect, DovDialectNames, DovDialectDisplayNames, "Secondary Cobol dialect", 7),
        text,
        choice("line-format", &lineFormat, DovLineFormatChoices, nullptr, "Source line format", 15),
        flag('b', "progid-comments", &progidComments, "Allow Program-Id line comments", 15),
        choice("sep-space-reqd", &sepSpaceRequired, DovDialNoYesChoices, nullptr,
               "Separators must be followed by spaces", 15),
        list("exclude-keywords", excludedKeywords, "Excluded keywords", 15),
        heading("Extra Features"),
        list("set-constants", constantSettings, "78 constant settings, strings: name'value', numbers: name(value)",
             15),
        flag('b', "assign-external", &assignExternal, "Assume that undefined data items in ASSIGN TO are external",
             15),
        flag('b', "sql", &sqlSwitch, "Parse SQL in EXEC SQL", 15),
        flag('b', "cics", &cicsSwitch, "Parse CICS statements embedded in EXEC CICS ... END-EXEC", 15),
        choice("cics-eib", &cicsEib, DovAutoNoYesChoices, nullptr, "Add CICS EIB data block to LINKAGE SECTION", 15),
        heading("Copy Libraries"),
        list("copylib-dir", copyDirs, "Copylib directories path", 15),
        list("copylib-sfx", copySuffixes, "Copylib files default suffix(es)", 15),
        choice("copynames-case", &copyNameCase, DovCopyNameCaseChoices, nullptr,
               "Try copybook name in lower/upper case if not found", 15),
        flag('n', "copylib-max-size", &copyMaxMb, "Largest copybook file read, in MB (0: no limit)", 15),
        flag('b', "old-copy", &oldCopy, "Allow old 1968 Copy statements", 15),
        flag('b', "irrev-inline", &irrevInline, "Inline copybooks irreversibly", 15),
        flag('b', "inline-copy", &inlineCopy, "Go into copybooks when parsing", 8),
        heading("Parser Messages"),
        flag('b', "warnings", &keepWarnings, "Display Warnings", 7),
        flag('b', "multi-undefd-errs", &multiUndefdErrs,
             "Error message for every (OFF: only first) use of undefined name", 15),
        flag('b', "resolve-use-def", &resolveNames, "Resolve use-definition links for named objects", 8),
        choice("same-para-data-name", &sameParaDataName, DovDialNoYesChoices, nullptr,
               "One name can be used both as paragraph-name and data-name", 15),
        heading("Length and Offset"),
        flag('b', "leng-offs", &lengthsAndOffsets, "Compute data item lengths and offsets", 15),
        choice("lo-stor-mode", &storageMode, DovStorageModeChoices, nullptr, "Storage mode (length&offset computation)",
               7),
        choice("num-sign-trail-sep", &trailingSepSign, DovDialNoYesChoices, nullptr,
               "Is Numeric Sign a Trailing Separate Character", 15),
        flag('b', "num-sign-ebcdic", &ebcdicSign, "Is Numeric Sign an EBCDIC character", 15),
        flag('n', "lo-pointer-size", &pointerSize, "Memory model: Pointer size", 7),
        flag('n', "lo-proc-pointer-size", &procPointerSize, "Memory model: Procedure-Pointer size", 7),
        flag('n', "lo-index-size", &indexSize, "Memory model: Index size", 7),
        flag('b', "lo-unfold-flex-arrays", &unfoldFlexArrays,
             "Compute length of table with OCCURS DEPENDING ON based on upper bounds", 7),
        DovCommandLineFlag(),
    };
    // The returned pointer points into this object and is valid as long as the object lives.
    return &DovSelectCommandLineFlags(optionTable, records, mask);
}

int DovParser::ResolveDialectDefaults(VString& error) {
    // The set starts empty, so after a failed check it is empty rather than the earlier set, and
    // no other field has been touched yet.
    dials = DovNoDials();
    int rc = DovCheckDialects(dials, primaryDialect, secondaryDialect, allowedDialects, error);
    if (rc != 0) return rc;
    // The encoded string is rebuilt from the checked set, replacing whatever the langs option
    // gave.
    encodedDialects = DovDialsToString(dials);
    // Only "dial" is replaced: ICOBOL gives free, otherwise FSC gives var, otherwise fixed. A set
    // holding both ICOBOL and FSC takes free.
    if (lineFormat == DOV_LF_DIAL)
        lineFormat = Has(dials, DIAL_ICOBOL) ? DOV_LF_FREE : Has(dials, DIAL_FSC) ? DOV_LF_VAR : DOV_LF_FIXED;
    // Separators need a following space unless SAA, MF, MS or Wang is in the set; a set holding MF
    // resolves "dial" to 0.
    sepSpaceRequired = ResolveDialNoYes(sepSpaceRequired, !Has(dials, DIAL_SAA) && !Has(dials, DIAL_MF) &&
                                                              !Has(dials, DIAL_MS) && !Has(dials, DIAL_WANG));
    // By default, one name may serve as both a paragraph name and a data name when MF or ICOBOL is
    // in the set.
    sameParaDataName = ResolveDialNoYes(sameParaDataName, Has(dials, DIAL_MF) || Has(dials, DIAL_ICOBOL));
    // FSC wins over ACU: FSC gives fsc storage, otherwise ACU gives word, otherwise byte.
    if (storageMode == DOV_STOR_DIAL)
        storageMode = Has(dials, DIAL_FSC) ? DOV_STOR_FSC : Has(dials, DIAL_ACU) ? DOV_STOR_WORD : DOV_STOR_BYTE;
    // A trailing separate sign is the default when RM or RM85 is in the set.
    trailingSepSign = ResolveDialNoYes(trailingSepSign, Has(dials, DIAL_RM) || Has(dials, DIAL_RM85));
    return 0;
}
