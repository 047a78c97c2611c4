/*
 * Turns the lines of a crystal file into boards and whole hertz, and back into the file's text.
 * Each raw line is split by boardLineParts, and readBoardCrystal then picks the ppm or the kHz
 * reader by the suffix. A value that cannot be read becomes its line's problem, so one bad line
 * does not stop the rest. The raw text travels with each line, which lets withCrystal write the
 * other lines back as they stood. Files are opened and saved by the callers.
 */
#include "config/board_crystal.h"

#include <algorithm>

#include "config/board_lines.h"
#include "config/config_file.h"
#include "plan/decimal_number.h"
#include "plan/khz_number.h"
#include "plan/number_text.h"
#include "plan/precise_plan.h"

namespace vortak {

namespace {

constexpr std::string_view ppmUnit = "ppm";

const char* const fileHeading =
    "# Vortak's board crystals: a board and its crystal a line, in kHz or as a\n"
    "# correction in ppm of 20000 kHz, such as\n"
    "#   " VORTAK_EXAMPLE_BOARD " 19999.952\n"
    "#   " VORTAK_EXAMPLE_BOARD " -2.4ppm\n"
    "# vortak-cli reference BOARD CRYSTAL writes them; set, sweep and list --precise\n"
    "# --port BOARD plan for them, and the window's output line is for them.\n";

// The crystal of a correction in ppm of the 20000 kHz crystal, to the
// nearest Hz: a thousandth of a ppm is 0.02 Hz, so Hz = thousandths / 50.
Reading<BoardCrystal> readPpm(std::string_view text)
{
    const std::string_view number = text.substr(0, text.size() - ppmUnit.size());
    const auto reading = readDecimal(number);
    const std::string bounds = std::string(text) + ": a correction is within -1000ppm to +1000ppm";
    // The decimal has to reach right up to the suffix, so "2.4xppm" is refused rather than read as
    // 2.4.
    if (!reading || reading->length != number.size())
        return {{}, std::string(text) + ": not a correction in ppm, such as -2.4ppm"};
    // Scaled by three decimals, -2.4 becomes -2400. The bounds are checked after this rounding, so
    // 1000.0004 still counts as 1000 ppm.
    const auto thousandths = wholeNumber(reading->number, 3, Rounding::HalfAwayFromZero, 12);
    if (!thousandths || *thousandths > mostPpmThousandths || *thousandths < -mostPpmThousandths)
        return {{}, bounds};
    // Adding half the divisor to the magnitude rounds to the nearest Hz, and the sign is put back
    // afterwards because integer division cuts towards zero. For -2400: (2400 + 25) / 50 = 48,
    // giving 19999952 Hz.
    const long long offset = (std::abs(*thousandths) + 25) / 50;
    const long long hertz = defaultReferenceHz + (*thousandths < 0 ? -offset : offset);
    return {BoardCrystal{std::string(text), hertz}, {}};
}

Reading<BoardCrystal> readKHz(std::string_view text)
{
    const auto hertz = readWholeHertz(text, "a crystal");
    if (!hertz.value)
        return {{}, hertz.problem};
    // Only kHz values need this check: 1000 ppm moves the 20000 kHz crystal by no more than 20
    // kHz.
    if (*hertz.value < lowestReferenceHz || *hertz.value > highestReferenceHz)
        return {{},
                std::string(text) +
                    " kHz: a crystal must be 5000 to 27000 kHz, as the datasheet allows"};
    return {BoardCrystal{std::string(text.starts_with('+') ? text.substr(1) : text), *hertz.value},
            {}};
}

CrystalLine lineOf(std::string_view raw)
{
    const BoardLineParts parts = boardLineParts(raw);
    if (parts.comment)
        return {std::nullopt, std::nullopt, std::string(raw), {}};
    if (!parts.board)
        return {std::nullopt, std::nullopt, std::string(raw),
                "not a board and its crystal, such as \"" VORTAK_EXAMPLE_BOARD " 19999.952\""};
    const auto crystal = readBoardCrystal(parts.value);
    // The board is kept although its crystal is not, so withBoardValue can still find this line
    // and replace it.
    if (!crystal.value)
        return {parts.board, std::nullopt, std::string(raw), crystal.problem};
    return {parts.board, crystal.value, std::string(raw), {}};
}

} // namespace

Reading<BoardCrystal> readBoardCrystal(std::string_view text)
{
    if (text.size() > ppmUnit.size() && text.ends_with(ppmUnit))
        return readPpm(text);
    return readKHz(text);
}

std::vector<CrystalLine> readCrystalLines(std::string_view text)
{
    std::vector<CrystalLine> lines;
    for (const std::string_view line : linesOf(text))
        lines.push_back(lineOf(line));
    return lines;
}

std::string withCrystal(const std::vector<CrystalLine>& lines, const std::string& board,
                        const std::optional<BoardCrystal>& crystal, std::string_view lineEnd)
{
    // The text as written is stored, not the hertz, so a correction given in ppm stays in ppm.
    return withBoardValue(lines, board, crystal ? std::optional(crystal->text) : std::nullopt,
                          fileHeading, lineEnd);
}

std::optional<BoardCrystal> crystalOf(const std::vector<CrystalLine>& lines,
                                      const std::string& board)
{
    // The board's first line decides. When it holds no crystal the result is empty, just as for a
    // board without a line; lineOfBoard tells the two apart.
    for (const CrystalLine& line : lines)
        if (line.board && *line.board == board)
            return line.crystal; // a line it cannot read hides no other
    return std::nullopt;
}

std::string crystalText(const BoardCrystal& crystal)
{
    const std::string kHz = kHzText(crystal.hertz) + " kHz";
    return crystal.text.ends_with(ppmUnit) ? kHz + " (" + crystal.text + ")" : kHz;
}

} // namespace vortak
