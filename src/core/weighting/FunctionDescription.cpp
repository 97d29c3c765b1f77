/*
 * Builds the text block that describes a weighting or time-step function. Both public functions
 * call describe, which writes the title and the "Type: " line and leaves the rest to typePart. The
 * Editor value carries the differences in wording and line ends between the two blocks.
 */
#include "core/weighting/FunctionDescription.h"

#include <initializer_list>
#include <utility>

#include "core/shell/NumberText.h"

namespace vorda {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kIndent = "\t    ";
constexpr std::string_view kDeep = "\t\t    ";

enum class Editor { Weighting, TimeStep };

// Type name, then each labelled parameter (type, parameter) on a line of its own.
std::string typePart(const WeightingFunction& fn, Editor editor) {
    auto labelled = [&fn](std::string_view name, std::initializer_list<std::pair<std::string_view, int>> rows) {
        std::string s(name);
        // Only the five curve types get here; custom points and unassigned types return their text
        // without reading parameters.
        const GraphParameters& p = fn.parametersOf(fn.type);
        for (const auto& [label, k] : rows) {
            s += kCrLf;
            s += kDeep;
            s += label;
            // The rows count parameters from 1 while the array counts from 0: the bell's "Peak
            // value" names 2 and prints p[1], the value sampleCurve uses as the upper limit. Rows
            // may therefore be listed in another order than the parameters are stored.
            s += plainText(p[static_cast<size_t>(k - 1)]);
        }
        return s;
    };
    switch (fn.type) {
        case GraphType::Linear:
            return labelled("Linear Graph", {{"Initial value:  ", 1}, {"Final value:  ", 2}});
        case GraphType::Triangle:
            return labelled("Bent Line Graph",
                            {{"Initial value:  ", 1}, {"Value at center:  ", 2}, {"Final value:  ", 3}});
        case GraphType::Bell:
            return labelled("Bell Curve", {{"Peak value:  ", 2},
                                           {"Base value:  ", 1},
                                           {"Standard deviation (screen widths):  ", 4}});
        case GraphType::Sine:
            return labelled("Periodic Function",
                            {{"Maximum value:  ", 2}, {"Minimum value:  ", 1}, {"Period:  ", 3}, {"Phase:  ", 4}});
        case GraphType::Exponential:
            return labelled("Exponential function", {{"Initial value:  ", 1},
                                                     {"Final value:  ", 2},
                                                     {"Growth constant:  ", 3},
                                                     {"Inverted:  ", 4}});
        case GraphType::Points:
            // The parentheses are needed because + binds tighter than the conditional. Only the
            // number of points is given, not their values.
            return (editor == Editor::Weighting ? "Custom graph containing " : "Custom Graph Containing ") +
                   std::to_string(fn.pointCount()) + " points";
        default:
            return std::string(kDeep) + "Graph type unassigned";
    }
}

std::string describe(const WeightingFunction& fn, Editor editor, std::string_view title) {
    // The leading line break puts the title on a line of its own, whatever text the block is
    // appended to.
    std::string s(kCrLf);
    s += '\t';
    s += title;
    s += kCrLf;
    s += kIndent;
    s += "Type: ";
    s += typePart(fn, editor);
    if (editor == Editor::Weighting) s += kCrLf;
    return s;
}

}  // namespace

std::string describeWeightingFunction(const WeightingFunction& fn) {
    return describe(fn, Editor::Weighting, "Single factor weighting function: ");
}

std::string describeTimeStepFunction(const WeightingFunction& fn) {
    return describe(fn, Editor::TimeStep, "Time step function: ");
}

}  // namespace vorda
