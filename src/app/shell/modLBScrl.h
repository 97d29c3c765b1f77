#pragma once
// Horizontal scroll extent of list boxes whose items (paths, column names, values) are often wider
// than the box. Run once after a list is filled or changed.
class QListWidget;

namespace vorda {

// Measures every item in the list's own font and sets the list's horizontal extent to the widest
// item plus the width of a vertical scroll bar, so the widest item can be scrolled into view; an
// empty list gets extent 0 and no horizontal scroll bar. Returns the extent in pixels.
int SetListHScroll(QListWidget& list);

// The extent the last SetListHScroll gave the list (0 before any).
int listHorizontalExtent(const QListWidget& list);

}  // namespace vorda
