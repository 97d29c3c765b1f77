/*
 * Writes a builder's model as one quoted record of tagged fields and reads it back. On the way out
 * modelSaveProblem vets the model, modelRecordText builds the record and writeModelFile stores it.
 * On the way in readModelFile loads the text, parseModelFile cuts out the quoted record and walks
 * it with a RecordReader, and relative paths are then resolved. The parser looks for a tag only at
 * its expected place, so writer and parser must keep the same order: root folder, pattern,
 * factors, constraints, title, optional output file.
 */
#include "core/builder/ModelFile.h"

#include "core/shell/ByteSource.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vorda {

namespace {

constexpr std::uint32_t MaxRgb = 0xFFFFFF;

// The first character a value cannot hold, described for the user; nullopt when it is storable.
std::optional<std::string> forbiddenCharacter(std::string_view value) {
    // The format has no escapes: "#" ends a field and a double quote ends the record, so either
    // one inside a value would cut it short on reading.
    for (char c : value) {
        if (c == '#') return "the character \"#\"";
        if (c == '"') return "a double quote";
        if (c == '\r' || c == '\n') return "a line break";
    }
    return std::nullopt;
}

std::optional<std::string> refuse(const std::string& what, std::string_view value) {
    if (auto bad = forbiddenCharacter(value))
        return "Cannot save the model: " + what + " contains " + *bad + ", which a model file cannot hold.";
    return std::nullopt;
}

std::string damaged(const std::string& what) { return "The model file is damaged: " + what + "."; }

// substr shortens to what is there, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Later steps split and test paths by "/" only, so backslashes must be converted before that.
std::string slashes(std::string_view path) {
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string trimBlanks(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A direction as a Boolean: "True"/"False" in any case, or a number (non-zero is True).
std::optional<bool> booleanValue(std::string_view text) {
    std::string t = trimBlanks(text);
    if (equalsIgnoringCase(t, "true")) return true;
    if (equalsIgnoringCase(t, "false")) return false;
    // "0" is False and "-1" True; other text such as "yes" gives nullopt and leaves the choice to
    // the caller.
    if (isNumber(t)) return leadingNumber(t) != 0;
    return std::nullopt;
}

std::optional<std::uint32_t> colorValue(std::string_view text) {
    if (!isNumber(text)) return std::nullopt;
    double v = leadingNumber(text);
    // Bounds the double before it is converted to an integer. 16777215.5 still gets through and
    // rounds to the even 16777216, which the second test rejects.
    if (v < 0 || v > MaxRgb + 0.5) return std::nullopt;
    long long c = roundToInteger(v);
    if (c < 0 || c > static_cast<long long>(MaxRgb)) return std::nullopt;
    return static_cast<std::uint32_t>(c);
}

// Walks the record field by field, in the order the writer puts them.
class RecordReader {
public:
    // Holds only a view, so the file's text must outlive the reader; value() returns copies.
    explicit RecordReader(std::string_view record) : rest_(record) {}

    bool at(std::string_view tag) const { return startsWith(rest_, tag); }
    // An empty-list marker such as "FAC$NULL": followed by the next section's tag or by nothing.
    // A path never runs straight into a tag, so a path that reads "NULL..." is no marker.
    bool atMarker(std::string_view marker, std::string_view nextTag) const {
        // For an empty list the text runs on as "FAC$NULLCST$", while a file named NULL gives
        // "FAC$NULL#" and is read as a path.
        if (!at(marker)) return false;
        std::string_view after = rest_.substr(marker.size());
        return after.empty() || startsWith(after, nextTag);
    }
    bool atEnd() const { return rest_.empty(); }

    bool take(std::string_view tag) {
        if (!at(tag)) return false;
        rest_.remove_prefix(tag.size());
        return true;
    }

    // The value up to the next "#", which is consumed.
    std::string value(const std::string& what) {
        // Two "#" in a row give an empty value, which is accepted; only a missing "#" is damage.
        size_t hash = rest_.find('#');
        if (hash == std::string_view::npos) throw ModelFileError(damaged(what + " is not ended by \"#\""));
        std::string v(rest_.substr(0, hash));
        rest_.remove_prefix(hash + 1);
        return v;
    }

private:
    std::string_view rest_;
};

// The record between the first pair of double quotes of the file.
std::string_view quotedRecord(std::string_view text) {
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) throw ModelFileError("The file is empty; it holds no model.");
    if (text[start] != '"')
        throw ModelFileError("The file is not a model file: it does not begin with a quoted record.");
    size_t close = text.find('"', start + 1);
    if (close == std::string_view::npos)
        throw ModelFileError("The model file is incomplete: its record has no closing double quote.");
    return text.substr(start + 1, close - start - 1);
}

// Reads the three values behind a FAC$ tag. The third shows which kind of model the file holds: a
// weighting function starts with "*", a direction does not.
ModelFactor readFactor(RecordReader& r, ModelKind kind, int number) {
    const std::string name = "factor " + std::to_string(number);
    ModelFactor f;
    std::string path = slashes(r.value(name));
    size_t slash = path.rfind('/');
    // The folder keeps its closing slash: "grids/slope.asc" becomes "grids/" and "slope.asc", and
    // a bare name has an empty folder.
    f.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    f.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string second = r.value(name);
    std::string third = r.value(name);
    if (kind == ModelKind::Linear) {
        if (startsWith(third, "*"))
            throw ModelFileError("This is a non-linear model file (.cmf); it cannot be loaded as a linear model.");
        f.weight = second;
        // A direction that cannot be read counts as True instead of stopping the load.
        f.highValuesGood = booleanValue(third).value_or(true);
    } else {
        if (!startsWith(third, "*")) {
            if (booleanValue(third))
                throw ModelFileError("This is a linear model file (.mif); it cannot be loaded as a non-linear model.");
            throw ModelFileError(damaged(name + " has no weighting function"));
        }
        // An unreadable colour leaves color empty and the factor still loads, but modelSaveProblem
        // refuses it until a colour is set.
        f.color = colorValue(second);
        f.graph = third;
    }
    return f;
}

}  // namespace

// Checks the fields in the order they are written and returns the first problem, or nullopt when
// the model can be stored. It changes nothing, so it can be asked before saving.
std::optional<std::string> modelSaveProblem(const ModelFile& model) {
    if (auto p = refuse("the root folder", model.rootFolder)) return p;
    if (auto p = refuse("the file pattern", model.pattern)) return p;
    if (model.factors.size() > static_cast<size_t>(MaxFactorRows))
        return "Cannot save the model: it has " + std::to_string(model.factors.size()) + " factors; a model can have at most " +
               std::to_string(MaxFactorRows) + ".";
    for (size_t i = 0; i < model.factors.size(); ++i) {
        const ModelFactor& f = model.factors[i];
        const std::string n = std::to_string(i + 1);
        if (auto p = refuse("the path of factor " + n, f.path())) return p;
        if (model.kind == ModelKind::Linear) {
            if (auto p = refuse("the weight of factor " + n, f.weight)) return p;
        } else {
            if (!f.color || *f.color > MaxRgb) return "Cannot save the model: factor " + n + " has no row colour.";
            if (auto p = refuse("the weighting function of factor " + n, f.graph)) return p;
            // Without the star, readFactor would refuse the saved file.
            if (!startsWith(f.graph, "*")) return "Cannot save the model: factor " + n + " has no weighting function.";
        }
    }
    for (const std::string& c : model.constraints)
        if (auto p = refuse("the constraint path " + c, c)) return p;
    if (auto p = refuse("the title", model.title)) return p;
    if (model.outputFile)
        if (auto p = refuse("the output file name", *model.outputFile)) return p;
    return std::nullopt;
}

std::string modelRecordText(const ModelFile& model) {
    // This check must stay first: it guarantees that color is set where it is dereferenced below.
    if (auto problem = modelSaveProblem(model)) throw ModelFileError(*problem);
    std::string r;
    // A linear model with one factor and no constraints gives
    // FRD$/data#FF$*.asc#FAC$slope.asc#3#True#CST$NULLTITLE$Site#.
    r += "FRD$" + folderWithoutSlash(model.rootFolder) + "#";
    r += "FF$" + model.pattern + "#";
    // The marker has no closing "#", because atMarker expects the next tag straight after it.
    if (model.factors.empty()) r += "FAC$NULL";
    for (const ModelFactor& f : model.factors) {
        r += "FAC$" + f.path() + "#";
        if (model.kind == ModelKind::Linear)
            r += f.weight + "#" + (f.highValuesGood ? "True" : "False") + "#";
        else
            r += std::to_string(*f.color) + "#" + f.graph + "#";
    }
    if (model.constraints.empty()) r += "CST$NULL";
    for (const std::string& c : model.constraints) r += "CST$" + c + "#";
    r += "TITLE$" + model.title + "#";
    if (model.outputFile) r += "OUTIM$" + *model.outputFile + "#";
    return r;
}

std::string modelFileText(const ModelFile& model) {
    std::string text = "\"" + modelRecordText(model) + "\"";
    text += CRLF;
    return text;
}

void writeModelFile(const std::string& path, const ModelFile& model) {
    // The text is complete before writing starts, so a model that is refused throws without
    // touching the file.
    writeFileAtomically(path, modelFileText(model));
}

ModelFile parseModelFile(std::string_view text, ModelKind kind) {
    RecordReader r(quotedRecord(text));
    ModelFile m;
    m.kind = kind;

    if (!r.take("FRD$")) throw ModelFileError(damaged("the root folder (FRD$) is missing"));
    m.rootFolder = slashes(r.value("the root folder"));
    if (!r.take("FF$")) throw ModelFileError(damaged("the file pattern (FF$) does not follow the root folder"));
    m.pattern = r.value("the file pattern");

    if (!r.at("FAC$")) throw ModelFileError(damaged("the factors (FAC$) do not follow the file pattern"));
    if (r.atMarker("FAC$NULL", "CST$")) {
        r.take("FAC$NULL");
    } else {
        while (r.take("FAC$")) {
            // Tested once another FAC$ has been taken, so a file with exactly MaxFactorRows
            // factors loads.
            if (m.factors.size() == static_cast<size_t>(MaxFactorRows))
                throw ModelFileError("The model file holds more than " + std::to_string(MaxFactorRows) +
                                     " factors; a model can have at most " + std::to_string(MaxFactorRows) + ".");
            m.factors.push_back(readFactor(r, kind, static_cast<int>(m.factors.size()) + 1));
        }
    }

    if (!r.at("CST$")) throw ModelFileError(damaged("the constraints (CST$) do not follow the factors"));
    if (r.atMarker("CST$NULL", "TITLE$")) {
        r.take("CST$NULL");
    } else {
        while (r.take("CST$")) m.constraints.push_back(slashes(r.value("a constraint path")));
    }

    if (!r.take("TITLE$")) throw ModelFileError(damaged("the title (TITLE$) does not follow the constraints"));
    m.title = r.value("the title");
    // With no OUTIM$ tag outputFile stays unset, which differs from a tag with an empty name.
    if (r.take("OUTIM$")) m.outputFile = slashes(r.value("the output file name"));
    if (!r.atEnd()) throw ModelFileError(damaged("unexpected text follows the title"));
    return m;
}

ModelFile readModelFile(const std::string& path, ModelKind kind) {
    if (pathKind(path) != PathKind::File) throw ModelFileError("Cannot open the model file " + path + ".");
    ByteSource in(path, std::nothrow);
    // Opened with std::nothrow, so the failure has to be asked for here.
    if (in.error()) throw ModelFileError("Cannot open the model file " + path + ".");
    // Only the first record counts, and even a model of the largest size is far below this.
    constexpr std::size_t MaxRead = 16 << 20;
    std::string content;
    try {
        content = readWholeFile(in, MaxRead);
    } catch (const FileReadError&) {
        throw ModelFileError("Cannot read the model file " + path + ".");
    }
    ModelFile model = parseModelFile(content, kind);
    // Relative paths (a model kept beside its grids, as the examples are) are taken from the model file's
    // own folder, whatever the current folder is.
    std::error_code ec;
    // Made absolute first, since a bare name such as "m.mif" has no parent folder of its own.
    const std::filesystem::path here = std::filesystem::absolute(std::filesystem::path(path), ec).parent_path();
    auto resolve = [&here](std::string& p, bool folder) {
        if (!p.empty() && p.front() == '/') return;
        // Works on the text alone, so nothing has to exist: beside /data/m.mif, "../grids/"
        // becomes /grids/.
        std::string resolved = (here / p).lexically_normal().string();
        if (folder && (resolved.empty() || resolved.back() != '/')) resolved += '/';
        p = resolved;
    };
    // An empty root folder becomes the model's own folder. Closing slashes are removed here,
    // except that a lone "/" stays.
    if (model.rootFolder.empty() || model.rootFolder.front() != '/') {
        resolve(model.rootFolder, false);
        while (model.rootFolder.size() > 1 && model.rootFolder.back() == '/') model.rootFolder.pop_back();
    }
    // A factor without a file name keeps its folder as read; one with a bare name gets the model's
    // folder.
    for (ModelFactor& f : model.factors)
        if (!f.fileName.empty()) resolve(f.folder, true);
    // Constraints are resolved as files, so no closing slash is added; outputFile is not resolved
    // and stays as read.
    for (std::string& c : model.constraints) resolve(c, false);
    return model;
}

}  // namespace vorda
