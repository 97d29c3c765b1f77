// Opening a file by its extension: which window takes it, quotes, case, and failures.
#include <QFile>
#include <gtest/gtest.h>

#include "app/shell/Module1.h"
#include "app/shell/OpenByExtension.h"
#include "app/shell/frmMain.h"
#include "support/ScriptedPlatform.h"
#include "FakeWindows.h"

namespace vorda {
namespace {

using test::FakeViewer;
using test::PluggedWindows;
using test::ScriptedPlatform;

// Passes paths to OpenByExtension and checks which window receives them, using a real main window
// whose openers are plugged with recording fakes. The results are read from three places: the
// shared module state, the lists kept by the fakes and the messages scripted on the platform. The
// main window must exist before the fakes are plugged into it and must outlast them. The shared
// state is reset around each test, because viewer windows and the current model are kept there.
class OpenByExtensionTest : public ::testing::Test {
protected:
    OpenByExtensionTest() { resetModule1(); }
    ~OpenByExtensionTest() override { resetModule1(); }

    // PluggedWindows takes a reference to the main window, so the main window is made first and
    // TearDown releases the two in the opposite order.
    void SetUp() override {
        main = std::make_unique<frmMain>();
        main->setProgramEnd([] {});
        plugged = std::make_unique<PluggedWindows>(*main);
    }
    void TearDown() override {
        plugged.reset();
        main.reset();
    }
    // The content is a one-cell grid whatever the extension. That is enough for model, time step
    // and palette files too, since the fakes and hooks that receive them only record the path.
    QString file(const QString& name) {
        const QString path = ui.programFolder().path() + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ncols 1\r\nnrows 1\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 1\r\n 1\r\n");
        return path;
    }
    // What each viewer created so far was asked to open.
    std::vector<QStringList> viewerFiles() {
        // A viewer that is gone or is not a fake shows up as "?", so it fails a comparison with a
        // real path instead of being skipped.
        std::vector<QStringList> files;
        for (const auto& viewer : module1().ViewerWindows) {
            auto* fake = dynamic_cast<FakeViewer*>(viewer.data());
            files.push_back(fake ? fake->opened : QStringList{QStringLiteral("?")});
        }
        return files;
    }

