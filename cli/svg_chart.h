#pragma once

#include <string>

#include "cli/error_chart.h"

// The chart of vortak-cli plot as plain SVG 1.1, with no script and nothing
// fetched: the error of each point in ppm over the request in kHz, the
// stretches of the band where the VCO leaves its range shaded, and colours
// that follow the reader's light or dark scheme (prefers-color-scheme).
//
// Its parts carry their meaning for whoever reads the file: the dots are the
// path of class "points" ("M x y h0" each), each shaded stretch a rect in the
// group "vco-out-of-range" with data-from-khz and data-to-khz, each tick a
// text with data-khz or data-ppm at its place on the axis.
namespace vortak::cli {

std::string svgOf(const ErrorChart& chart);

} // namespace vortak::cli
