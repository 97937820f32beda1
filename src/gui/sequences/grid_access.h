#pragma once
// One step grid of the core (output, function or servo sequence) as the table
// model sees it: grid rows and columns as the core numbers them (row 0 headers,
// row 1 hidden, row s + 1 step s), texts, shades and what entering a cell offers.
#include <QString>
#include <Qt>
#include <optional>
#include <string>
#include <vector>

#include "core/sequences/sequence_grid.h"

namespace orbelle::gui {

class GridAccess {
public:
    virtual ~GridAccess() = default;

    virtual int rows() const = 0;  // header and hidden row included
    virtual int columns() const = 0;
    virtual std::string text(int row, int column) const = 0;
    virtual CellShade shade(int row, int column) const {
        return row == sequence_grid::header_row || column == sequence_grid::step_column ? CellShade::header
                                                                                         : CellShade::plain;
    }
    virtual CellEditor editor(int row, int column) const = 0;
    virtual int width_twips(int column) const = 0;
    virtual Qt::Alignment alignment(int /*row*/, int /*column*/) const { return Qt::AlignCenter; }
    virtual QString header_tooltip(int /*column*/) const { return {}; }

    // Entries of the in-cell list (or function choice) of a cell, and the one its value selects.
    virtual std::vector<std::string> entries(int row, int column) const = 0;
    virtual std::optional<int> position(int row, int column) const = 0;
    // Stores the chosen entry; false when nothing was stored.
    virtual bool choose(int row, int column, int position) = 0;
    // A click on a toggle cell.
    virtual bool toggle(int /*row*/, int /*column*/) { return false; }
};

}  // namespace orbelle::gui
