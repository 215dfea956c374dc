#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tembrix {

// Rows of text under headings: aligned, two spaces apart, for a terminal;
// separated by tabs, without the headings, for scripts.
class TextTable {
public:
    enum class Align { Left, Right };
    struct Column {
        std::string heading;
        Align align = Align::Left;
    };

    explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

    // One cell a column; cells are written as they are, so make them printable first.
    void Add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
    bool Empty() const { return rows_.empty(); }

    // Aligned when someone watches `out` and there is a row to show.
    void Write(std::ostream& out, bool forTerminal) const {
        if (forTerminal && !Empty())
            WriteAligned(out);
        else
            WriteTabSeparated(out);
    }
    void WriteAligned(std::ostream& out) const;
    void WriteTabSeparated(std::ostream& out) const;

private:
    void WriteRow(std::ostream& out, const std::vector<std::string>& cells,
                  const std::vector<std::size_t>& widths) const;

    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace tembrix
