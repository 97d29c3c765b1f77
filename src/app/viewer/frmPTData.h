#pragma once
// frmPTData: the pop-up that lists one point-data record as name and value pairs, one pair per line.
// Its data layer toolbox fills it: SetLabels(count) makes exactly pairs 1 ... count visible, then the
// toolbox writes the captions, places the value labels and sizes the window. Pair 0 is the heading
// line ("Data File: " and the file's name).
#include <QWidget>
#include <vector>

class QLabel;

namespace vorda {

class frmPTData : public QWidget {
    Q_OBJECT
public:
    explicit frmPTData(QWidget* owner = nullptr);

    // Shows pairs 1 ... count (creating the missing ones, each 300 twips below the one before) and hides
    // the pairs above count. Pairs are never destroyed, so a pair hidden once reappears in its place.
    void SetLabels(int count);

    // Name and value label of pair i; nullptr when that pair has not been created.
    QLabel* lblCH(int i) const;
    QLabel* lblCV(int i) const;
    // The highest pair index created so far.
    int highestPair() const { return static_cast<int>(lblCH_.size()) - 1; }

private:
    QLabel* makeLabel(const char* name, int index, int left, int top);

    std::vector<QLabel*> lblCH_;
    std::vector<QLabel*> lblCV_;
};

}  // namespace vorda
