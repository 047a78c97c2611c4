/*
 * Prints refusals on standard error and returns badUsage; refuse() adds the usage lines,
 * refuseValue() leaves them out.
 */
#include "cli/refusal.h"

#include <iostream>

#include "cli/help_text.h"

namespace vortak::cli {

int refuse(const std::string& problem)
{
    std::cerr << "vortak-cli: " << problem << "\n" << usageLines() << std::flush;
    return badUsage;
}

int refuseValue(const std::string& problem)
{
    std::cerr << "vortak-cli: " << problem << std::endl;
    return badUsage;
}

} // namespace vortak::cli
