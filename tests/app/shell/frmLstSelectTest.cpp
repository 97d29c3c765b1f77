/*
 * Tests the dialog that collects the distinct values of a point file column and stores the user's
 * choice as a row's filter. A test owner supplies column names, files and filter lists; NewShow
 * fills the dialog's list for one row, and OK writes the result back to the owner as a list plus a
 * tag. The dialog keeps a list for each owner and row, so reopening, reloading, cancelling and
 * removing rows all work on remembered state. Several tests act during the yields to the event
 * loop, when rows or owners can vanish in the middle of a collection.
 */
#include <QCoreApplication>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <utility>

#include "app/shell/FilterOwner.h"
#include "app/shell/frmLstSelect.h"
#include "core/shell/ValueSelection.h"
#include "support/ScriptedPlatform.h"
#include "support/WindowTest.h"

namespace vorda {
namespace {

using test::ScriptedPlatform;

// A window with filter rows, as the evaluation window and the data layer toolboxes have them.
class TestOwner : public FilterOwner {
public:
    // The progress bar is a child of window, so window has to stay declared ahead of it.
    // Destroying the owner then deletes the bar and the filter lists along with the window.
    TestOwner() : progress(new QProgressBar(&window)) { progress->setRange(0, 100); }
    QWidget& filterWindow() const override { return const_cast<QWidget&>(window); }
    // A row without an entry gives an empty name; calling at() without the check would throw.
    QString FC(int row) const override { return columns.count(row) ? columns.at(row) : QString(); }
    QStringList lstFiles() const override { return files; }
    // Null means that no filter has been stored for the row yet, which is different from a stored
    // list that is empty.
    QListWidget* lstFilter(int row) const override {
        const auto it = filters.find(row);
        return it == filters.end() ? nullptr : it->second;
    }
    // The new list belongs to window and stays hidden, as it only holds data for the owner.
    QListWidget& loadLstFilter(int row) override {
        auto* list = new QListWidget(&window);
        list->hide();
        filters[row] = list;
        return *list;
    }
    QProgressBar* progC() const override { return progress; }

    // A missing list and an empty one both come back empty, so tests that must tell them apart
    // look at lstFilter or the tag.
    QStringList stored(int row) const {
        QStringList texts;
        if (const QListWidget* list = lstFilter(row))
            for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        return texts;
    }
    QString tag(int row) const { return lstFilter(row) ? filterTag(*lstFilter(row)) : QString(); }

