#include "app/shell/PickOnlyCombo.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace vorda {

namespace {

// A click on the shown text opens the list, as on a combo box that cannot be typed into.
class OpenListOnClick : public QObject {
public:
    explicit OpenListOnClick(QComboBox* box) : QObject(box), box_(box) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && box_->lineEdit()->isReadOnly()) {
            box_->showPopup();
            return true;
        }
        return false;
    }

private:
    QComboBox* box_;
};

}  // namespace

PickOnlyComboBox::PickOnlyComboBox(QWidget* parent) : QComboBox(parent) {
    // Editable only so that code can show a text outside the list; the user cannot type into it.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(new OpenListOnClick(this));
    connect(this, &QComboBox::activated, this, [this] { emit Click(); });
}

void PickOnlyComboBox::setText(const QString& text) {
    const int index = findText(text);
    setCurrentIndex(index);
    if (index < 0 || currentText() != text) setEditText(text);
}

void PickOnlyComboBox::setItemsKeepingText(const QStringList& items) {
    const QString shown = text();
    clear();
    addItems(items);
    setText(shown);
}

void PickOnlyComboBox::removeLastItemKeepingText() {
    if (count() == 0) return;
    const QString shown = text();
    removeItem(count() - 1);
    setText(shown);
}

void PickOnlyComboBox::setTypingAllowed(bool allowed) { lineEdit()->setReadOnly(!allowed); }

}  // namespace vorda
