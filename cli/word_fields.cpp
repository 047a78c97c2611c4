/*
 * Decodes a programming word once and puts the result into words and JSON. reportOf makes the
 * WordReport, and the functions that take one only read it. The JSON is appended piece by piece to
 * one string in a fixed order, without braces, so a caller can set it among fields of its own.
 */
#include "cli/word_fields.h"

#include "cli/json_text.h"
#include "plan/chip_output.h"
#include "plan/number_text.h"

namespace vortak::cli {

std::string fixedBitsText(int fixed)
{
    std::string bits;
    // Five digits, highest bit first, with leading zeros: 7 gives 00111.
    for (int bit = 4; bit >= 0; --bit)
        bits += (fixed >> bit & 1) ? '1' : '0';
    return bits;
}

bool WordReport::vcoInRange() const
{
    // Both limits count as inside, as they do in vcoRangeWord; change the two together.
    return decoded.clocks.vcoKHz >= lowestVcoKHz && decoded.clocks.vcoKHz <= highestVcoKHz;
}

WordReport reportOf(const ProgrammingWord& word, long long referenceHz)
{
    // decoded belongs to this word and reference; changing either in a report later would leave it
    // out of date.
    return {word, referenceHz, decodeWord(word, referenceHz)};
}

std::string wordJsonFields(const WordReport& r)
{
    std::string fields;
    appendWordJsonFields(fields, r);
    return fields;
}

void appendWordJsonFields(std::string& out, const WordReport& r)
{
    const DecodedWord& d = r.decoded;
    // Puts the comma before the name, so it suits the fields after the first; "word" is written by
    // hand for that reason.
    const auto field = [&out](const char* name) {
        out += ",\"";
        out += name;
        out += "\":";
    };
    out += "\"word\":[";
    appendWhole(out, r.word.Byte1);
    out += ',';
    appendWhole(out, r.word.Byte2);
    out += ',';
    appendWhole(out, r.word.Byte3);
    out += "],\"fixed_bits\":\"";
    // The same digits as fixedBitsText gives, written straight into out.
    for (int bit = 4; bit >= 0; --bit)
        out += (d.fixedBits >> bit & 1) ? '1' : '0';
    out += '"';
    field("reference_khz");
    appendKHz(out, r.referenceHz);
    field("divider_code");
    appendWhole(out, d.words.dividerCode);
    field("output_divide");
    appendWhole(out, d.outputDivide);
    field("rdw");
    appendWhole(out, d.words.RDW);
    field("vdw");
    appendWhole(out, d.words.VDW);
    field("vco_khz");
    appendShortest(out, d.clocks.vcoKHz);
    field("clk1_khz");
    appendShortest(out, d.clocks.clk1KHz);
    field("output_khz");
    appendShortest(out, d.clocks.clk2KHz);
    field("vco_in_range");
    out += jsonBool(r.vcoInRange());
    field("within_limits");
    // True exactly when the list that follows is empty.
    out += jsonBool(d.outsideLimits.empty());
    field("outside_limits");
    out += '[';
    for (std::size_t i = 0; i < d.outsideLimits.size(); ++i) {
        if (i > 0)
            out += ',';
        appendJsonString(out, d.outsideLimits[i]);
    }
    out += ']';
}

std::string vcoRangeWord(const WordReport& report)
{
    // The texts spell out the limits, so they must change along with lowestVcoKHz and
    // highestVcoKHz.
    if (report.decoded.clocks.vcoKHz < lowestVcoKHz)
        return "below 55 MHz";
    return report.decoded.clocks.vcoKHz > highestVcoKHz ? "above 400 MHz" : "inside";
}

} // namespace vortak::cli
