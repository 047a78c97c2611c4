#pragma once

#include <QCommandLineParser>
#include <QStringList>
#include <string>

#include "plan/programming_word.h"
#include "plan/word_decode.h"

// vortak-cli decode --csv: a column of words from a file or standard input
// (word_column.h), decoded into CSV with a header row, a row per word.
namespace vortak::cli {

int decodeColumn(const QCommandLineParser& options, const QStringList& arguments);

// decode's warning on standard error of a word whose Byte1 bits 7..3 are
// not 00111; where, such as "words.txt:3: ", says where it was read.
void warnOfOtherFixedBits(const std::string& where, const ProgrammingWord& word,
                          const DecodedWord& decoded);

} // namespace vortak::cli
