#pragma once
// A status bar of panels, each with a text, a key, a tooltip, a bevel (inset or raised) and a
// size-to-contents setting; panels are inserted and removed at run time. Positions count from 1.
#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace vorda {

class StatusPanels : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Inset, Raised };

    explicit StatusPanels(QWidget* parent = nullptr);

    int count() const { return static_cast<int>(panels_.size()); }
    // Adds a panel at position (1 to count() + 1); the panel there and the later ones move one on.
    void insert(int position, const QString& key, const QString& text, const QString& toolTip = {},
                bool autoSize = false);
    void remove(int position);

    QString text(int position) const;
    void setText(int position, const QString& text);
    QString key(int position) const;
    QString toolTip(int position) const;
    Bevel bevel(int position) const;
    void setBevel(int position, Bevel bevel);
    bool autoSize(int position) const;
    QLabel* label(int position) const;

private:
    struct Panel {
        QLabel* label = nullptr;
        QString key;
        Bevel bevel = Bevel::Inset;
        bool autoSize = false;
    };
    const Panel* at(int position) const;
    Panel* at(int position);
    void applyStyle(Panel& panel);

    QHBoxLayout* layout_;
    std::vector<Panel> panels_;
};

}  // namespace vorda
