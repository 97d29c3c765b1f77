#pragma once
// The fixture of the raster tool window tests: a scratch folder that is also the working directory,
// fresh shared state and a script of the dialogs, checked to be used up at the end.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/shell/Module1.h"
#include "support/ScriptedPlatform.h"
#include "support/QtTestFiles.h"

namespace vorda::test {

class RasterToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetModule1();
        ASSERT_TRUE(temp.isValid());
        folder = temp.path();
        module1().Settings.WorkingDirectory = (folder + u'/').toStdString();
        module1().Settings.DecimalPlaces = 2;
    }
    void TearDown() override {
        ui.verifyAllAnswered();
        resetModule1();
    }

    QString path(const QString& name) const { return folder + u'/' + name; }
    // Writes the bytes to the named file of the folder and returns its path.
    QString write(const QString& name, const QByteArray& bytes) {
        writeFileBytes(path(name), bytes);
        return path(name);
    }

    ScriptedPlatform ui;
    QTemporaryDir temp;
    QString folder;
};

}  // namespace vorda::test
