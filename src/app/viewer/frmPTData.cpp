/*
 * Grows a window's two parallel columns of labels on demand and shows or hides them by pair index.
 * The constructor makes pair 0, and SetLabels later measures each new pair from the last one, so
 * pair 0 must exist first. Both vectors grow together, which lets highestPair read the length of
 * one for both.
 */
#include "app/viewer/frmPTData.h"

#include "platform/Twips.h"

#include <QLabel>
#include <algorithm>

namespace vorda {

namespace {
constexpr int kFirstTop = 120;
constexpr int kPairSpacing = 300;
constexpr int kNameLeft = 120;
constexpr int kValueLeft = 360;
}  // namespace

frmPTData::frmPTData(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPTData"));
    resize(twipsToPixels(3630), twipsToPixels(3990));
    lblCH_.push_back(makeLabel("lblCH", 0, kNameLeft, kFirstTop));
    lblCV_.push_back(makeLabel("lblCV", 0, kValueLeft, kFirstTop));
}

QLabel* frmPTData::makeLabel(const char* name, int index, int left, int top) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    label->move(twipsToPixels(left), twipsToPixels(top));
    label->adjustSize();
    return label;
}

QLabel* frmPTData::lblCH(int i) const {
    return i >= 0 && i < static_cast<int>(lblCH_.size()) ? lblCH_[static_cast<std::size_t>(i)] : nullptr;
}

QLabel* frmPTData::lblCV(int i) const {
    return i >= 0 && i < static_cast<int>(lblCV_.size()) ? lblCV_[static_cast<std::size_t>(i)] : nullptr;
}

void frmPTData::SetLabels(int count) {
    // Starts at 1, so pair 0 is neither shown nor hidden here. A new index is one past the
    // highest, which keeps index and vector position equal.
    for (int i = 1; i <= count; ++i) {
        if (i > highestPair()) {
            const int top = pixelsToTwips(lblCH_.back()->y()) + kPairSpacing;
            lblCH_.push_back(makeLabel("lblCH", i, kNameLeft, top));
            lblCV_.push_back(makeLabel("lblCV", i, kValueLeft, top));
        }
        lblCH(i)->show();
        lblCV(i)->show();
    }
    // A negative count is treated as 0 and hides every pair from 1 up.
    for (int i = std::max(count, 0) + 1; i <= highestPair(); ++i) {
        lblCH(i)->hide();
        lblCV(i)->hide();
    }
}

}  // namespace vorda
