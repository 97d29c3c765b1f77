#pragma once
// A stand-in for a non-linear model window: names the factor by its Tag, counts the editor's calls of
// modwt and, as the builders do there, takes the factor's table range.
#include <QString>
#include <QWidget>

#include "app/shell/ModelWindow.h"
#include "app/shell/Module1.h"
#include "core/shell/NumberText.h"

namespace vorda::test {

class TestModelWindow final : public ModelWindow {
public:
    TestModelWindow() { widget.setObjectName(QStringLiteral("frmTestModel")); }

    QWidget* window() override { return &widget; }
    bool unloadModel() override { return true; }
    QString Tag() const override { return tag; }
    void setTag(const QString& t) override { tag = t; }
    void modwt() override {
        ++modwtCalls;
        module1().Weighting.storeTableRange(static_cast<int>(leadingNumber(tag.toStdString())));
    }

    QWidget widget;
    QString tag;
    int modwtCalls = 0;
};

}  // namespace vorda::test
