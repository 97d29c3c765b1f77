#include "app/shell/modLBScrl.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace vorda {

namespace {
constexpr char kExtentProperty[] = "horizontalExtent";
}

int SetListHScroll(QListWidget& list) {
    const QFontMetrics metrics(list.font());
    const int bar = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    int extent = 0;
    for (int i = 0; i < list.count(); ++i) extent = std::max(extent, metrics.horizontalAdvance(list.item(i)->text()) + bar);
    list.setProperty(kExtentProperty, extent);
    // Items are laid out at their full width; the bar appears once the content is wider than the box.
    list.setTextElideMode(Qt::ElideNone);
    list.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    return extent;
}

int listHorizontalExtent(const QListWidget& list) { return list.property(kExtentProperty).toInt(); }

}  // namespace vorda
