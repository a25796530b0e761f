/* ---- Identification division paragraphs -----------------------------------------
 * [AUTHOR. ...] [INSTALLATION. ...] [DATE-WRITTEN. ...] [DATE-COMPILED. ...]
 * [SECURITY. ...] [REMARKS. ...]
 * The lexer turns the comment paragraphs into comment lines, so what reaches
 * the grammar after PROGRAM-ID is at most a COPY or REPLACE marker. The
 * division has no slot for one: its tokens go on to the next node and the
 * marker node is released.
 * A syntax error there (a line in area A that is no paragraph) has no slot
 * either: its words are kept as text and go on the same way, where they
 * print back as they were read. error ranks above PRTY_LOW (cobol.y), so
 * the tables shift it here rather than end the division, whose next part
 * would never take it.
 * opt_id_paragraphs: null                                                    */
opt_id_paragraphs
    : /* empty */ %prec PRTY_LOW
    | id_markers %prec PRTY_LOW
    ;

id_markers
    : copy_marker                           { DovMarkerTokensOn(YYREDUCTION, &$1); }
    | id_markers copy_marker                { DovMarkerTokensOn(YYREDUCTION, &$2); }
    | id_paragraph_error
    | id_markers id_paragraph_error
    ;

id_paragraph_error
    : error SEP_DOT                         { DovErrorKeptAsText(YYREDUCTION); }
    ;
