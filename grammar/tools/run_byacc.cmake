# Runs byacc in its backtracking mode (-B) on one grammar and turns its output
# into C++ for the grammar frame (grammar/frame.h). Called at build time by
# vemlo_byacc_grammar (grammar/grammar.cmake) as
#
#   cmake -DBYACC=... -DNAME=id -DMAIN=main.y [-DSOURCES=a.y|b.y] [-DTOKENS=tokens.y.inc]
#         -DSKELETON=frame.ske -DOUT_DIR=dir -DEXPECT_SR=n -DSYMBOL=CxxName -P run_byacc.cmake
#
# The grammar files are copied into a stage folder. byacc has no %include:
# each line `%include name` of the main file is replaced here by the file of
# that name among the grammar's files (the rule files, the generated token
# list); an included file may not include another. byacc runs on the expanded
# grammar, NAME.expanded.y in the stage folder.
# The build fails, and no output is replaced, when the expansion or byacc
# fails, when the tables hold any reduce/reduce conflict, when the number of
# shift/reduce conflicts differs from EXPECT_SR, or when the conflict register
# of the main grammar file ("shift/reduce conflicts: N") states another number.
#
# byacc has no skeleton option: its parser is its own, so only three things
# are taken from its output and put into the frame's skeleton (SKELETON, with
# the sections banner, header, body and trailer): the tables, the definitions
# (token codes, YYTABLESIZE, YYFINAL, YYMAXTOKEN) and the prologue, epilogue
# and action cases of the grammar. byacc writes $k as yystack.l_mark[k - n]
# (n the rule's length), which becomes the frame's yyvsp[k - n]; `[ ]`
# actions run always and `{ }` actions under `if (!yytrial)`. Its default `$$ = $1` is a step of its
# own parser, not of the action cases: the frame sets $$ null before every
# action. Outputs, in OUT_DIR, renamed into place only after every check passed:
#   NAME_grammar.cpp   the translation unit to compile: tables and actions
#   NAME.tables.inc    the tables
#   NAME.code.inc      prologue, skeleton and action code
#   NAME.output        byacc's description of every state
#   NAME.conflicts.txt the conflicts, one per line
cmake_minimum_required(VERSION 3.25)

foreach(var BYACC NAME MAIN SKELETON OUT_DIR EXPECT_SR SYMBOL)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "run_byacc: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" SOURCES "${SOURCES}")

set(stage "${OUT_DIR}/${NAME}-stage")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
foreach(f IN ITEMS "${MAIN}" ${SOURCES} ${TOKENS})
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "grammar ${NAME}: missing input ${f}")
  endif()
  file(COPY "${f}" DESTINATION "${stage}")
endforeach()
get_filename_component(main_name "${MAIN}" NAME)

# The cells left of a rule are reached with YYVALARG(k), k <= 0 (the frame
# saves what an action may write there in trial mode): the grammar writes
# YYVALARG(0), never $0.
foreach(f IN ITEMS "${MAIN}" ${SOURCES})
  file(STRINGS "${f}" uses REGEX "\\$0([^0-9]|$)")
  if(uses)
    list(GET uses 0 first_use)
    message(FATAL_ERROR "grammar ${NAME}: ${f} uses $0; the cell left of a rule is "
                        "YYVALARG(0). First use: ${first_use}")
  endif()
endforeach()

# fail(text): stops the build; no output has been replaced.
function(fail text)
  message(FATAL_ERROR "grammar ${NAME}: ${text}; no output was replaced.")
endfunction()

# The %include lines of the main file, expanded. `#line` lines name the file
# and line each part comes from, so that byacc's messages point there.
set(include_line "(^|\n)%include[ \t]+\"?([^\" \t\n]+)\"?[ \t]*(\n|$)")
foreach(f IN ITEMS "${MAIN}" ${SOURCES} ${TOKENS})
  get_filename_component(staged "${f}" NAME)
  set(source_of_${staged} "${f}")