    QWidget window;
    QProgressBar* progress;
    std::map<int, QString> columns;
    QStringList files;
    std::map<int, QListWidget*> filters;
};

// A null list counts as empty, so a missing list fails a comparison instead of crashing the test.
QStringList texts(const QListWidget* list) {
    QStringList t;
    if (list)
        for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
    return t;
}

QStringList selected(const QListWidget* list) {
    QStringList t;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected()) t << list->item(i)->text();
    return t;
}

// Replaces the selection rather than adding to it. Values that are not in the list are ignored
// without a failure.
void select(QListWidget* list, const QStringList& values) {
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(values.contains(list->item(i)->text()));
}

class LstSelectTest : public ::testing::Test {
protected:
    // Opening for writing truncates the file, so a loop can use the same name again with fresh
    // content.
    QString file(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    // Ten values v0 to v9 over two files, the second repeating some and lacking nothing.
    void tenValues(TestOwner& owner) {
        // The column stands second in a.csv and first in b.csv, so it has to be found by its
        // header in each file. The first file gives v0 to v4, the second adds v5 to v9 and repeats
        // v0: eleven rows, ten values.
        owner.columns[1] = QStringLiteral("Kind");
        owner.files = {file(QStringLiteral("a.csv"), "X,Kind\r\n1,v0\r\n2,v1\r\n3,v2\r\n4,v3\r\n5,v4\r\n"),
                       file(QStringLiteral("b.csv"), "Kind,X\r\nv5,1\r\nv0,2\r\nv6,3\r\nv7,4\r\nv8,5\r\nv9,6\r\n")};
    }

    QTemporaryDir dir;
    ScriptedPlatform ui;
    // The shared dialog outlives an owner declared in a test body, so it must cope with owners
    // that are destroyed before it. The scripted platform is declared earlier and therefore
    // outlives the dialog.
    frmLstSelect dialog;
};

TEST_F(LstSelectTest, FileWithoutTheColumnIsNamedAndTheOthersStillContribute) {
    TestOwner owner;
    owner.columns[1] = QStringLiteral("Species");
    const QString a = file(QStringLiteral("a.csv"), "X,Y,Species\r\n1,2,fox\r\n3,4,owl\r\n5,6,fox\r\n");
    const QString b = file(QStringLiteral("b.csv"), "X,Y,Kind\r\n1,2,cat\r\n");
    const QString c = file(QStringLiteral("c.csv"), "Species\r\nFox\r\n\r\n");
    owner.files = {a, b, c, dir.filePath(QStringLiteral("gone.csv"))};
    ui.expectMessage(QStringLiteral("The column header Species was not found in ") + b, Answer::OK, QStringLiteral("VORDA"));
    dialog.NewShow(owner, 1, false, owner.progress, OneOfRowType);
    // Four values come out of three readable files: "fox" occurs twice but is listed once, "Fox"
    // is kept apart because case counts, and the blank line in c.csv gives an empty value. The
    // file that does not exist adds nothing and has no message scripted for it.
    EXPECT_EQ(texts(dialog.lstSelect(1)), (QStringList{QStringLiteral("fox"), QStringLiteral("owl"),
                                                       QStringLiteral("Fox"), QString()}));
    EXPECT_TRUE(dialog.lstSelect(1)->isVisibleTo(&dialog));
    // The bar still reaches its end although two of the four files contributed nothing.
    EXPECT_EQ(owner.progress->value(), 100);
    EXPECT_TRUE(selected(dialog.lstSelect(1)).isEmpty());
}

TEST_F(LstSelectTest, OKStoresTheShorterSideWithTheTagRule) {
    // One choice in the dialog and what OK must leave in the owner. The tag tells how the stored
    // list is to be read: "True" lets the listed values pass, "False" lets all others pass.
    struct Case {
        QStringList chosen;
        int rowType;
        QStringList stored;
        QString tag;
    };
    const QStringList four{QStringLiteral("v1"), QStringLiteral("v3"), QStringLiteral("v5"), QStringLiteral("v7")};
    const QStringList six{QStringLiteral("v0"), QStringLiteral("v1"), QStringLiteral("v2"),
                          QStringLiteral("v3"), QStringLiteral("v4"), QStringLiteral("v5")};
    const QStringList restOfSix{QStringLiteral("v6"), QStringLiteral("v7"), QStringLiteral("v8"), QStringLiteral("v9")};
    // Exactly half of the ten values: on a tie the selected side is stored. With six selected, the
    // four others are shorter and are stored instead, which flips the tag. "None of" flips it once
    // more, so six selected under that type end with "True" again.
    const QStringList five = six.mid(1);
    const Case cases[] = {
        {four, OneOfRowType, QStringList{QStringLiteral("v5"), QStringLiteral("v1"), QStringLiteral("v3"), QStringLiteral("v7")}, QStringLiteral("True")},
        {four, NoneOfRowType, QStringList{QStringLiteral("v5"), QStringLiteral("v1"), QStringLiteral("v3"), QStringLiteral("v7")}, QStringLiteral("False")},
        {six, OneOfRowType, restOfSix, QStringLiteral("False")},
        {six, NoneOfRowType, restOfSix, QStringLiteral("True")},
        {five, OneOfRowType, QStringList{QStringLiteral("v5"), QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3"), QStringLiteral("v4")}, QStringLiteral("True")},
        {{}, OneOfRowType, {}, QStringLiteral("True")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.join(u',').toStdString() + " type " + std::to_string(c.rowType));
        TestOwner owner;
        owner.columns[1] = QStringLiteral("Kind");
        // Values in the order v5, v0, v1 ... so list order and file order are checked too.
        owner.files = {file(QStringLiteral("k.csv"), "Kind\r\nv5\r\nv0\r\nv1\r\nv2\r\nv3\r\nv4\r\nv6\r\nv7\r\nv8\r\nv9\r\n")};
        frmLstSelect own;
        // The progress bar may be null; the values are collected all the same.
        own.NewShow(owner, 1, false, nullptr, c.rowType);
        select(own.lstSelect(1), c.chosen);
        own.show();
        test::click(own, QStringLiteral("cmdOK"));
        EXPECT_FALSE(own.isVisible());
        // The stored values follow the order of the list, not the order of choosing: v5 comes
        // first because the file starts with it.
        EXPECT_EQ(owner.stored(1), c.stored);
        EXPECT_EQ(owner.tag(1), c.tag);
    }
}

TEST_F(LstSelectTest, AllSelectedStoresAnEmptyListThatLetsEverythingPass) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    dialog.show();
    test::click(dialog, QStringLiteral("cmdSelectAll"));
    EXPECT_EQ(selected(dialog.lstSelect(1)).size(), 10);
    test::click(dialog, QStringLiteral("cmdOK"));
    // With all ten selected the unselected side is the shorter one, with no entries. The tag
    // "False" then excludes nothing. An empty list tagged "True", as left by an empty selection,
    // would let nothing pass.
    EXPECT_TRUE(owner.stored(1).isEmpty());
    EXPECT_EQ(owner.tag(1), QStringLiteral("False"));
}

TEST_F(LstSelectTest, ConfirmedRowReopensAsLeftAndCancelRestoresIt) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    select(dialog.lstSelect(1), {QStringLiteral("v2"), QStringLiteral("v8")});
    dialog.show();
    test::click(dialog, QStringLiteral("cmdOK"));

    // No point file is read again: they may even be gone.
    for (const QString& f : owner.files) QFile::remove(f);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    EXPECT_EQ(texts(dialog.lstSelect(1)).size(), 10);
    EXPECT_EQ(selected(dialog.lstSelect(1)), (QStringList{QStringLiteral("v2"), QStringLiteral("v8")}));
    // lstTemp holds the copy of the values taken on opening. Cancel restores from it, and it is
    // empty again afterwards.
    EXPECT_EQ(texts(dialog.lstTemp), texts(dialog.lstSelect(1)));
    dialog.show();
    test::click(dialog, QStringLiteral("cmdInvert"));
    // Two of ten were selected, so inverting leaves eight.
    EXPECT_EQ(selected(dialog.lstSelect(1)).size(), 8);
    test::click(dialog, QStringLiteral("cmdClearAll"));
    EXPECT_TRUE(selected(dialog.lstSelect(1)).isEmpty());
    test::click(dialog, QStringLiteral("cmdCancel"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(selected(dialog.lstSelect(1)), (QStringList{QStringLiteral("v2"), QStringLiteral("v8")}));
    EXPECT_EQ(dialog.lstTemp->count(), 0);
    // Invert and Clear All change only the dialog; the owner's stored filter is written by OK and
    // so is still the earlier choice.
    EXPECT_EQ(owner.stored(1), (QStringList{QStringLiteral("v2"), QStringLiteral("v8")}));
}

TEST_F(LstSelectTest, CancelAfterAFullCollectionLeavesTheListEmptyAndTheNextDefineCollectsAgain) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    dialog.show();
    test::click(dialog, QStringLiteral("cmdCancel"));
    // The row was never confirmed, so there is no earlier list to return to. An empty list makes
    // the next NewShow read the files again, and no filter may have been created in the owner.
    EXPECT_EQ(dialog.lstSelect(1)->count(), 0);
    EXPECT_EQ(owner.lstFilter(1), nullptr);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    EXPECT_EQ(dialog.lstSelect(1)->count(), 10);
}

TEST_F(LstSelectTest, ReloadSelectsWhatTheStoredChoiceCovers) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    select(dialog.lstSelect(1), {QStringLiteral("v0"), QStringLiteral("v1")});
    dialog.show();
    test::click(dialog, QStringLiteral("cmdOK"));
    ASSERT_EQ(owner.stored(1), (QStringList{QStringLiteral("v0"), QStringLiteral("v1")}));

    // A new value appears in the files: it comes out unselected, since the selected side was stored.
    owner.files << file(QStringLiteral("c.csv"), "Kind\r\nnew\r\n");
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    dialog.show();
    // Reload works from the choice stored in the owner, not from what is highlighted at the
    // moment, so v5 is lost and v0 and v1 come back.
    select(dialog.lstSelect(1), {QStringLiteral("v5")});  // changed, then reloaded
    test::click(dialog, QStringLiteral("cmdReload"));
    EXPECT_EQ(dialog.lstSelect(1)->count(), 11);
    EXPECT_EQ(selected(dialog.lstSelect(1)), (QStringList{QStringLiteral("v0"), QStringLiteral("v1")}));
    EXPECT_EQ(dialog.prog->value(), 100);  // the dialog's own bar while it is visible
    // Cancel goes back to the copy taken on opening.
    test::click(dialog, QStringLiteral("cmdCancel"));
    // The copy was taken before the reload found "new", so ten values remain of the eleven.
    EXPECT_EQ(dialog.lstSelect(1)->count(), 10);

    // The row changed to "None of": Reload selects the complement.
    dialog.NewShow(owner, 1, false, nullptr, NoneOfRowType);
    dialog.show();
    test::click(dialog, QStringLiteral("cmdReload"));
    // The stored list is still v0 and v1 with the tag "True", meaning that these two pass. Under
    // "None of" the highlighted values are the ones kept out, so the other nine of eleven are
    // selected, "new" among them.
    EXPECT_EQ(selected(dialog.lstSelect(1)).size(), 9);
    EXPECT_FALSE(selected(dialog.lstSelect(1)).contains(QStringLiteral("v0")));
    EXPECT_TRUE(selected(dialog.lstSelect(1)).contains(QStringLiteral("new")));
    EXPECT_EQ(dialog.Ttype(), NoneOfRowType);
}

TEST_F(LstSelectTest, StoredUnselectedSideSelectsNewValues) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    // Seven of ten are chosen, so OK stores the three left over, v7 to v9, with the tag "False".
    select(dialog.lstSelect(1), {QStringLiteral("v0"), QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3"),
                                 QStringLiteral("v4"), QStringLiteral("v5"), QStringLiteral("v6")});
    dialog.show();
    test::click(dialog, QStringLiteral("cmdOK"));
    ASSERT_EQ(owner.tag(1), QStringLiteral("False"));
    owner.files << file(QStringLiteral("c.csv"), "Kind\r\nnew\r\n");
    // Passing true collects the values again and selects them from the stored choice. "new" is not
    // among the three stored values, so it counts as selected: seven and one make eight.
    dialog.NewShow(owner, 1, true, owner.progress);
    EXPECT_TRUE(selected(dialog.lstSelect(1)).contains(QStringLiteral("new")));
    EXPECT_EQ(selected(dialog.lstSelect(1)).size(), 8);
}

TEST_F(LstSelectTest, OwnersSharingAnInstanceKeepTheirOwnLists) {
    TestOwner analysis;
    TestOwner interpolation;
    analysis.columns[1] = QStringLiteral("Kind");
    interpolation.columns[1] = QStringLiteral("Kind");
    analysis.files = {file(QStringLiteral("a.csv"), "Kind\r\nfox\r\nowl\r\n")};
    interpolation.files = {file(QStringLiteral("i.csv"), "Kind\r\ncat\r\n")};

    // Both owners use row 1 of the same dialog, so a list found by row number alone would mix up
    // their values.
    dialog.NewShow(analysis, 1, false, nullptr, OneOfRowType);
    select(dialog.lstSelect(1), {QStringLiteral("owl")});
    dialog.show();
    test::click(dialog, QStringLiteral("cmdOK"));

    dialog.NewShow(interpolation, 1, false, nullptr, OneOfRowType);
    EXPECT_EQ(texts(dialog.lstSelect(1)), QStringList{QStringLiteral("cat")});
    dialog.show();
    test::click(dialog, QStringLiteral("cmdOK"));
    // Nothing was selected, so the selected side is stored as an empty list tagged "True".
    EXPECT_EQ(interpolation.stored(1), QStringList{});
    EXPECT_EQ(interpolation.tag(1), QStringLiteral("True"));

    dialog.NewShow(analysis, 1, false, nullptr, OneOfRowType);
    EXPECT_EQ(texts(dialog.lstSelect(1)), (QStringList{QStringLiteral("fox"), QStringLiteral("owl")}));
    EXPECT_EQ(selected(dialog.lstSelect(1)), QStringList{QStringLiteral("owl")});
    // Naming the owner reaches a list that is not the current one. It still exists but must be
    // hidden while the other owner's list is shown.
    EXPECT_FALSE(dialog.lstSelect(interpolation, 1)->isVisibleTo(&dialog));
    EXPECT_EQ(analysis.stored(1), QStringList{QStringLiteral("owl")});
}

TEST_F(LstSelectTest, RemovedRowsMoveTheFollowingListsDownAndClosedOwnersLoseTheirs) {
    auto owner = std::make_unique<TestOwner>();
    owner->files = {file(QStringLiteral("a.csv"), "A,B,C\r\na1,b1,c1\r\n")};
    for (int row = 1; row <= 3; ++row) {
        // Rows 1 to 3 get the columns A, B and C, and each column holds a single value, so a moved
        // list can be recognised by its text.
        owner->columns[row] = QString(QChar(u'A' + row - 1));
        dialog.NewShow(*owner, row, false, nullptr, OneOfRowType);
    }
    dialog.removeRow(*owner, 2);
    EXPECT_EQ(texts(dialog.lstSelect(*owner, 1)), QStringList{QStringLiteral("a1")});
    // Row 3's list has moved down to row 2, and the old last row is left without one.
    EXPECT_EQ(texts(dialog.lstSelect(*owner, 2)), QStringList{QStringLiteral("c1")});
    EXPECT_EQ(dialog.lstSelect(*owner, 3), nullptr);

    // The owner is destroyed while the dialog still has lists for it. The next owner uses the same
    // row and column name, yet must get its own value.
    owner.reset();
    TestOwner next;
    next.columns[1] = QStringLiteral("A");
    next.files = {file(QStringLiteral("b.csv"), "A\r\nz\r\n")};
    dialog.NewShow(next, 1, false, nullptr, OneOfRowType);
    EXPECT_EQ(texts(dialog.lstSelect(1)), QStringList{QStringLiteral("z")});
}

TEST_F(LstSelectTest, RowRemovedWhileItsValuesAreCollectedIsLeftRemoved) {
    TestOwner owner;
    tenValues(owner);
    bool removed = false;
    ui.onProcessEvents([&] {
        // The callback can run at every yield; the exchange makes sure the row is removed only the
        // first time.
        if (!std::exchange(removed, true)) dialog.removeRow(owner, 1);  // the user removes the row meanwhile
    });
    dialog.NewShow(owner, 1, false, owner.progress, OneOfRowType);
    EXPECT_TRUE(removed);
    // The collection goes on after the removal, and finishing it must not bring the row's list
    // back.
    EXPECT_EQ(dialog.lstSelect(owner, 1), nullptr);
}

TEST_F(LstSelectTest, OwnerClosedWhileALongFileIsReadStopsTheCollection) {
    auto owner = std::make_unique<TestOwner>();
    owner->columns[1] = QStringLiteral("Kind");
    QByteArray text = "Kind\r\n";
    // With 200 rows the reading should yield before the file is finished, so the owner disappears
    // in the middle of it.
    for (int i = 0; i < 200; ++i) text += "v" + QByteArray::number(i) + "\r\n";
    owner->files = {file(QStringLiteral("long.csv"), text)};
    ui.onProcessEvents([&] { owner.reset(); });  // closed with its progress bar at the first yield
    // The reference and the progress pointer passed here both dangle once the callback has run, so
    // NewShow must notice this after a yield and touch neither. Later calls of reset() on the
    // empty pointer do nothing.
    dialog.NewShow(*owner, 1, false, owner->progress, OneOfRowType);
    EXPECT_EQ(owner, nullptr);
}

TEST_F(LstSelectTest, RowRemovedWhileItsStoredChoiceIsReselectedIsLeftRemoved) {
    TestOwner owner;
    owner.columns[1] = QStringLiteral("Kind");
    QByteArray text = "Kind\r\n";
    for (int i = 0; i < 50; ++i) text += "v" + QByteArray::number(i) + "\r\n";
    owner.files = {file(QStringLiteral("many.csv"), text)};
    // The stored choice is set up by hand, without a first round through the dialog, so that
    // NewShow with true has something to select again.
    QListWidget& stored = owner.loadLstFilter(1);
    stored.addItem(QStringLiteral("v1"));
    setFilterTag(stored, QStringLiteral("True"));
    int yields = 0;
    ui.onProcessEvents([&] {
        if (++yields == 3) dialog.removeRow(owner, 1);  // past the reading, while the selection is set
    });
    dialog.NewShow(owner, 1, true, owner.progress, OneOfRowType);
    // Without this check the test could pass although the row was never removed.
    EXPECT_GE(yields, 3);
    EXPECT_EQ(dialog.lstSelect(owner, 1), nullptr);
}

TEST_F(LstSelectTest, SortOrdersNumbersAndDatesWithTheirSelection) {
    TestOwner owner;
    owner.columns[1] = QStringLiteral("V");
    owner.files = {file(QStringLiteral("n.csv"), "V\r\n10\r\n9\r\n100\r\n")};
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    select(dialog.lstSelect(1), {QStringLiteral("100")});
    dialog.show();
    EXPECT_TRUE(dialog.Option2->isChecked());  // descending at first
    dialog.optAsc->setChecked(true);
    test::click(dialog, QStringLiteral("cmdSort"));
    // As numbers 9 comes before 10 and 100, while as text the order would be 10, 100, 9. The
    // selection belongs to the value "100" and has to move with it.
    EXPECT_EQ(texts(dialog.lstSelect(1)), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}));
    EXPECT_EQ(selected(dialog.lstSelect(1)), QStringList{QStringLiteral("100")});

    owner.columns[2] = QStringLiteral("D");
    owner.files = {file(QStringLiteral("d.csv"), "D\r\n3/1/2004\r\n12/25/2003\r\n1/15/2004\r\n")};
    dialog.NewShow(owner, 2, false, nullptr, OneOfRowType);
    dialog.Option2->setChecked(true);
    test::click(dialog, QStringLiteral("cmdSort"));
    // Newest first by date. Sorted downwards as text, 12/25/2003 would come ahead of 1/15/2004.
    EXPECT_EQ(texts(dialog.lstSelect(2)),
              (QStringList{QStringLiteral("3/1/2004"), QStringLiteral("1/15/2004"), QStringLiteral("12/25/2003")}));
    EXPECT_FALSE(dialog.lstSelect(1)->isVisibleTo(&dialog));

    // An empty list sorts to nothing.
    owner.columns[3] = QStringLiteral("none");
    // The file has the header but no rows, so the column is found and yields no values.
    owner.files = {file(QStringLiteral("e.csv"), "none\r\n")};
    dialog.NewShow(owner, 3, false, nullptr, OneOfRowType);
    test::click(dialog, QStringLiteral("cmdSort"));
    EXPECT_EQ(dialog.lstSelect(3)->count(), 0);
}

TEST_F(LstSelectTest, WindowKeepsItsMinimumSizeAndLaysOutTheList) {
    TestOwner owner;
    tenValues(owner);
    dialog.NewShow(owner, 1, false, nullptr, OneOfRowType);
    dialog.show();
    dialog.resize(100, 100);
    QCoreApplication::processEvents();
    // A request for 100 by 100 is held at the minimum size.
    EXPECT_EQ(dialog.size(), QSize(243, 325));
    dialog.resize(400, 500);
    QCoreApplication::processEvents();
    // At 400 by 500 the list is 277 by 456 and frB starts at x 294. The list takes up the added
    // space, while frB keeps its distance of 106 from the right edge.
    EXPECT_EQ(dialog.lstSelect(1)->width(), 400 - 123);
    EXPECT_EQ(dialog.lstSelect(1)->height(), 500 - 44);
    EXPECT_EQ(dialog.frB->x(), 400 - 106);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Highlight Required Characteristics"));
}

}  // namespace
}  // namespace vorda
