/*
 * Turns typed text into kHz and kHz into a slider position, and positions back into kHz. Both text
 * functions strip blanks first and read the same compact text, so what one takes as the number the
 * other leaves out of the rest.
 */
#include "plan/frequency_entry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "plan/decimal_number.h"

namespace vortak {

namespace {

std::string withoutBlanks(std::string_view text)
{
    std::string kept;
    std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
                 [](char c) { return c != ' ' && c != '\t'; });
    return kept;
}

} // namespace

int frequencyAtPosition(int position) { return position * 5 * 4; }

double readTypedNumber(std::string_view text)
{
    const auto reading = readDecimal(withoutBlanks(text));
    if (!reading)
        return 0;
    const double value = nearestDouble(reading->number);
    if (std::isinf(value)) // beyond a double: the largest of its sign
        return std::copysign(std::numeric_limits<double>::max(), value);
    return value;
}

std::string textAfterTypedNumber(std::string_view text)
{
    const std::string compact = withoutBlanks(text);
    const auto reading = readDecimal(compact);
    return reading ? compact.substr(reading->length) : compact;
}

int sliderPositionFor(double typedKHz)
{
    if (std::isnan(typedKHz))
        return lowestPosition;
    // Bounding comes before the cast to int, which is undefined for a double outside int's range;
    // infinities end at the bounds too.
    const double bounded = std::clamp(typedKHz, -highestTypedKHz, highestTypedKHz);
    const double quotient = bounded / kHzPerPosition;
    const double below = std::floor(quotient);
    const double fraction = quotient - below;
    const bool belowIsEven = std::fmod(below, 2.0) == 0.0;
    // 8010 kHz is 400.5 positions and stays at the even 400; 8030 kHz is 401.5 and goes up to 402.
    const bool roundUp = fraction > 0.5 || (fraction == 0.5 && !belowIsEven);
    const int nearest = static_cast<int>(below) + (roundUp ? 1 : 0);
    return std::clamp(nearest, lowestPosition, highestPosition);
}

} // namespace vortak
