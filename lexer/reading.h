// How a text reads: what the lexer makes of it, without where it stands.
// Two texts that read alike give the parser the same words in the same
// order, however they are laid out (blanks, line breaks, continuation
// lines, comment lines).
#pragma once

#include <string>

#include "tree/dials.h"

// The reading of `text` as the lexer reads a file of that text in the line
// format `lineFormat` (DovLineFormat) under the dialects `dials`, members it
// names not read: every token with its code and image, with the words of
// the COPY, -INC and REPLACE statements among them and the words handed on
// from EXEC blocks and NOTE paragraphs, one after the other. Comments,
// blanks and positions are not part of it.
std::string DovReadingOf(const std::string& text, int lineFormat, const DovDials& dials);
