/*
 * Builds the table of statement forms and the program text each form is parsed in. StatementForms
 * returns one function-local static vector of {name, dialect, statements} entries, built on its
 * first call. StatementProgram places a form's statement lines between StatementProgramHead, which
 * declares every file, mnemonic and data item the statements refer to, and StatementProgramTail,
 * which ends paragraph P1 and adds paragraph P2. Program supplies the identification division
 * lines at the top of the head. Apart from that first build of the table, the functions need no
 * call order: each string is built afresh on every call and nothing else is shared.
 */
#include "tests/printer/statement_forms.h"

#include <algorithm>

namespace vemlo_test {

namespace {

// Prepends the two identification division lines in fixed format, each written from column 8
// behind seven blanks. The body is appended unchanged after the second line's newline, so it must
// begin with a line of its own and end each line with its own newline.
std::string Program(const std::string& body) {
    return "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n" + body;
}

}  // namespace

// The vector is built once, on the first call, and a function-local static is initialised only
// once even when threads race; the reference returned stays valid until the program ends. Every
// name the statements use must have a declaration in StatementProgramHead or a paragraph in
// StatementProgramTail: the data items A, B, N, M, K, FS, EK, X1, G1, G2 and F1; the files SQF,
// IXF, RLF and SRT and their records; the mnemonics CNS, TOP-PAGE and ALPH; and the paragraphs P1
// and P2.
const std::vector<StatementForm>& StatementForms() {
    // The vector keeps the order of this initializer list. In each entry the statements field
    // holds one line per statement or phrase, split on '\n'. Adjacent string literals, as in "EXIT
    // PARAGRAPH\n" "EXIT SECTION", are joined by the compiler into one string with a single
    // newline between the lines. A continuation line's own leading blanks survive the split: "
    // ON EXCEPTION CONTINUE" placed behind StatementProgram's eleven blanks begins in column 16,
    // four columns right of the statement it belongs to. Because no statement line ends in a
    // period, all the lines of a form make up one sentence.
    static const std::vector<StatementForm> forms = {
        {"ACCEPT FROM and ON EXCEPTION, END-ACCEPT", "mf",
         "ACCEPT A FROM DATE\n"
         "ACCEPT B\n"
         "    ON EXCEPTION CONTINUE\n"
         "    NOT ON EXCEPTION CONTINUE\n"
         "END-ACCEPT"},
        {"ACCEPT FROM a mnemonic", "ansi85", "ACCEPT A FROM CNS"},
        {"ADD TO with ROUNDED and SIZE ERROR, END-ADD", "ansi85",
         "ADD 1 2 TO N ROUNDED M\n"
         "    ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE\n"
         "END-ADD"},
        {"ADD GIVING", "ansi85", "ADD 1 N GIVING M ROUNDED ON SIZE ERROR CONTINUE END-ADD"},
        {"ADD CORRESPONDING", "ansi85",
         "ADD CORRESPONDING G1 TO G2 ROUNDED\n"
         "    ON SIZE ERROR CONTINUE\n"
         "END-ADD"},
        {"ALTER", "ansi85", "ALTER P2 TO PROCEED TO P1"},
        {"CALL USING, RETURNING, ON EXCEPTION, END-CALL", "mf",
         "CALL \"SUB\" USING BY REFERENCE A BY CONTENT B BY VALUE N\n"
         "    RETURNING M\n"
         "    ON EXCEPTION CONTINUE\n"
         "    NOT ON EXCEPTION CONTINUE\n"
         "END-CALL"},
        {"CALL ON OVERFLOW", "ansi85", "CALL \"SUB\" USING A ON OVERFLOW CONTINUE END-CALL"},
        {"CANCEL", "ansi85", "CANCEL \"SUB\" A"},
        {"CLOSE with its options", "ansi85", "CLOSE SQF WITH LOCK IXF RLF"},
        {"COMPUTE with ROUNDED and SIZE ERROR, END-COMPUTE", "ansi85",
         "COMPUTE N ROUNDED M = (N + 1) * 2 ** 3\n"
         "    ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE\n"
         "END-COMPUTE"},
        {"CONTINUE", "ansi85", "CONTINUE"},
        {"DELETE with INVALID KEY, END-DELETE", "ansi85",
         "DELETE IXF RECORD\n"
         "    INVALID KEY CONTINUE\n"
         "    NOT INVALID KEY CONTINUE\n"
         "END-DELETE"},
        {"DISPLAY UPON with NO ADVANCING and ON EXCEPTION, END-DISPLAY", "mf",
         "DISPLAY \"X\" A UPON CNS WITH NO ADVANCING\n"
         "    ON EXCEPTION CONTINUE\n"
         "    NOT ON EXCEPTION CONTINUE\n"
         "END-DISPLAY"},
        {"DISPLAY with END-DISPLAY alone", "mf", "DISPLAY \"X\" END-DISPLAY"},
        // Every DISPLAY and ACCEPT form the grammar reads: the position in
        // parentheses (a DISPLAY of one item, not of three), the position
        // and mode phrases, the screen attributes, the devices and sources.
        {"DISPLAY at a position in parentheses, with attributes", "mf",
         "DISPLAY (1, 1) A\n"
         "DISPLAY (N + 1, M - 2) \"X\" WITH HIGHLIGHT BLINK\n"
         "DISPLAY (1 1) ERASE\n"
         "DISPLAY A B (2 5) \"Y\" UPON CRT"},
        {"DISPLAY with position and mode phrases", "mf",
         "DISPLAY A AT LINE 2 COL 3 WITH BELL REVERSE-VIDEO UNDERLINE\n"
         "DISPLAY A LINE NUMBER 4 COLUMN NUMBER 5\n"
         "DISPLAY A AT 0510 WITH BLANK SCREEN\n"
         "DISPLAY A POSITION 5 MODE IS BLOCK\n"
         "DISPLAY A POS 5 MODE BLOCK\n"
         "DISPLAY A UNIT 3"},
        {"DISPLAY with screen attributes", "mf",
         "DISPLAY A FOREGROUND-COLOR 2 BACKGROUND-COLOR IS 7\n"
         "DISPLAY A FOREGROUND-COLOUR 2 BACKGROUND-COLOUR N\n"
         "DISPLAY A WITH ERASE EOL LOWLIGHT\n"
         "DISPLAY A WITH ERASE EOS BEEP\n"
         "DISPLAY A WITH ERASE\n"
         "DISPLAY A BLANK LINE SIZE 5 CONTROL N\n"
         "DISPLAY A OVERLINE"},
        {"DISPLAY with the attributes of other dialects", "acu", "DISPLAY A WITH REVERSE HIGH\nDISPLAY A LOW"},
        {"DISPLAY with grid and left line", "fsc", "DISPLAY A WITH GRID LEFTLINE"},
        {"DISPLAY UPON devices", "mf",
         "DISPLAY \"X\" UPON CONSOLE\n"
         "DISPLAY \"X\" UPON SYSOUT\n"
         "DISPLAY \"X\" UPON COMMAND-LINE\n"
         "DISPLAY \"X\" UPON ENVIRONMENT-NAME\n"
         "DISPLAY \"X\" UPON ENVIRONMENT-VALUE\n"
         "DISPLAY \"X\" UPON ARGUMENT-NUMBER"},
        {"ACCEPT at a position in parentheses, with input phrases", "mf",
         "ACCEPT (1, 1) A\n"
         "ACCEPT (N - 1, M + 1) A WITH AUTO FULL REQUIRED SECURE ZERO-FILL\n"
         "ACCEPT A AT 0101 WITH AUTO-SKIP LENGTH-CHECK EMPTY-CHECK NO-ECHO\n"
         "ACCEPT A LINE 1 COL 2 PROMPT \"_\" LEFT-JUSTIFY TRAILING-SIGN\n"
         "ACCEPT A LINE 1 COLUMN 2 PROMPT IS B RIGHT-JUSTIFY\n"
         "ACCEPT A SPACE-FILL NO BEEP UNIT 2 WITH TAB"},
        {"ACCEPT with the phrases of other dialects", "acu",
         "ACCEPT A ECHO CONVERT OFF TIMEOUT AFTER 5 UPDATE UPPER\n"
         "ACCEPT A TIME-OUT 5 LOWER\n"
         "ACCEPT A FROM ENVIRONMENT"},
        {"ACCEPT FROM every source", "mf",
         "ACCEPT A FROM DATE YYYYMMDD\n"
         "ACCEPT A FROM DATE\n"
         "ACCEPT A FROM DAY YYYYDDD\n"
         "ACCEPT A FROM DAY\n"
         "ACCEPT A FROM DAY-OF-WEEK\n"
         "ACCEPT A FROM TIME\n"
         "ACCEPT A FROM ESCAPE KEY\n"
         "ACCEPT A FROM EXCEPTION STATUS\n"
         "ACCEPT A FROM LINE NUMBER\n"
         "ACCEPT A FROM CONSOLE\n"
         "ACCEPT A FROM COMMAND-LINE\n"
         "ACCEPT A FROM ARGUMENT-VALUE\n"
         "ACCEPT A FROM ENVIRONMENT-VALUE\n"
         "ACCEPT A FROM SYSIN\n"
         "ACCEPT A FROM CRT"},
        {"ACCEPT FROM USER NAME", "fsc", "ACCEPT A FROM USER NAME"},
        {"ACCEPT ON EXCEPTION with a key item and ON ESCAPE KEY", "mf",
         "ACCEPT A ON EXCEPTION K CONTINUE\n"
         "    NOT ON EXCEPTION CONTINUE\n"
         "END-ACCEPT\n"
         "ACCEPT A ON ESCAPE KEY CONTINUE END-ACCEPT\n"
         "ACCEPT A ESCAPE CONTINUE NOT ESCAPE CONTINUE END-ACCEPT"},
        {"DIVIDE INTO", "ansi85",
         "DIVIDE 2 INTO N ROUNDED M ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE END-DIVIDE"},
        {"DIVIDE BY GIVING REMAINDER", "ansi85",
         "DIVIDE N BY 2 GIVING M ROUNDED REMAINDER K\n"
         "    ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE\n"
         "END-DIVIDE"},
        {"EVALUATE with ALSO, THRU, ANY, NOT, OTHER, END-EVALUATE", "ansi85",
         "EVALUATE N ALSO TRUE\n"
         "    WHEN 1 THRU 5 ALSO YES\n"
         "        CONTINUE\n"
         "    WHEN NOT 7 ALSO ANY\n"
         "    WHEN 8 ALSO FALSE\n"
         "        CONTINUE\n"
         "    WHEN OTHER\n"
         "        CONTINUE\n"
         "END-EVALUATE"},
        {"EXEC SQL with host variables, then a statement after END-EXEC", "mf",
         "EXEC SQL SELECT C1 INTO :A FROM T WHERE C2 = :N END-EXEC\n"
         "EXEC SQL COMMIT WORK END-EXEC\n"
         "MOVE 1 TO N"},
        {"EXEC CICS with its options, then a statement after END-EXEC", "mf",
         "EXEC CICS READ FILE('F') INTO(A) LENGTH(LENGTH OF A)\n"
         "    END-EXEC\n"
         "EXEC CICS RETURN END-EXEC\n"
         "MOVE 1 TO N"},
        {"EXIT PROGRAM", "ansi85", "EXIT PROGRAM"},
        {"EXIT PERFORM", "mf",
         "PERFORM UNTIL N > 5\n"
         "    EXIT PERFORM\n"
         "END-PERFORM"},
        {"EXIT PERFORM CYCLE", "acu",
         "PERFORM UNTIL N > 5\n"
         "    EXIT PERFORM CYCLE\n"
         "END-PERFORM"},
        {"EXIT PARAGRAPH and SECTION", "acu", "EXIT PARAGRAPH\n" "EXIT SECTION"},
        {"GOBACK", "vsii", "GOBACK"},
        {"GO TO", "ansi85", "GO TO P2"},
        {"GO TO DEPENDING ON", "ansi85", "GO TO P1 P2 DEPENDING ON N"},
        {"IF with ELSE and END-IF", "ansi85",
         "IF N = 1\n"
         "    CONTINUE\n"
         "ELSE\n"
         "    MOVE 1 TO N\n"
         "END-IF"},
        {"IF with THEN and NEXT SENTENCE", "ansi85", "IF N = 1 THEN NEXT SENTENCE ELSE NEXT SENTENCE END-IF"},
        {"INITIALIZE REPLACING", "ansi85", "INITIALIZE G1 A\n" "    REPLACING ALPHANUMERIC DATA BY \"X\" NUMERIC BY 0"},
        {"INSPECT TALLYING and REPLACING", "ansi85",
         "INSPECT A TALLYING N FOR ALL \"A\" BEFORE INITIAL \"B\"\n"
         "    M FOR LEADING \"C\" AFTER \"D\" K FOR CHARACTERS\n"
         "    REPLACING ALL \"A\" BY \"B\" FIRST \"C\" BY \"D\"\n"
         "    CHARACTERS BY \"E\" BEFORE \"F\""},
        {"INSPECT CONVERTING", "ansi85",
         "INSPECT A CONVERTING \"ABC\" TO \"XYZ\"\n"
         "    AFTER INITIAL \"Q\" BEFORE \"R\""},
        {"MERGE", "ansi85",
         "MERGE SRT ON ASCENDING KEY WK ON DESCENDING KEY WD\n"
         "    COLLATING SEQUENCE IS ALPH\n"
         "    USING SQF RLF GIVING IXF"},
        {"MERGE OUTPUT PROCEDURE", "ansi85",
         "MERGE SRT ASCENDING WK USING SQF RLF\n"
         "    OUTPUT PROCEDURE IS P2 THRU P2"},
        {"MOVE", "ansi85", "MOVE A TO B N"},
        {"MOVE CORRESPONDING", "ansi85", "MOVE CORRESPONDING G1 TO G2"},
        {"MULTIPLY BY", "ansi85",
         "MULTIPLY 2 BY N ROUNDED ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE END-MULTIPLY"},
        {"MULTIPLY GIVING", "ansi85",
         "MULTIPLY 2 BY N GIVING M ROUNDED\n"
         "    ON SIZE ERROR CONTINUE\n"
         "END-MULTIPLY"},
        {"OPEN with every mode", "ansi85", "OPEN INPUT SQF WITH NO REWIND OUTPUT RLF I-O IXF EXTEND SQF"},
        {"PERFORM a range TIMES", "ansi85", "PERFORM P2 THRU P2 3 TIMES"},
        {"PERFORM WITH TEST AFTER UNTIL, END-PERFORM", "ansi85",
         "PERFORM WITH TEST AFTER UNTIL N > 5\n"
         "    ADD 1 TO N\n"
         "END-PERFORM"},
        {"PERFORM VARYING AFTER", "ansi85",
         "PERFORM P2 VARYING N FROM 1 BY 1 UNTIL N > 5\n"
         "    AFTER M FROM 1 BY 2 UNTIL M > 3"},
        {"PERFORM VARYING inline, END-PERFORM", "ansi85",
         "PERFORM WITH TEST BEFORE VARYING N FROM 1 BY 1 UNTIL N > 5\n"
         "    CONTINUE\n"
         "END-PERFORM"},
        {"PERFORM TIMES inline", "ansi85",
         "PERFORM N TIMES\n"
         "    CONTINUE\n"
         "END-PERFORM"},
        {"READ NEXT INTO with AT END, END-READ", "ansi85",
         "READ SQF NEXT RECORD INTO A\n"
         "    AT END CONTINUE\n"
         "    NOT AT END CONTINUE\n"
         "END-READ"},
        {"READ KEY with INVALID KEY, END-READ", "ansi85",
         "READ IXF RECORD INTO A KEY IS IXK\n"
         "    INVALID KEY CONTINUE\n"
         "    NOT INVALID KEY CONTINUE\n"
         "END-READ"},
        {"RELEASE FROM", "ansi85", "RELEASE WR FROM A"},
        {"RETURN INTO with AT END, END-RETURN", "ansi85",
         "RETURN SRT RECORD INTO A\n"
         "    AT END CONTINUE\n"
         "    NOT AT END CONTINUE\n"
         "END-RETURN"},
        {"REWRITE FROM with INVALID KEY, END-REWRITE", "ansi85",
         "REWRITE IXR FROM A\n"
         "    INVALID KEY CONTINUE\n"
         "    NOT INVALID KEY CONTINUE\n"
         "END-REWRITE"},
        {"SEARCH VARYING with AT END, END-SEARCH", "ansi85",
         "SEARCH E VARYING N\n"
         "    AT END CONTINUE\n"
         "    WHEN EK (X1) = 1\n"
         "        CONTINUE\n"
         "    WHEN EK (X1) = 2\n"
         "        NEXT SENTENCE\n"
         "END-SEARCH"},
        {"SEARCH ALL", "ansi85",
         "SEARCH ALL E\n"
         "    AT END CONTINUE\n"
         "    WHEN EK (X1) = 1 AND YES\n"
         "        CONTINUE\n"
         "END-SEARCH"},
        {"SET TO, UP BY, DOWN BY, TO TRUE", "ansi85",
         "SET X1 TO 1\n"
         "SET X1 UP BY 2\n"
         "SET X1 DOWN BY N\n"
         "SET YES TO TRUE"},
        {"SORT with every phrase", "ansi85",
         "SORT SRT ON ASCENDING KEY WK ON DESCENDING KEY WD\n"
         "    WITH DUPLICATES IN ORDER\n"
         "    COLLATING SEQUENCE IS ALPH\n"
         "    INPUT PROCEDURE IS P2 THRU P2\n"
         "    OUTPUT PROCEDURE IS P2"},
        {"SORT USING GIVING", "ansi85", "SORT SRT ASCENDING WK USING SQF GIVING RLF"},
        {"START KEY with INVALID KEY, END-START", "ansi85",
         "START IXF KEY IS NOT LESS THAN IXK\n"
         "    INVALID KEY CONTINUE\n"
         "    NOT INVALID KEY CONTINUE\n"
         "END-START"},
        {"STOP with a literal", "ansi85", "STOP \"PAUSE\""},
        {"STRING with POINTER and OVERFLOW, END-STRING", "ansi85",
         "STRING A DELIMITED BY SIZE \"X\" B DELIMITED BY \" \"\n"
         "    INTO A WITH POINTER N\n"
         "    ON OVERFLOW CONTINUE\n"
         "    NOT ON OVERFLOW CONTINUE\n"
         "END-STRING"},
        {"SUBTRACT FROM", "ansi85",
         "SUBTRACT 1 2 FROM N ROUNDED M\n"
         "    ON SIZE ERROR CONTINUE\n"
         "    NOT ON SIZE ERROR CONTINUE\n"
         "END-SUBTRACT"},
        {"SUBTRACT GIVING", "ansi85", "SUBTRACT 1 FROM N GIVING M ROUNDED\n" "    ON SIZE ERROR CONTINUE END-SUBTRACT"},
        {"SUBTRACT CORRESPONDING", "ansi85",
         "SUBTRACT CORR G1 FROM G2 ROUNDED\n"
         "    ON SIZE ERROR CONTINUE END-SUBTRACT"},
        {"UNSTRING with every phrase, END-UNSTRING", "ansi85",
         "UNSTRING A DELIMITED BY ALL \" \" OR \",\"\n"
         "    INTO B DELIMITER IN A COUNT IN N\n"
         "         B DELIMITER B COUNT M\n"
         "    WITH POINTER K TALLYING IN N\n"
         "    ON OVERFLOW CONTINUE\n"
         "    NOT ON OVERFLOW CONTINUE\n"
         "END-UNSTRING"},
        {"WRITE ADVANCING with END-OF-PAGE, END-WRITE", "ansi85",
         "WRITE SR FROM A AFTER ADVANCING 2 LINES\n"
         "    AT END-OF-PAGE CONTINUE\n"
         "    NOT AT END-OF-PAGE CONTINUE\n"
         "END-WRITE"},
        {"WRITE BEFORE ADVANCING PAGE and a mnemonic", "ansi85",
         "WRITE SR BEFORE ADVANCING PAGE\n"
         "WRITE SR AFTER TOP-PAGE"},
        {"WRITE with INVALID KEY, END-WRITE", "ansi85",
         "WRITE IXR FROM A\n"
         "    INVALID KEY CONTINUE\n"
         "    NOT INVALID KEY CONTINUE\n"
         "END-WRITE"},
        {"ENTRY USING", "vsii", "ENTRY \"E1\" USING A B"},
        {"READY TRACE and RESET TRACE", "vsii", "READY TRACE\n" "RESET TRACE"},
        {"SERVICE RELOAD", "vsii", "SERVICE RELOAD A"},
        {"EXAMINE TALLYING REPLACING", "mf",
         "EXAMINE A TALLYING ALL \"X\" REPLACING BY \"Y\"\n"
         "EXAMINE A REPLACING LEADING \"X\" BY \"Y\""},
        {"TRANSFORM", "mf", "TRANSFORM A CHARACTERS FROM \"ABC\" TO \"XYZ\""},
        {"CHAIN USING, END-CHAIN", "mf", "CHAIN \"PROG\" USING A B\n" "END-CHAIN"},
        {"UNLOCK", "mf", "UNLOCK IXF RECORD"},
        {"UNDELETE", "fsc", "UNDELETE IXF RECORD"},
        {"DELETE FILE", "mf", "DELETE FILE SQF RLF"},
        {"SET ADDRESS OF", "vsii", "SET ADDRESS OF G1 TO ADDRESS OF G2"},
        {"SET TO ON", "vsii", "SET A B TO ON"},
        {"NEXT SENTENCE", "ansi85", "NEXT SENTENCE"},
        {"INVOKE USING RETURNING", "mf", "INVOKE A \"NEW\" USING B RETURNING N"},
        {"EXIT PROGRAM GIVING, STOP RUN RETURNING", "mf", "EXIT PROGRAM GIVING N\nSTOP RUN RETURNING 4"},
        {"GOBACK GIVING", "mf", "GOBACK GIVING N"},
        {"DISPLAY ERASE without a position", "mf", "DISPLAY ERASE\nDISPLAY ERASE A (1, 1) ERASE"},
        {"OPEN with a locking mode", "mf",
         "OPEN EXCLUSIVE I-O IXF\n"
         "OPEN MANUAL WITH LOCK ON MULTIPLE RECORDS INPUT SQF\n"
         "CLOSE IXF SQF"},
        {"PERFORM TIMES with a subscripted count, LENGTH OF, a qualified name", "mf",
         "PERFORM EK (1) TIMES\n"
         "    CONTINUE\n"
         "END-PERFORM\n"
         "PERFORM EK(N) TIMES CONTINUE END-PERFORM\n"
         "PERFORM LENGTH OF A TIMES\n"
         "    CONTINUE\n"
         "END-PERFORM\n"
         "PERFORM F1 OF G1 TIMES CONTINUE END-PERFORM\n"
         "PERFORM P2 EK (N) TIMES"},
        // Intrinsic functions: the word after FUNCTION is a function's name
        // even where it is a reserved word (LENGTH, RANDOM, REVERSE, SUM),
        // with arguments, with optional ones, with none.
        {"MOVE and COMPUTE with intrinsic functions", "ansi85",
         "MOVE FUNCTION UPPER-CASE ( A ) TO B\n"
         "MOVE FUNCTION CURRENT-DATE TO A\n"
         "COMPUTE N = FUNCTION MOD ( N 3 ) + FUNCTION LENGTH ( A )\n"
         "COMPUTE M ROUNDED = FUNCTION MAX ( N M K ) - FUNCTION RANDOM"},
        {"Intrinsic functions with optional and subscripted arguments, in a condition", "ansi85",
         "COMPUTE M = FUNCTION RANDOM ( 1 ) * 10\n"
         "COMPUTE N = N + FUNCTION SUM ( EK ( 1 ) N )\n"
         "IF FUNCTION LENGTH ( A ) > N\n"
         "    MOVE FUNCTION REVERSE ( B ) TO A\n"
         "END-IF"},
        {"Intrinsic functions nested, reference-modified, in a reference modifier, in DISPLAY and EVALUATE",
         "vsii",
         "MOVE FUNCTION UPPER-CASE ( FUNCTION LOWER-CASE ( A ) ) TO B\n"
         "MOVE FUNCTION REVERSE ( A ) ( 2 : N ) TO B\n"
         "MOVE FUNCTION CURRENT-DATE ( 1 : 4 ) TO A\n"
         "MOVE A ( FUNCTION MOD ( N 3 ) + 1 : 1 ) TO B\n"
         "DISPLAY FUNCTION WHEN-COMPILED FUNCTION NUMVAL ( \"12\" )\n"
         "EVALUATE FUNCTION MOD ( N 2 )\n"
         "    WHEN 0 COMPUTE N = FUNCTION INTEGER-OF-DATE ( 20000101 )\n"
         "    WHEN OTHER CONTINUE\n"
         "END-EVALUATE"},
        // Figurative constants (ALL with a literal or a constant), qualified
        // names, subscripts with an index's offset and on a qualified name.
        {"Figurative constants, ALL, qualified names, subscripts", "ansi85",
         "MOVE ALL \"*\" TO A\n"
         "MOVE HIGH-VALUES TO B MOVE LOW-VALUE TO A\n"
         "MOVE ZEROES TO N MOVE QUOTES TO A MOVE ALL ZERO TO B\n"
         "MOVE F1 IN G1 TO F1 OF G2\n"
         "MOVE EK ( X1 + 1 ) TO N\n"
         "MOVE EK OF E ( 2 ) TO M\n"
         "INSPECT A TALLYING N FOR ALL SPACES\n"
         "    REPLACING LEADING ZEROS BY SPACES"},
        // Every kind of condition: relations written out in full and
        // negated, abbreviated combined relations, class, sign and
        // condition-name conditions, a figurative constant compared.
        {"Relation, class, sign and condition-name conditions, abbreviated", "ansi85",
         "IF N IS NOT GREATER THAN OR EQUAL TO M\n"
         "        AND N IS LESS OR EQUAL M\n"
         "    CONTINUE\n"
         "END-IF\n"
         "IF N NOT < M AND NOT N = 1 OR 2 OR > 5 OR N IS NOT EQUAL TO 3\n"
         "    CONTINUE\n"
         "END-IF\n"
         "IF A IS NUMERIC OR A IS NOT ALPHABETIC-UPPER OR N IS POSITIVE\n"
         "        OR M IS NOT ZERO OR NOT YES\n"
         "    CONTINUE\n"
         "END-IF\n"
         "IF A = SPACES OR ALL \"X\" OR HIGH-VALUES CONTINUE END-IF"},
        // LENGTH OF and ADDRESS OF as operands: the words after them decide
        // that they are no names.
        {"LENGTH OF and ADDRESS OF in CALL, MOVE and COMPUTE", "mf",
         "CALL \"SUB\" USING BY REFERENCE A BY VALUE LENGTH OF A\n"
         "    BY CONTENT ADDRESS OF A RETURNING N\n"
         "MOVE LENGTH OF A TO N\n"
         "COMPUTE N = LENGTH OF A + FUNCTION LENGTH ( B )"},
        // Relations and the power written as two symbols read as the one
        // symbol they spell.
        {"Relations and the power written as two symbols", "ansi85",
         "IF N > = M OR N < = M OR N < > M\n"
         "    COMPUTE N = 2 * * 3\n"
         "END-IF"},
    };
    // A reference to the static table is returned, so callers never receive a copy of the vector.
    return forms;
}

// Files of each organisation and a sort file, and the data the statements
// take.
std::string StatementProgramHead() {
    // The SPECIAL-NAMES paragraph binds CNS to CONSOLE, TOP-PAGE to channel C01, and ALPH to the
    // native alphabet for the SORT and MERGE collating sequences. There are four files: SQF is
    // sequential with file status FS; IXF is indexed, with dynamic access and record key IXK; RLF
    // is relative, with relative key N; SRT is the sort file, described by its SD. The table E
    // occurs ten times, with ascending key EK and index X1, so SEARCH ALL has a key and SET has an
    // index to work on. G1 and G2 each hold an F1, which gives CORRESPONDING a pair to match and
    // makes F1 OF G1 a qualified name. The 88-level YES under C88 serves as the condition name.
    // The text ends with "P1.\n", so the next line written becomes P1's first sentence.
    return Program(
        "       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n"
        "           CONSOLE IS CNS\n           C01 IS TOP-PAGE\n           ALPHABET ALPH IS NATIVE.\n"
        "       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n"
        "           SELECT SQF ASSIGN TO \"S\" FILE STATUS IS FS.\n"
        "           SELECT IXF ASSIGN TO \"I\" ORGANIZATION IS INDEXED\n"
        "               ACCESS MODE IS DYNAMIC RECORD KEY IS IXK.\n"
        "           SELECT RLF ASSIGN TO \"R\" ORGANIZATION IS RELATIVE\n"
        "               ACCESS MODE IS DYNAMIC RELATIVE KEY IS N.\n"
        "           SELECT SRT ASSIGN TO \"W\".\n"
        "       DATA DIVISION.\n       FILE SECTION.\n"
        "       FD  SQF.\n       01  SR PIC X(80).\n"
        "       FD  IXF.\n       01  IXR.\n           05  IXK PIC X(8).\n           05  IXD PIC X(72).\n"
        "       FD  RLF.\n       01  RR PIC X(80).\n"
        "       SD  SRT.\n       01  WR.\n           05  WK PIC X(8).\n           05  WD PIC X(72).\n"
        "       WORKING-STORAGE SECTION.\n"
        "       01  A PIC X(8).\n       01  B PIC X(8).\n       01  N PIC 9(4).\n       01  M PIC 9(4).\n"
        "       01  K PIC 9(4).\n       01  FS PIC XX.\n"
        "       01  TB.\n           05  E OCCURS 10 ASCENDING KEY IS EK INDEXED BY X1.\n"
        "               10  EK PIC 9(4).\n"
        "       01  G1.\n           05  F1 PIC X.\n       01  G2.\n           05  F1 PIC X.\n"
        "       01  C88 PIC 9.\n           88  YES VALUE 1.\n"
        "       PROCEDURE DIVISION.\n       P1.\n");
}

// STOP RUN. begins in column 12, and its period ends the sentence formed by the statement lines.
// P2 holds only EXIT and exists so that GO TO P2, ALTER P2, PERFORM P2 and the P2 THRU P2
// procedure ranges have a paragraph to name.
std::string StatementProgramTail() { return "           STOP RUN.\n       P2.\n           EXIT.\n"; }

// Splits `statements` on '\n' and writes each piece as its own line, in column 12 and behind,
// between the head and the tail.
std::string StatementProgram(const std::string& statements) {
    // The head's last line is "P1.\n", so the first statement line starts a new line directly
    // below the paragraph name.
    std::string text = StatementProgramHead();
    // Offset of the first character of the line being copied.
    std::size_t from = 0;
    // Using <= rather than < also emits the piece after the last newline, even when that piece is
    // empty. "A\nB" (size 3) yields the lines "A" and "B". "A\n" yields "A" and then a line of
    // eleven blanks alone. An empty string yields a single line of eleven blanks.
    while (from <= statements.size()) {
        // When no newline follows, find returns npos, and min turns that into size(), so the last
        // piece runs to the end of the string. Trace for "A\nB": first end is 1, giving "A"; next
        // the search from 2 gives npos, clamped to 3, giving "B".
        const std::size_t end = std::min(statements.find('\n', from), statements.size());
        // Eleven blanks place each line's first character in column 12, which is area B. A line's
        // own leading blanks are kept, so the indentation written in the table moves right by
        // exactly eleven columns.
        text += "           " + statements.substr(from, end - from) + "\n";
        // Stepping past the newline starts the next piece. After the last piece, from becomes
        // size() + 1, which ends the loop.
        from = end + 1;
    }
    // The tail's STOP RUN. follows the last statement line, so its period closes the sentence that
    // the statements form.
    return text + StatementProgramTail();
}

}  // namespace vemlo_test
