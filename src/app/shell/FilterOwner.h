#pragma once
// The controls of a window with data-constraint rows that the value-selection dialog reads and
// fills: the evaluation window, the single-map interpolation window and each data layer toolbox.
#include <QListWidget>
#include <QString>
#include <QStringList>

class QProgressBar;
class QWidget;

namespace vorda {

class FilterOwner {
public:
    virtual ~FilterOwner() = default;

    // The owner window itself.
    virtual QWidget& filterWindow() const = 0;
    // The column filtered by row `row` (the text of `FC`(row)).
    virtual QString FC(int row) const = 0;
    // The point files (`lstFiles`), full paths.
    virtual QStringList lstFiles() const = 0;
    // The hidden list of the values stored for row `row` (`lstFilter`(row)); nullptr while the row
    // has none.
    virtual QListWidget* lstFilter(int row) const = 0;
    // Creates `lstFilter`(row) (hidden, empty) and returns it.
    virtual QListWidget& loadLstFilter(int row) = 0;
    // The progress bar of the filter frame (`progC`); nullptr for an owner without one.
    virtual QProgressBar* progC() const { return nullptr; }
};

// The Tag of a stored value list: "True" when a record passes the row if its value equals an
// entry, "False" when it passes if its value equals no entry.
inline constexpr char kTagProperty[] = "Tag";
inline QString filterTag(const QListWidget& list) { return list.property(kTagProperty).toString(); }
inline void setFilterTag(QListWidget& list, const QString& tag) { list.setProperty(kTagProperty, tag); }

}  // namespace vorda
