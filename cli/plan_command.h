#pragma once

#include "cli/plan_request.h"

namespace vortak::cli {

// vortak-cli plan: the rows of each frequency, or of every slider position;
// returns the program's exit status.
int plan(const PlanRequest& request);

} // namespace vortak::cli
