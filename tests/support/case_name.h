#pragma once

#include <ostream>
#include <string_view>

namespace tembrix::case_name {

// GoogleTest prints a row it has no printer for as a dump of its bytes, some
// hundreds of characters on every listing and failure; a row with a name is
// printed as its name. A table brings this in where its row type lives:
// `using case_name::PrintTo;`.
template <typename Row>
    requires requires(const Row& row) { std::string_view(row.name); }
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

} // namespace tembrix::case_name
