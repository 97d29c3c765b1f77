/*
 * Moves a step-2 window on to step 3. The rows are pruned first, then the facts of the remaining
 * grids are read into a local, and only after that are the shared values of module1() filled in
 * here. A grid that fails to read therefore leaves those values as they were. Rows and the filled
 * arrays count from 1, the paths and the facts read from them from 0.
 */
#include "app/timestep/Step2HandOver.h"

#include <QCheckBox>
#include <QStringList>

#include "app/builder/ModelBuilder.h"
#include "app/shell/DisabledWhileRunning.h"
#include "app/shell/Module1.h"
#include "app/timestep/FactorBehaviourStep.h"
#include "app/timestep/TimeStepWizard.h"
#include "core/builder/LinearWeights.h"
#include "core/shell/FileReadError.h"
#include "core/shell/UserError.h"
#include "core/timestep/FactorGridFacts.h"
#include "platform/Platform.h"

namespace vorda {

bool handOverFactors(ModelBuilder& step2, bool linearWeights) {
    Module1& m = module1();
    QWidget& window = *step2.window();
    {
        const DisabledWhileRunning disabled(window);
        bool anyFactor = false;
        for (int i = 1; i <= step2.FactorRowCount; ++i) {
            if (!step2.hasRow(i)) continue;
            const bool empty = step2.FList(i).isEmpty();
            step2.row(i).FCkBox->setChecked(empty);
            anyFactor = anyFactor || !empty;
        }
        if (!anyFactor) {
            for (int i = 1; i <= step2.FactorRowCount; ++i)
                if (step2.hasRow(i)) step2.row(i).FCkBox->setChecked(false);
            platform().messageBox(QStringLiteral("You Must Enter at Least One Factor!"));
            return false;
        }
        step2.cmdDelFac_Click();
        // Taken after the deletion, which can lower the row count.
        const int n = step2.FactorRowCount;

        std::vector<std::string> paths;
        QStringList names;
        for (int i = 1; i <= n; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // A row beyond the folder list is looked up by its bare name.
            const std::string folder = k < m.FactorFolders.size() ? m.FactorFolders[k] : std::string();
            paths.push_back(folder + step2.FList(i).toStdString());
            names << step2.FList(i);
        }
        FactorGridFacts facts;
        try {
            facts = readFactorGridFacts(paths);
        } catch (const FileReadError& e) {
            throw UserError(e.what());
        }

        m.FactorCount = n;
        // The run reads the model's geometry from the header; no cells are held before it.
        m.CompositeGrid = {};
        m.ModelGridHeader = {};
        for (std::size_t k = 0; k < facts.header.size(); ++k) m.ModelGridHeader[k + 1] = facts.header[k];
        // Slot 0 is unused: three factors give four entries, and the viewer takes the linear
        // factor count as the size less one. Non-linear weights stay 0.
        m.FactorWeights.assign(static_cast<std::size_t>(n) + 1, 0);
        if (linearWeights)
            for (int i = 1; i <= n; ++i)
                m.FactorWeights[static_cast<std::size_t>(i)] = factorWeight(step2.ScrlVal(i).toStdString());
        m.FactorHeaderLines.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 1; i <= n; ++i)
            m.FactorHeaderLines[static_cast<std::size_t>(i)] = facts.headerLines[static_cast<std::size_t>(i - 1)];
        // Hidden only once the reading is over, so an exception from it finds the window still on
        // screen.
        window.hide();

        TimeStepWizard& wizard = m.TimeStepWindows;
        auto* step3 = dynamic_cast<FactorBehaviourStep*>(wizard.show(WizardWindow::frmTSClass));
        if (!step3) {
            // Step 3 refused or is missing: the user stays on step 2 rather than without a window.
            window.show();
            return false;
        }
        step3->setFactorList(names);
        step3->updateMe();
    }
    return true;
}

}  // namespace vorda
