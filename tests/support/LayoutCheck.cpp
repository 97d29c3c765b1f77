/*
 * Walks the visible widget tree of a shown window and collects one line of text per layout
 * problem. Starting from the window's own rectangle, each level first leaves out exempt controls,
 * then tests the rest against the room their parent gives, compares siblings in pairs, and
 * measures captions and values with the control's own font and style. It then descends into
 * frames, panels and the inner widget of scroll areas, but not into controls that Qt builds from
 * parts. Findings go into one shared list in the order of the walk, and an empty list means
 * nothing was found.
 */
#include "support/LayoutCheck.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace vorda::test {

namespace {

// QLineEdit keeps this many pixels between its frame and its text on each side.
constexpr int kLineEditMargin = 2;

// Serves one window and one run: problems_ is never cleared, so a second run() would append to the
// findings of the first. The window and the exemption table are held by reference and must outlive
// the checker.
class LayoutChecker {
public:
    LayoutChecker(QWidget& window, const std::vector<LayoutExemption>& exempt) : window_(window), exempt_(exempt) {}

    QStringList run() {
        checkChildren(window_, window_.rect());
        return problems_;
    }

private:
    QWidget& window_;
    const std::vector<LayoutExemption>& exempt_;
    QStringList problems_;

    // A trailing "*" matches by prefix on objectName alone, while an entry without it must equal
    // the whole objectName or the whole caption. So "lbl*" takes "lblTitle", but not an unnamed
    // label whose text begins with "lbl". Captions are compared as stored, with any "&" still in
    // them.
    bool exempt(const QWidget& w) const {
        for (const LayoutExemption& e : exempt_)
            if (e.control.endsWith(QLatin1Char('*')) ? w.objectName().startsWith(e.control.chopped(1))
                                                     : (w.objectName() == e.control || caption(w) == e.control))
                return true;
        return false;
    }

    // Widgets other than buttons, labels and group boxes give an empty string, which name() takes
    // as nothing to add.
    static QString caption(const QWidget& w) {
        if (auto* b = qobject_cast<const QAbstractButton*>(&w)) return b->text();
        if (auto* l = qobject_cast<const QLabel*>(&w)) return l->text();
        if (auto* g = qobject_cast<const QGroupBox*>(&w)) return g->title();
        return {};
    }

    // Climbs from the control to the window, which is itself left out, and prepends each step so
    // that the outermost parent comes first. A widget without an objectName shows its class and
    // caption instead, as in fraOptions/QPushButton "Close".
    QString name(const QWidget& w) const {
        QStringList path;
        for (const QWidget* p = &w; p && p != &window_; p = p->parentWidget()) {
            QString part = p->objectName();
            if (part.isEmpty()) {
                part = QString::fromLatin1(p->metaObject()->className());
                if (const QString text = caption(*p); !text.isEmpty()) part += QStringLiteral(" \"%1\"").arg(text);
            }
            path.prepend(part);
        }
        return path.join(QLatin1Char('/'));
    }

    void report(const QWidget& w, const QString& what) { problems_ << name(w) + QStringLiteral(": ") + what; }

    // Qt's compound controls build their parts as child widgets; only the control as a whole is the user's.
    static bool holdsControls(const QWidget& w) {
        // Must come before the list below, because QScrollArea derives from QAbstractScrollArea
        // and would be turned away there.
        if (qobject_cast<const QScrollArea*>(&w)) return true;
        // Whatever is not listed counts as a holder, a group box or plain panel for instance, and
        // checkChildren descends into it. A new compound control has to be added here, or its
        // internal parts will be checked as if they were the user's.
        return !(qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QComboBox*>(&w) ||
                 qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QTabBar*>(&w) ||
                 qobject_cast<const QCalendarWidget*>(&w) || qobject_cast<const QMenuBar*>(&w) ||
                 qobject_cast<const QToolBar*>(&w) || qobject_cast<const QStatusBar*>(&w) ||
                 qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QLineEdit*>(&w));
    }

    // isVisible() is true only when the ancestors are shown too, so a window that was never shown
    // yields no children and hence no problems. Child dialogs and popups are windows of their own,
    // with geometry in screen coordinates, and are left out.
    static QList<QWidget*> visibleChildren(const QWidget& parent) {
        QList<QWidget*> shown;
        for (QObject* o : parent.children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w->isVisible()) shown << w;
        return shown;
    }

