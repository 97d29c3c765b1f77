/*
 * A row of text panels addressed by positions that start at 1. Each panel is a label in the layout
 * plus an entry in panels_, and insert and remove change both together so that position n means
 * the same panel in each. The accessors go through at(), which turns a position outside the row
 * into null, so reading one gives a default and writing one does nothing.
 */
#include "app/viewer/StatusPanels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace vorda {

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(1, 1, 1, 1);
    layout_->setSpacing(2);
}

void StatusPanels::insert(int position, const QString& key, const QString& text, const QString& toolTip,
                          bool autoSize) {
    // A position outside the row appends: with 3 panels, 0 and 9 both become 4.
    if (position < 1 || position > count() + 1) position = count() + 1;
    Panel panel;
    panel.label = new QLabel(text, this);
    panel.label->setToolTip(toolTip);
    panel.label->setMargin(2);
    panel.key = key;
    panel.autoSize = autoSize;
    applyStyle(panel);
    // Stretch 0 keeps an auto-size panel at its text's width, while panels with stretch 1 share
    // the remaining space.
    layout_->insertWidget(position - 1, panel.label, autoSize ? 0 : 1);
    panels_.insert(panels_.begin() + (position - 1), panel);
}

void StatusPanels::remove(int position) {
    if (!at(position)) return;
    auto it = panels_.begin() + (position - 1);
    // Deleting the label also takes it out of the layout, so only the entry is left to erase.
    delete it->label;
    panels_.erase(it);
}

const StatusPanels::Panel* StatusPanels::at(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return &panels_[static_cast<std::size_t>(position - 1)];
}

StatusPanels::Panel* StatusPanels::at(int position) {
    // Casting const away is sound here because this overload runs only on a non-const object.
    return const_cast<Panel*>(static_cast<const StatusPanels*>(this)->at(position));
}

QString StatusPanels::text(int position) const { return at(position) ? at(position)->label->text() : QString(); }

void StatusPanels::setText(int position, const QString& text) {
    if (Panel* p = at(position)) p->label->setText(text);
}

QString StatusPanels::key(int position) const { return at(position) ? at(position)->key : QString(); }

QString StatusPanels::toolTip(int position) const {
    return at(position) ? at(position)->label->toolTip() : QString();
}

StatusPanels::Bevel StatusPanels::bevel(int position) const {
    return at(position) ? at(position)->bevel : Bevel::Inset;
}

void StatusPanels::setBevel(int position, Bevel bevel) {
    if (Panel* p = at(position)) {
        p->bevel = bevel;
        applyStyle(*p);
    }
}

bool StatusPanels::autoSize(int position) const { return at(position) && at(position)->autoSize; }

// The row keeps ownership: remove deletes the label, so a pointer obtained here must not be kept
// beyond that.
QLabel* StatusPanels::label(int position) const { return at(position) ? at(position)->label : nullptr; }

void StatusPanels::applyStyle(Panel& panel) {
    panel.label->setFrameShape(QFrame::Panel);
    panel.label->setFrameShadow(panel.bevel == Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
}

}  // namespace vorda
