#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/programming_word.h"

// Reading a column of programming words, one a line, such as a register dump
// of another program or what plan --csv writes. A line holds the three bytes
// (decimal, or hexadecimal after 0x; blanks or commas between them) or the
// 24-bit word as one hexadecimal number, after 0x or of six digits: "60 88 47",
// "0x3C,0x58,0x2F", "0x3C582F", "3c582f". Blank lines and lines starting with
// # are passed over. A first line that cannot be a word (it holds a letter
// beyond a-f and x) is a header of comma-separated names: the words are then
// read from its column "word", or from its columns byte1, byte2 and byte3.
namespace vortak::cli {

struct ColumnLine {
    int number; // from 1
    std::optional<ProgrammingWord> word;
    std::string problem; // why the line is not a word, when it is not
};

struct WordColumn {
    std::vector<ColumnLine> lines; // each line that is neither blank, a comment nor the header
    std::string problem;           // the header names no column to read words from; then no lines
};

WordColumn readWordColumn(std::string_view text);

} // namespace vortak::cli