endforeach()
file(READ "${stage}/${main_name}" rest)
set(grammar "")
set(main_line 1)
while(rest MATCHES "${include_line}")
  set(line "${CMAKE_MATCH_0}")
  set(included "${CMAKE_MATCH_2}")
  string(FIND "${rest}" "${line}" at)
  string(LENGTH "${line}" line_length)
  math(EXPR after "${at} + ${line_length}")
  string(SUBSTRING "${rest}" 0 ${after} before)
  string(SUBSTRING "${rest}" ${after} -1 rest)
  if(NOT DEFINED source_of_${included} OR IS_DIRECTORY "${stage}/${included}")
    fail("${main_name} includes ${included}, which is not among the grammar's files")
  endif()
  file(READ "${stage}/${included}" text)
  if(text MATCHES "${include_line}")
    fail("${included} includes ${CMAKE_MATCH_2}; an included file may not include another")
  endif()
  if(NOT text MATCHES "(^|\n)$")
    string(APPEND text "\n")
  endif()
  # The text of the main file up to the line, then the file in its place.
  string(REGEX MATCHALL "\n" breaks "${before}")
  list(LENGTH breaks n)
  string(REGEX REPLACE "%include[^\n]*\n?$" "" before "${before}")
  math(EXPR main_line "${main_line} + ${n}")
  string(APPEND grammar "${before}#line 1 \"${source_of_${included}}\"\n${text}"
         "#line ${main_line} \"${MAIN}\"\n")
endwhile()
string(APPEND grammar "${rest}")
file(WRITE "${stage}/${NAME}.expanded.y" "${grammar}")

