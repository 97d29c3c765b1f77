/*
 * Keeps a model's factor rows and constraint paths in plain vectors that a test can read or set
 * directly while a dialog drives the same object through ReadAllTarget. Checking and adding are
 * separate steps: the checks append nothing and the add methods check nothing, so a caller has to
 * check a path first. Both checks end in checkHeader, which shares one reference header and
 * overwrites it as long as both lists are empty. The reference is therefore set by a check, not by
 * an add.
 */
#pragma once
// A stand-in model window for the read-all dialog: factor rows and a constraint list checked as a
// model checks its layers (no duplicates, constraints hold only 0, 1 and no-data, every layer's five
// header values equal the reference that the first layer of an empty model sets), with its questions
// and messages raised through the platform.
#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/builder/ReadAll.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"
#include "platform/Platform.h"

namespace vorda::test {

class TestReadAllWindow final : public QWidget, public ReadAllTarget {
public:
    TestReadAllWindow() { setObjectName(QStringLiteral("frmTestModel")); }

    bool modelChanged() const override { return changed; }
    void clearToNoRows() override {
        rows.clear();
        constraints.clear();
        reference = {};
        changed = false;
    }
    int factorRowCount() const override { return static_cast<int>(rows.size()); }

    // Folder and name are joined without a separator, so a row's folder must end in its own slash:
    // "/d/" and "a.asc" match "/d/a.asc", "/d" does not. Rows without a file name are skipped.
    ReadAllCheck checkFactor(const std::string& path) override {
        for (const auto& [folder, name] : rows)
            if (!name.empty() && folder + name == path) return ReadAllCheck::AlreadyLoaded;
        return checkHeader(path);
    }
    // The content test runs before the duplicate test, so a listed file that can no longer be read
    // gives Failed, not AlreadyLoaded.
    ReadAllCheck checkConstraint(const std::string& path) override {
        try {
            if (!IsConstraintFile(path)) return ReadAllCheck::Failed;
        } catch (const FileReadError&) {
            return ReadAllCheck::Failed;
        }
        for (const std::string& c : constraints)
            if (c == path) return ReadAllCheck::AlreadyLoaded;
        return checkHeader(path);
    }
    void addFactorRow(const std::string& folder, const std::string& name) override {
        rows.emplace_back(folder, name);
        changed = true;
    }
    void addConstraint(const std::string& path) override {
        constraints.push_back(path);
        changed = true;
    }
    ReadAllAnswer ask(std::string_view question, std::string_view title) override {
        switch (platform().messageBox(qs(question), MessageButtons::YesNoCancel, MessageIcon::None, qs(title))) {
        case Answer::Yes: return ReadAllAnswer::Yes;
        case Answer::No: return ReadAllAnswer::No;
        default: return ReadAllAnswer::Cancel;
        }
    }
    void showMessage(std::string_view text) override { platform().messageBox(qs(text)); }

    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& row : rows) names.push_back(row.second);
        return names;
    }

    std::vector<std::pair<std::string, std::string>> rows;  // (folder, file name)
    std::vector<std::string> constraints;
    std::array<double, 5> reference{};
    bool changed = false;

private:
    static QString qs(std::string_view text) {
        // A string_view need not end in a null character, so the length is passed along.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    ReadAllCheck checkHeader(const std::string& path) {
        std::array<double, 5> header{};
        try {
            AsciiGridReader grid(path);
            const GridHeader& h = grid.header();
            header = {double(h.ncols), double(h.nrows), h.xllcorner, h.yllcorner, h.cellsize};
        } catch (const FileReadError&) {
            return ReadAllCheck::Failed;
        }
        if (rows.empty() && constraints.empty()) {
            reference = header;
            return ReadAllCheck::Passed;
        }
        // The doubles are compared exactly, with no tolerance: cell sizes 30 and 30.0001 fail.
        return header == reference ? ReadAllCheck::Passed : ReadAllCheck::Failed;
    }
};

}  // namespace vorda::test