    // The part of a frame its controls may use: inside its border and below its title.
    static QRect frameInside(const QGroupBox& frame) {
        // QGroupBox::initStyleOption is protected, so the option is filled here from the frame's
        // public properties. The style places the title by these values, and the flags for label
        // and check box must match what the frame really shows.
        QStyleOptionGroupBox option;
        option.initFrom(&frame);
        option.text = frame.title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = frame.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame;
        if (!frame.title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
        if (frame.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.features = frame.isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
        QRect inside = frame.rect();
        if (!frame.title().isEmpty() || frame.isCheckable()) {
            // Unites the title with the check box, since either may reach lower than the other;
            // the null QRect of a frame that is not checkable adds nothing to the union.
            const QRect title =
                frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame) |
                (frame.isCheckable() ? frame.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                     QStyle::SC_GroupBoxCheckBox, &frame)
                                     : QRect());
            // Only the top edge moves. A title whose last pixel row is 15 leaves the controls the
            // rows from 16 down; a frame with neither title nor check box keeps its full
            // rectangle.
            inside.setTop(title.bottom() + 1);
        }
        return inside;
    }

    // Two signs of a cut title are tested: it reaches the frame's last pixel column, or the style
    // gave it less width than the text needs. A title ending at x = 98 passes in a frame 100 px
    // wide (98 < 99) and is reported in one of 99 px (98 >= 98), hence the right edge + 2 in the
    // message.
    void checkGroupTitle(const QGroupBox& frame) {
        if (frame.title().isEmpty()) return;
        QStyleOptionGroupBox option;
        option.initFrom(&frame);
        option.text = frame.title();
        option.textAlignment = frame.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = frame.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &frame);
        const int needed = frame.fontMetrics().size(Qt::TextShowMnemonic, frame.title()).width();
        if (title.right() >= frame.width() - 1 || title.width() < needed)
            report(frame, QStringLiteral("title needs %1 px, the frame is %2 px wide").arg(title.right() + 2).arg(frame.width()));
    }

    // room is in parent's own coordinates, the same as each child's geometry(). The child may
    // touch its edges: in a room 200 px wide, a child at x = 150 may be 50 px wide but not 51.
    void checkChildren(QWidget& parent, const QRect& room) {
        const QList<QWidget*> shown = visibleChildren(parent);
        const bool scrolled = qobject_cast<QScrollArea*>(&parent) != nullptr;
        QList<QWidget*> placed;
        for (QWidget* child : shown) {
            // Skipping here, before the control enters placed, frees it from the tests of place,
            // overlap and text, and keeps the walk out of everything inside it.
            if (exempt(*child)) continue;
            placed << child;
            if (!scrolled && !room.contains(child->geometry()))
                report(*child, QStringLiteral("lies partly outside %1 (%2 not within %3)")
                                   .arg(&parent == &window_ ? QStringLiteral("its window") : name(parent),
                                        rectText(child->geometry()), rectText(room)));
        }
        // Starting j after i compares each pair once, so an overlap gives a single line, under the
        // sibling that comes first in the child list.
        for (qsizetype i = 0; i < placed.size(); ++i)
            for (qsizetype j = i + 1; j < placed.size(); ++j)
                if (covers(drawnParts(*placed[i]), drawnParts(*placed[j])))
                    report(*placed[i], QStringLiteral("overlaps %1").arg(name(*placed[j])));
        for (QWidget* child : placed) {
            checkText(*child);
            if (auto* area = qobject_cast<QScrollArea*>(child)) {
                // The inner widget is measured against its own full rectangle and not the
                // viewport, so content that must be scrolled to is no problem, while content past
                // the inner widget's edge is.
                if (QWidget* inner = area->widget(); inner && inner->isVisible()) checkChildren(*inner, inner->rect());
            } else if (holdsControls(*child)) {
                auto* frame = qobject_cast<QGroupBox*>(child);
                checkChildren(*child, frame ? frameInside(*frame) : child->rect());
            }
        }
    }

    // Neighbours whose edges meet on the same pixel line (twips rounded to pixels) cover nothing.
    static bool covers(const QList<QRect>& a, const QList<QRect>& b) {
        for (const QRect& x : a)
            for (const QRect& y : b) {
                const QRect shared = x & y;
                // Two controls 50 px wide at x = 0 and x = 49 share one column and pass; at x = 0
                // and x = 48 they share two and count as overlapping, if they also share at least
                // two rows.
                if (shared.width() > 1 && shared.height() > 1) return true;
            }
        return false;
    }

