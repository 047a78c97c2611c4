/*
 * Turns a programming word into the text of a report. reportOf decodes the word once, against a
 * reference in Hz, and keeps the result beside its inputs; wordJsonFields and vcoRangeWord then
 * only format what it holds.
 */
#include "cli/word_fields.h"

#include "cli/json_text.h"
#include "plan/chip_output.h"
#include "plan/number_text.h"

namespace vortak::cli {

std::string fixedBitsText(int fixed)
{
    std::string bits;
    // Runs from the highest bit down so the text reads as the bits do in the byte: 7 gives
    // "00111". Anything above bit 4 is ignored.
    for (int bit = 4; bit >= 0; --bit)
        bits += (fixed >> bit & 1) ? '1' : '0';
    return bits;
}

bool WordReport::vcoInRange() const
{
    // Both ends count as in range, matching the strict comparisons in vcoRangeWord, so the two
    // agree at the limits.
    return decoded.clocks.vcoKHz >= lowestVcoKHz && decoded.clocks.vcoKHz <= highestVcoKHz;
}

WordReport reportOf(const ProgrammingWord& word, long long referenceHz)
{
    return {word, referenceHz, decodeWord(word, referenceHz)};
}

std::string wordJsonFields(const WordReport& r)
{
    const DecodedWord& d = r.decoded;
    std::string outside;
    // The comma goes before each entry but the first; with no limits broken the array is [].
    for (const std::string& limit : d.outsideLimits)
        outside += (outside.empty() ? "" : ",") + jsonString(limit);
    return "\"word\":[" + std::to_string(r.word.Byte1) + "," + std::to_string(r.word.Byte2) + "," +
           std::to_string(r.word.Byte3) + "],\"fixed_bits\":\"" + fixedBitsText(d.fixedBits) +
           "\",\"reference_khz\":" + kHzText(r.referenceHz) +
           ",\"divider_code\":" + std::to_string(d.words.dividerCode) +
           ",\"output_divide\":" + std::to_string(d.outputDivide) +
           ",\"rdw\":" + std::to_string(d.words.RDW) + ",\"vdw\":" + std::to_string(d.words.VDW) +
           ",\"vco_khz\":" + shortestText(d.clocks.vcoKHz) +
           ",\"clk1_khz\":" + shortestText(d.clocks.clk1KHz) +
           ",\"output_khz\":" + shortestText(d.clocks.clk2KHz) +
           ",\"vco_in_range\":" + jsonBool(r.vcoInRange()) +
           ",\"within_limits\":" + jsonBool(d.outsideLimits.empty()) + ",\"outside_limits\":[" +
           outside + "]";
}

std::string vcoRangeWord(const WordReport& report)
{
    if (report.decoded.clocks.vcoKHz < lowestVcoKHz)
        return "below 55 MHz";
    return report.decoded.clocks.vcoKHz > highestVcoKHz ? "above 400 MHz" : "inside";
}

} // namespace vortak::cli
