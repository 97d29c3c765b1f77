#pragma once
// The selection of a multi-select list as one flag per row, as the step lists of the series windows
// move and clear it. The callers keep their own guard against the selection signals they raise.
#include <vector>

class QListWidget;

namespace vorda {

// One flag per row of the list: selected or not.
std::vector<bool> rowSelection(const QListWidget& list);

// Selects the rows flagged and deselects the others (rows past the flags included).
void setRowSelection(QListWidget& list, const std::vector<bool>& selected);

// Selects the row (the others keep their state), makes it the current one and scrolls it into view;
// nothing for a row outside the list.
void selectAndShow(QListWidget& list, int row);

}  // namespace vorda