    // What of a control the user reads, in its parent's coordinates: all of a control; of a frame or
    // panel its title and the controls it holds, since a neighbour over its empty inside or border
    // hides nothing.
    QList<QRect> drawnParts(const QWidget& w) const {
        if (!holdsControls(w) || qobject_cast<const QScrollArea*>(&w)) return {w.geometry()};
        QList<QRect> parts;
        // The title strip takes the frame's whole width and the rows above the usable inside: when
        // that begins at row 16, the strip is 16 px high.
        if (auto* frame = qobject_cast<const QGroupBox*>(&w); frame && !frame->title().isEmpty())
            parts << QRect(w.pos(), QSize(w.width(), frameInside(*frame).top()));
        // The recursion returns rectangles in w's coordinates, so each is moved by w's position: a
        // button at 5,15 in a frame at 10,20 counts as lying at 15,35. Exempt children are left
        // out here as well, or they would make their frame overlap a neighbour.
        for (QWidget* child : visibleChildren(w))
            if (!exempt(*child))
                for (const QRect& r : drawnParts(*child)) parts << r.translated(w.pos());
        return parts;
    }

    static QString rectText(const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // A file path shows its end: the file name must be readable, the folders may scroll away.
    static QString readablePart(const QString& value) {
        const qsizetype slash = value.lastIndexOf(QLatin1Char('/'));
        return slash < 0 ? value : value.mid(slash + 1);
    }

    // Rebuilds the option QLineEdit fills for itself, asks the style for the contents rectangle,
    // then takes off the text margins and the fixed margin on both sides. Contents 96 px wide
    // without text margins leave 92 px for text.
    static int lineEditRoom(const QLineEdit& edit) {
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.rect = edit.rect();
        option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        QRect r = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        r = r.marginsRemoved(edit.textMargins());
        return r.width() - 2 * kLineEditMargin;
    }

    // A value that fits whole, or is empty, passes. One that is too wide passes only if it has a
    // slash, the part after the last slash fits, and endShown says the box is showing its end.
    // With 80 px of room, a path of 200 px whose file name takes 60 px is accepted when its end
    // shows.
    void checkValue(const QWidget& control, const QString& value, int room, const QFontMetrics& metrics,
                    bool endShown) {
        if (value.isEmpty()) return;
        const int whole = metrics.horizontalAdvance(value);
        if (whole <= room) return;
        const QString part = readablePart(value);
        // Equal sizes mean that readablePart found no slash, since a slash always shortens the
        // value by at least one character.
        if (part.size() == value.size())
            report(control, QStringLiteral("value \"%1\" needs %2 px, the box shows %3").arg(value).arg(whole).arg(room));
        else if (metrics.horizontalAdvance(part) > room)
            report(control, QStringLiteral("file name \"%1\" needs %2 px, the box shows %3")
                                .arg(part).arg(metrics.horizontalAdvance(part)).arg(room));
        else if (!endShown)
            report(control, QStringLiteral("shows the start of \"%1\", so its file name is out of sight").arg(value));
    }

    // Stops at the first item that is cut, so a list adds at most one problem however many long
    // lines it holds.
    void checkList(const QListWidget& list) {
        const int room = list.viewport()->width();
        // The item's width as the list draws it: its delegate knows the text shown, the margins and any
        // check box.
        QStyleOptionViewItem option;
        // The option is based on the viewport, where items are drawn, but font and icon size come
        // from the list. The delegate's sizeHint measures with these, and eliding is off.
        option.initFrom(list.viewport());
        option.font = list.font();
        option.fontMetrics = list.fontMetrics();
        option.decorationSize = list.iconSize();
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideNone;
        for (int i = 0; i < list.count(); ++i) {
            const QListWidgetItem* item = list.item(i);
            if (item->isHidden()) continue;
            const QModelIndex index = list.model()->index(i, 0);
            const QString text = item->text();
            const int needed = list.itemDelegateForIndex(index)->sizeHint(option, index).width();
            // A cut line is readable when the list scrolls sideways to it.
            if (needed > room && !list.horizontalScrollBar()->isVisible()) {
                report(list, QStringLiteral("item \"%1\" needs %2 px, the list shows %3 and does not scroll sideways")
                                 .arg(text).arg(needed).arg(room));
                return;
            }
        }
    }

    // The first matching type decides which measure applies. Types without a branch, and tool
    // buttons that are not text-only, are not measured.
    void checkText(QWidget& w) {
        if (auto* label = qobject_cast<QLabel*>(&w)) {
            if (label->text().isEmpty() || (label->pixmap().isNull() == false)) return;
            const QSize hint = label->sizeHint();
            // Wrapped text is judged by the height it needs at the label's present width, because
            // its size hint assumes a width of its own choosing. Unwrapped text must fit the hint
            // both ways.
            if (label->wordWrap()) {
                const int height = label->heightForWidth(label->width());
                if (height > label->height())
                    report(w, QStringLiteral("text needs %1 px of height, the label has %2").arg(height).arg(label->height()));
            } else if (hint.width() > label->width() || hint.height() > label->height()) {
                report(w, QStringLiteral("text needs %1x%2, the label is %3x%4")
                              .arg(hint.width()).arg(hint.height()).arg(label->width()).arg(label->height()));
            }
        } else if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) {
            const auto& button = static_cast<QAbstractButton&>(w);
            if (button.text().isEmpty()) return;
            const int needed = button.sizeHint().width();
            if (needed > button.width())
                report(w, QStringLiteral("text needs %1 px with its box, the control is %2").arg(needed).arg(button.width()));
        } else if (auto* push = qobject_cast<QPushButton*>(&w)) {
            checkButtonText(*push);
        } else if (auto* tool = qobject_cast<QToolButton*>(&w); tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly) {
            checkButtonText(*tool);
        } else if (auto* frame = qobject_cast<QGroupBox*>(&w)) {
            checkGroupTitle(*frame);
        } else if (auto* edit = qobject_cast<QLineEdit*>(&w)) {
            // A line edit keeps its cursor in sight, so a cursor behind the last character means
            // the end of a long value is showing.
            checkValue(*edit, edit->displayText(), lineEditRoom(*edit), edit->fontMetrics(),
                       edit->cursorPosition() == edit->text().size());
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(&w)) {
            // The inner edit is never reached by the walk, since holdsControls turns spin boxes
            // away, so its value is measured here and reported under the spin box's name.
            if (auto* inner = spin->findChild<QLineEdit*>())
                checkValue(*spin, inner->displayText(), lineEditRoom(*inner), inner->fontMetrics(), true);
        } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
            if (QLineEdit* inner = combo->lineEdit()) {
                checkValue(*combo, inner->displayText(), lineEditRoom(*inner), inner->fontMetrics(),
                           inner->cursorPosition() == inner->text().size());
            } else {
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.editable = false;
                option.frame = combo->hasFrame();
                option.currentText = combo->currentText();
                const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
                // A combo that cannot be edited has no cursor to scroll its text. With endShown
                // false, a value wider than the field is reported even when its file name alone
                // would fit.
                checkValue(*combo, combo->currentText(), field.width() - 2, combo->fontMetrics(), false);
            }
        } else if (auto* list = qobject_cast<QListWidget*>(&w)) {
            checkList(*list);
        }
    }

    // Adds the frame and 2 px on either side to the text, and 4 px beside an icon: text of 60 px
    // with a 1 px frame needs 66, and 86 with a 16 px icon. TextShowMnemonic leaves the "&" of a
    // shortcut out of the width. Width and height are judged apart, so one button can give two
    // lines.
    void checkButtonText(QAbstractButton& button) {
        if (button.text().isEmpty()) return;
        const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
        int needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width() + 2 * (frame + 2);
        if (!button.icon().isNull()) needed += button.iconSize().width() + 4;
        if (needed > button.width()) report(button, QStringLiteral("text needs %1 px, the button is %2").arg(needed).arg(button.width()));
        const int height = button.fontMetrics().height() + 2 * frame;
        if (height > button.height())
            report(button, QStringLiteral("text needs %1 px of height, the button is %2").arg(height).arg(button.height()));
    }
};

}  // namespace

QStringList layoutProblems(QWidget& window, const std::vector<LayoutExemption>& exempt) {
    return LayoutChecker(window, exempt).run();
}

}  // namespace vorda::test
