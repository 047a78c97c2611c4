#pragma once

#include <optional>
#include <string>

namespace vortak {

// What a reader of text gives: the value, or the problem with the text,
// said so that a person sees which text and why.
template <typename Value> struct Reading {
    std::optional<Value> value;
    std::string problem;
};

} // namespace vortak
