/*
 * Reads and writes a list widget's selection as flags indexed by row, and can add one row to it.
 */
#include "app/shell/ListSelection.h"

#include <QListWidget>

namespace vorda {

std::vector<bool> rowSelection(const QListWidget& list) {
    std::vector<bool> selected(static_cast<std::size_t>(list.count()), false);
    for (int i = 0; i < list.count(); ++i) selected[static_cast<std::size_t>(i)] = list.item(i)->isSelected();
    return selected;
}

void setRowSelection(QListWidget& list, const std::vector<bool>& selected) {
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setSelected(static_cast<std::size_t>(i) < selected.size() && selected[static_cast<std::size_t>(i)]);
}

void selectAndShow(QListWidget& list, int row) {
    QListWidgetItem* item = list.item(row);
    if (!item) return;
    item->setSelected(true);
    // Current alone carries no select or clear command, so the other rows keep their state; the
    // one-argument overload would apply the list's selection mode.
    list.setCurrentItem(item, QItemSelectionModel::Current);
    list.scrollToItem(item);
}

}  // namespace vorda