execute_process(
  COMMAND "${BYACC}" -B -l -r -v -b "${NAME}.tmp" "${NAME}.expanded.y"
  WORKING_DIRECTORY "${stage}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(log "${out}${err}")
file(WRITE "${stage}/byacc.log" "${log}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "grammar ${NAME}: byacc failed on ${MAIN} (status ${rc}); "
                      "no output was replaced. byacc said:\n${log}")
endif()

# The conflicts, from byacc's summary line and its state listing.
set(sr 0)
set(rr 0)
if(log MATCHES "([0-9]+) shift/reduce conflict")
  set(sr "${CMAKE_MATCH_1}")
endif()
if(log MATCHES "([0-9]+) reduce/reduce conflict")
  set(rr "${CMAKE_MATCH_1}")
endif()
file(STRINGS "${stage}/${NAME}.tmp.output" listing)
set(conflicts "")
foreach(line IN LISTS listing)
  if(line MATCHES "^([0-9]+): (shift|reduce)/reduce conflict \\((shift|reduce) ([0-9]+), reduce ([0-9]+)\\) on (.+)$")
    set(st "${CMAKE_MATCH_1}")
    set(first "${CMAKE_MATCH_3} ${CMAKE_MATCH_4}")
    set(rule "${CMAKE_MATCH_5}")
    set(tok "${CMAKE_MATCH_6}")
    set(text "")
    foreach(l2 IN LISTS listing)
      if(l2 MATCHES "^[ \t]+([^ \t].*[^ ])[ \t]+\\(${rule}\\)$")
        string(REGEX REPLACE "[ \t]+" " " text "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
    string(APPEND conflicts "state ${st}, lookahead ${tok}: ${first} or reduce ${rule} (${text})\n")
  endif()
endforeach()
if(conflicts STREQUAL "")
  set(conflicts "(none)\n")
endif()

if(NOT rr EQUAL 0)
  message(FATAL_ERROR "grammar ${NAME}: ${rr} reduce/reduce conflict(s) in ${MAIN}; the grammar may have none. "
                      "Conflicts:\n${conflicts}")
endif()
if(NOT sr EQUAL EXPECT_SR)
  message(FATAL_ERROR "grammar ${NAME}: the tables of ${MAIN} hold ${sr} shift/reduce conflicts, the build "
                      "expects ${EXPECT_SR}. Change the grammar's conflict register and the pinned count "
                      "together, with a test for each new conflict. Conflicts:\n${conflicts}")
endif()
file(READ "${MAIN}" main_text)
if(NOT main_text MATCHES "shift/reduce conflicts: ([0-9]+)")
  message(FATAL_ERROR "grammar ${NAME}: ${MAIN} has no conflict register (a line \"shift/reduce conflicts: N\")")
endif()
if(NOT CMAKE_MATCH_1 EQUAL sr)
  message(FATAL_ERROR "grammar ${NAME}: the conflict register of ${MAIN} states ${CMAKE_MATCH_1} shift/reduce "
                      "conflicts, the tables hold ${sr}. Conflicts:\n${conflicts}")
endif()

# between(text from to out): the part of `text` after the first `from` and
# before the first `to` that follows it. A marker byacc did not write stops
# the build: its output then has a layout this script does not know.
function(between text from to out)
  string(FIND "${text}" "${from}" at)
  if(at LESS 0)
    fail("byacc's output lacks \"${from}\" (a byacc whose output this script does not know?)")
  endif()
  string(LENGTH "${from}" n)
  math(EXPR at "${at} + ${n}")
  string(SUBSTRING "${text}" ${at} -1 text)
  string(FIND "${text}" "${to}" end)
  if(end LESS 0)
    fail("byacc's output lacks \"${to}\" (a byacc whose output this script does not know?)")
  endif()
  string(SUBSTRING "${text}" 0 ${end} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Tables: constant int arrays, as the frame reads them. byacc pads the
# conflict lists (yyctable) with -1 up to the size of yytable; the lists end
# where three -1 follow each other (a list ends with one -1, and the next one
# may begin with another), and the padding is cut there.
file(READ "${stage}/${NAME}.tmp.tab.c" tab)
set(tables "")
foreach(t yylhs yylen yydefred yydgoto yysindex yyrindex yycindex yygindex yytable yycheck yyctable)
  between("${tab}" "const YYINT ${t}[] = {" "\n};\n" body)
  if(t STREQUAL "yyctable" AND body MATCHES "-1,[ \n]+-1,[ \n]+-1,")
    string(FIND "${body}" "${CMAKE_MATCH_0}" cut)
    math(EXPR cut "${cut} + 3")
    string(SUBSTRING "${body}" 0 ${cut} body)
  endif()
  # The two large arrays, read at every step of the automaton, take 16 bits
  # a value, half the cache lines. A value outside 16 bits stops the build
  # here: the compiler's narrowing error alone is no guard, since flags such
  # as -Wno-narrowing let the value wrap. The unit checks the values again
  # against the cells' type (DovTableCellsFit, grammar/frame.h).
  if(t STREQUAL "yytable" OR t STREQUAL "yycheck")
    # Only a number of five digits or more can lie outside 16 bits.
    string(REGEX MATCHALL "-?[0-9][0-9][0-9][0-9][0-9]+" wide "${body}")
    foreach(v IN LISTS wide)
      if(v GREATER 32767 OR v LESS -32768)
        fail("the table ${t} of ${main_name} holds the value ${v}, which does not fit its 16-bit cells "
             "(-32768..32767)")
      endif()
    endforeach()
    string(REPLACE "\n" " \\\n" cells "${body}")
    string(APPEND tables "#define DOV_CELLS_${t}${cells}\n"
           "static_assert(DovTableCellsFit({DOV_CELLS_${t}}), \"grammar ${NAME}: a value of ${t} does not fit \"\n"
           "              \"its 16-bit cells\");\n"
           "const std::int16_t ${t}[] = {DOV_CELLS_${t}};\n"
           "#undef DOV_CELLS_${t}\n")
  else()
    string(APPEND tables "const int ${t}[] = {${body}\n};\n")
  endif()
endforeach()
string(APPEND tables "#ifndef YYDEBUG\n#define YYDEBUG 0\n#endif\n#if YYDEBUG\n")
foreach(t yyname yyrule)
  between("${tab}" "const char *const ${t}[] = {" "\n};\n" body)
  string(APPEND tables "const char* const ${t}[] = {${body}\n};\n")
endforeach()
string(APPEND tables "#endif\n")

# Code: byacc's parser is left out; its definitions, the grammar's prologue,
# epilogue and action cases go into the skeleton's sections.
file(READ "${stage}/${NAME}.tmp.code.c" byacc_code)
between("${byacc_code}" "#define YYPURE 0\n" "#if ! defined(YYSTYPE) && ! defined(YYSTYPE_IS_DECLARED)" prologue)
between("${byacc_code}" "#define YYERROR_CALL(msg) yyerror(msg)\n#endif\n" "#define YYUNDFTOKEN " definitions)
between("${byacc_code}" "static YYINT  *yylexemes = 0;\n#endif /* YYBTYACC */\n" "\n/* For use in generated program */"
        epilogue)
between("${byacc_code}" "\n    switch (yyn)\n    {\n" "    default:\n        break;\n    }\n    yystack.s_mark -= yym;"
        actions)
string(REGEX REPLACE "^\n+" "" prologue "${prologue}")
string(REGEX REPLACE "^\n+" "" definitions "${definitions}")
string(REPLACE "yystack.l_mark[" "yyvsp[" actions "${actions}")
if(actions MATCHES "yystack")
  fail("an action uses byacc's own parser stack (a location such as @1?), which the frame does not have")
endif()

file(READ "${SKELETON}" skeleton)
set(sections "")
foreach(s banner header body trailer)
  if(NOT skeleton MATCHES "(^|\n)%% ${s}\n(.*)$")
    message(FATAL_ERROR "grammar ${NAME}: ${SKELETON} has no section \"%% ${s}\"")
  endif()
  string(REGEX REPLACE "\n%% [a-z]+\n.*$" "\n" section "${CMAKE_MATCH_2}")
  set(section_${s} "${section}")
endforeach()
string(CONCAT code "${section_banner}" "${prologue}" "${definitions}" "${section_header}" "${epilogue}"
       "${section_body}" "${actions}" "${section_trailer}")

# The rules with a case in the action switch, ascending and ended by -1: the
# frame calls the action function only for them.
string(REGEX MATCHALL "\ncase [0-9]+:" action_cases "\n${actions}")
set(action_rules "")
foreach(c IN LISTS action_cases)
  string(REGEX MATCH "[0-9]+" rule "${c}")
  string(APPEND action_rules "${rule}, ")
endforeach()
string(APPEND tables "const int yyactionrules[] = {${action_rules}-1};\n")

# The rules whose action only passes one right-hand value on ($$ = $k):
# pairs of the rule and the value cell's offset from the top, ended by -1.
# The frame passes the value on without calling the action function.
# (A list item cannot hold the semicolons: they are matched as commas.)
string(REPLACE ";" "," comma_actions "\n${actions}")
string(REGEX MATCHALL "\ncase [0-9]+:\n  if \\(!yytrial\\)\n\t{ yyval = yyvsp\\[-?[0-9]+\\], }\nbreak,"
       copy_cases "${comma_actions}")
set(copy_rules "")
foreach(c IN LISTS copy_cases)
  string(REGEX MATCH "case ([0-9]+):" _ "${c}")
  set(rule "${CMAKE_MATCH_1}")
  string(REGEX MATCH "yyvsp\\[(-?[0-9]+)\\]" _ "${c}")
  string(APPEND copy_rules "${rule}, ${CMAKE_MATCH_1}, ")
endforeach()
string(APPEND tables "const int yycopyrules[] = {${copy_rules}-1};\n")

string(CONCAT unit
  "// Generated from ${main_name} by byacc and grammar/tools/run_byacc.cmake. Do not edit.\n"
  "#include \"grammar/frame.h\"\n"
  "#define YYDEBUG 1\n"
  "namespace {\n"
  "#include \"${NAME}.tables.inc\"\n"
  "}  // namespace\n"
  "#define DOV_GRAMMAR_TABLES ${SYMBOL}\n"
  "#define DOV_GRAMMAR_NAME \"${NAME}\"\n"
  "#include \"${NAME}.code.inc\"\n")

set(outputs grammar.cpp tables.inc code.inc output conflicts.txt)
file(WRITE "${stage}/out.grammar.cpp" "${unit}")
file(WRITE "${stage}/out.tables.inc" "${tables}")
file(WRITE "${stage}/out.code.inc" "${code}")
file(COPY_FILE "${stage}/${NAME}.tmp.output" "${stage}/out.output")
file(WRITE "${stage}/out.conflicts.txt" "${conflicts}")
foreach(o IN LISTS outputs)
  if(o STREQUAL "grammar.cpp")
    set(final "${OUT_DIR}/${NAME}_grammar.cpp")
  else()
    set(final "${OUT_DIR}/${NAME}.${o}")
  endif()
  file(RENAME "${stage}/out.${o}" "${final}")
endforeach()