    // The destructor body runs before the members are destroyed, so the final reset still has the
    // scripted platform to work with.
    ScriptedPlatform ui;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<PluggedWindows> plugged;
};

TEST_F(OpenByExtensionTest, GridsOpenInANewViewEachTime) {
    for (const char* name : {"dem.asc", "dem.grd", "table.txt", "dem.asc"}) {
        SCOPED_TRACE(name);
        const QString path = file(QLatin1String(name));
        // The count taken before the call is also the index the new viewer will get, and its Tag
        // must hold that number as text: "0" for the first file, "3" for the fourth. The repeated
        // dem.asc shows that a file already open still gets another view.
        const std::size_t before = module1().ViewerWindows.size();
        OpenByExtension(path);
        ASSERT_EQ(module1().ViewerWindows.size(), before + 1);
        EXPECT_EQ(viewerFiles().back(), QStringList{path});
        EXPECT_EQ(module1().ViewerWindows.back()->property("Tag").toString(), QString::number(before));
    }
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(OpenByExtensionTest, QuotesAreTakenOff) {
    const QString path = file(QStringLiteral("dem.asc"));
    // A quote at one end only is removed as well, so the three forms must all lead to the same
    // path.
    const QString forms[] = {'"' + path + '"', path + '"', '"' + path};
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        OpenByExtension(form);
        EXPECT_EQ(viewerFiles().back(), QStringList{path});
    }
    EXPECT_TRUE(ui.shown().empty());
}

// Any other extension, upper case included, opens nothing and says nothing.
TEST_F(OpenByExtensionTest, OtherExtensionsAreIgnoredSilently) {
    // None of these files is created, so a name wrongly accepted could not load quietly.
    // "folder.d/noextension" has its dot in the folder part, which must not be taken for an
    // extension.
    for (const char* name : {"DEM.ASC", "dem.Asc", "model.MIF", "model.Cmf", "run.TSI", "pal.PTF", "dem.grid",
                             "notes.doc", "noextension", "folder.d/noextension", ""}) {
        SCOPED_TRACE(name);
        OpenByExtension(ui.programFolder().path() + QLatin1String(name));
    }
    EXPECT_TRUE(module1().ViewerWindows.empty());
    EXPECT_FALSE(module1().modelRunning());
    EXPECT_TRUE(plugged->linear->loaded.isEmpty());
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(OpenByExtensionTest, MissingGridIsReportedAndTheViewStays) {
    const QString missing = ui.programFolder().path() + QStringLiteral("gone.asc");
    ui.expectMessage(QStringLiteral("File not found: ") + missing, Answer::OK, QStringLiteral("Error Loading File!"),
                     MessageButtons::OK);
    OpenByExtension(missing);
    // The view is created before the file is found to be missing, and the failure does not take it
    // away again.
    EXPECT_EQ(module1().ViewerWindows.size(), 1u);
}

TEST_F(OpenByExtensionTest, ModelFilesOpenTheirBuilder) {
    const QString linear = file(QStringLiteral("valley.mif"));
    OpenByExtension(linear);
    // The current model form must be the very builder that was plugged in. The "mif:" prefix
    // recorded by the fake tells which of its loading entries was used.
    EXPECT_EQ(module1().CurrentModelForm, plugged->linear.get());
    EXPECT_EQ(plugged->linear->loaded, QStringList{QStringLiteral("mif:") + linear});
    // Opened from outside, the model has no file to save to yet: Save asks for one.
    EXPECT_EQ(module1().CurrentModelFile, "");

    // While a model runs the user is asked first; No keeps it and loads nothing.
    const QString nonLinear = file(QStringLiteral("valley.cmf"));
    const QString question = QStringLiteral(
        "You are already running a MCE; you cannot run another! Would you like to close the current one?");
    ui.expectMessage(question, Answer::No, QStringLiteral("Close Current MCE?"));
    OpenByExtension(nonLinear);
    EXPECT_EQ(module1().CurrentModelForm, plugged->linear.get());
    EXPECT_TRUE(plugged->nonLinear->loaded.isEmpty());

    ui.expectMessage(question, Answer::Yes, QStringLiteral("Close Current MCE?"));
    // The same file is offered again, this time in quotes. Yes replaces the linear builder, and
    // the path must arrive without its quotes.
    OpenByExtension('"' + nonLinear + '"');
    EXPECT_EQ(module1().CurrentModelForm, plugged->nonLinear.get());
    EXPECT_EQ(plugged->nonLinear->loaded, QStringList{QStringLiteral("cmf:") + nonLinear});
}

TEST_F(OpenByExtensionTest, TimeStepFileLoadsTheModelAndBecomesItsFile) {
    const QString path = file(QStringLiteral("run.tsi"));
    OpenByExtension(path);
    // Unlike a .mif opened from outside, a .tsi becomes the current model file, so the path is
    // expected both in the loader's record and in the shared state.
    EXPECT_EQ(plugged->timeStepLoads, std::vector<std::string>{path.toStdString()});
    EXPECT_EQ(module1().CurrentModelFile, path.toStdString());
    EXPECT_TRUE(module1().TimeStepModelOpen);

    // A second one while the first is open: the running model is closed first, or nothing is loaded.
    const QString question = QStringLiteral(
        "You are already running a MCE; you cannot run another! Would you like to close the current one?");
    ui.expectMessage(question, Answer::No, QStringLiteral("Close Current MCE?"));
    OpenByExtension(file(QStringLiteral("other.tsi")));
    // After No, both the load count and the current file must still be those of run.tsi.
    EXPECT_EQ(plugged->timeStepLoads.size(), 1u);
    EXPECT_EQ(module1().CurrentModelFile, path.toStdString());
}

TEST_F(OpenByExtensionTest, PaletteOpensTheEditorAndLoads) {
    // Both hooks write to one list, so the comparison also proves the order: the editor is shown
    // before the palette is loaded into it.
    std::vector<QString> events;
    main->setOpener(MainWindowTool::PaletteEditor, [&] { events.push_back(QStringLiteral("shown")); });
    main->setPaletteLoader([&](const QString& path) { events.push_back(path); });
    const QString path = file(QStringLiteral("warm.ptf"));
    OpenByExtension(path);
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("shown"), path}));
}

// A window that is not part of the program yet is said so, rather than the file silently ignored.
TEST_F(OpenByExtensionTest, WindowNotYetAvailableIsReported) {
    // The fakes refer to the old main window, so they are dropped before it is replaced. The new
    // one has nothing plugged in, which makes each of the three files below end in a message.
    plugged.reset();
    main = std::make_unique<frmMain>();
    const QString model = file(QStringLiteral("valley.mif"));
    ui.expectMessage(QStringLiteral("The linear model builder is not available in this version."), Answer::OK,
                     QStringLiteral("Error Loading File!"))
        .expectMessage(QStringLiteral("The palette editor is not available in this version."), Answer::OK,
                       QStringLiteral("Error Loading File!"))
        .expectMessage(QStringLiteral("The map viewer is not available in this version."), Answer::OK,
                       QStringLiteral("Error Loading File!"));
    OpenByExtension(model);
    OpenByExtension(file(QStringLiteral("warm.ptf")));
    OpenByExtension(file(QStringLiteral("dem.asc")));
}

}  // namespace
}  // namespace vorda
