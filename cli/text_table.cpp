/*
 * Prints the collected rows either in padded columns or as bare tab-separated lines. WriteAligned
 * measures the headings and cells first, then sends both through WriteRow with the same widths.
 */
#include "cli/text_table.h"

#include <algorithm>

namespace tembrix {

void TextTable::WriteRow(std::ostream& out, const std::vector<std::string>& cells,
                         const std::vector<std::size_t>& widths) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string& cell = cells[i];
        // The min keeps the unsigned subtraction from wrapping round when a cell is wider than its
        // column; width 8 and a cell of 5 give 3 spaces.
        const std::string padding(widths[i] - std::min(widths[i], cell.size()), ' ');
        // A left-aligned last column is not padded, so its lines carry no trailing blanks.
        const bool last = i + 1 == columns_.size();
        if (i > 0) out << "  ";
        if (columns_[i].align == Align::Right)
            out << padding << cell;
        else
            out << cell << (last ? "" : padding);
    }
    out << '\n';
}

void TextTable::WriteAligned(std::ostream& out) const {
    std::vector<std::size_t> widths;
    std::vector<std::string> headings;
    for (const Column& column : columns_) {
        widths.push_back(column.heading.size());
        headings.push_back(column.heading);
    }
    // Cells are indexed by column, so a row must have at least as many cells as there are columns.
    for (const std::vector<std::string>& row : rows_)
        for (std::size_t i = 0; i < columns_.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    WriteRow(out, headings, widths);
    for (const std::vector<std::string>& row : rows_) WriteRow(out, row, widths);
}

void TextTable::WriteTabSeparated(std::ostream& out) const {
    for (const std::vector<std::string>& row : rows_) {
        for (std::size_t i = 0; i < row.size(); ++i) out << (i > 0 ? "\t" : "") << row[i];
        out << '\n';
    }
}

} // namespace tembrix
