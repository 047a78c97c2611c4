#include "cli/plan_request.h"

#include <string_view>

namespace vortak::cli {

namespace {

// A word Qt's option reader reads as this reader does: text it keeps as it
// is, and no option.
bool isPlainWord(std::string_view argument)
{
    if (argument.empty() || argument.front() == '-')
        return false;
    for (const char c : argument)
        if (static_cast<unsigned char>(c) > 0x7f)
            return false;
    return true;
}

// Sets the flag the argument names; false when it names none.
bool takeFlag(std::string_view argument, PlanRequest& request)
{
    for (const auto& [name, flag] :
         {std::pair{"--all", &PlanRequest::all}, std::pair{"--csv", &PlanRequest::csv},
          std::pair{"--json", &PlanRequest::json}, std::pair{"--precise", &PlanRequest::precise}})
        if (argument == name) {
            request.*flag = true;
            return true;
        }
    return false;
}

} // namespace

std::optional<PlanRequest> plainPlanRequest(int argc, const char* const argv[])
{
    if (argc < 2 || std::string_view(argv[1]) != "plan")
        return std::nullopt;
    PlanRequest request;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (takeFlag(argument, request))
            continue;
        std::string_view reference;
        if (argument == "--ref" && i + 1 < argc)
            reference = argv[++i];
        else if (argument.starts_with("--ref="))
            reference = argument.substr(6);
        else if (isPlainWord(argument)) {
            request.frequencies.emplace_back(argument);
            continue;
        } else
            return std::nullopt;
        if (request.reference || !isPlainWord(reference))
            return std::nullopt;
        request.reference = std::string(reference);
    }
    if (request.reference && !request.precise)
        return std::nullopt; // refused in the option reader's own words
    return request;
}

} // namespace vortak::cli
