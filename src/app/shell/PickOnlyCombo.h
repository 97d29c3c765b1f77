#pragma once
// A combo box whose value comes from its list: typed characters are discarded (unless typing is
// allowed), yet code may show a text that is not in the list (a restored model, a unit kept after its
// item was removed). Choosing an item with the mouse or the arrow keys raises Click.
#include <QComboBox>
#include <QStringList>

namespace vorda {

class PickOnlyComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickOnlyComboBox(QWidget* parent = nullptr);

    // The text shown.
    QString text() const { return currentText(); }
    // Chooses the listed item of that text; a text not listed is shown with no item chosen.
    void setText(const QString& text);
    // Replaces the list, or removes its last item, without changing the text shown.
    void setItemsKeepingText(const QStringList& items);
    void removeLastItemKeepingText();
    // Lets the user type a text of their own (the typed unit box of some date panels).
    void setTypingAllowed(bool allowed);

signals:
    void Click();
};

}  // namespace vorda
