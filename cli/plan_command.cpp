// vortak-cli plan: what the window would show and send for each frequency.
#include <cstdio>

#include "cli/commands.h"
#include "cli/plan_report.h"
#include "cli/usage.h"
#include "plan/frequency_entry.h"

namespace vortak::cli {

int plan(const QCommandLineParser& options, const QStringList& arguments)
{
    if (options.isSet("csv") && options.isSet("json"))
        return refuse("--csv and --json exclude each other");
    if (options.isSet("all") == !arguments.isEmpty())
        return refuse("plan takes either --all or frequencies");
    std::vector<int> frequencies;
    if (options.isSet("all")) {
        for (int position = lowestPosition; position <= highestPosition; ++position)
            frequencies.push_back(frequencyAtPosition(position));
    } else if (auto named = frequenciesFrom(arguments)) {
        frequencies = *named;
    } else {
        return badUsage;
    }
    const auto format = options.isSet("csv")    ? Format::Csv
                        : options.isSet("json") ? Format::Json
                                                : Format::Table;
    std::string out;
    if (const std::string top = header(format); !top.empty())
        out += top + "\n";
    for (const int kHz : frequencies)
        out += row(format, planned(kHz)) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return done;
}

} // namespace vortak::cli
