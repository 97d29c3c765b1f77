/*
 * Saves and loads a time-step model as one line of tagged fields, most of them ended by "#". The
 * leading stage digit tells how many wizard steps are present, and both directions go through them
 * in the same order. Writing first asks timeStepInfoSaveProblem for an obstacle and then lets emit
 * send pieces to a string or a file. Reading runs Reader over a Cursor that supplies text in
 * blocks without line breaks; for a file, resolveRelativePaths then completes the paths. A change
 * to emit's layout needs the matching change in Reader and in the save check.
 */
#include "core/timestep/TimeStepInfoFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>

#include "core/shell/ByteSource.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"

namespace vorda {

namespace {

// The largest colour number: three bytes of eight bits.
constexpr std::int64_t kMaxRgb = 0xFFFFFF;
// A calendar holds at most 30000 steps, and the end fitting may add one.
constexpr std::size_t kMaxStepEntries = 30001;
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Used for messages only, and indexed like TimeStepInfo::calendar, so the two orders must agree.
const std::array<const char*, kCalendarValueCount> kCalendarNames = {
    "start year", "start month", "start day",  "start hour", "start minute",   "start second", "end year", "end month",
    "end day",    "end hour",    "end minute", "end second", "the increment", "increment unit", "\"Extended\" box"};

// Adds the article where the name lacks it: "start year" becomes "the start year", while "the
// increment" and the quoted name stay.
std::string calendarName(std::size_t i) {
    const std::string name = kCalendarNames[i];
    return name.starts_with("the ") || name.starts_with("\"") ? name : "the " + name;
}

std::string factorName(std::size_t i) { return "factor " + std::to_string(i + 1); }

// --- Writing -------------------------------------------------------------------------------------------

std::optional<std::string> refused(const std::string& what, std::string_view value, bool blanks) {
    // "#" would end the field early, and a line break would vanish because Cursor drops it on
    // reading. A blank matters only for the calendar, whose values are ended by one. The first
    // such character found is the one reported.
    const char* bad = nullptr;
    for (char c : value) {
        if (c == '#') bad = "the character \"#\"";
        else if (c == '\r' || c == '\n') bad = "a line break";
        else if (blanks && c == ' ') bad = "a blank";
        if (bad) break;
    }
    if (!bad) return std::nullopt;
    return "Cannot save the time-step model: " + what + " \"" + std::string(value) + "\" holds " + bad +
           ", which a time-step information file cannot hold.";
}

std::string noBooleanText(bool b) { return b ? "True" : "False"; }

// Writes the content piece by piece, so that a large model is never held twice.
template <class Sink>
void emit(const TimeStepInfo& info, Sink&& out) {
    // The view is of a temporary string, so a sink has to use or copy each piece before it
    // returns.
    out(std::string_view(std::to_string(info.stage)));
    out("TS1$");
    // Each of the values, the last included, is followed by a blank, so "#" stands where a further
    // value would begin.
    for (const std::string& v : info.calendar) {
        out(v);
        out(" ");
    }
    out("#");
    const auto value = [&out](std::string_view v) {
        out(v);
        out("#");
    };
    if (info.stage >= 2) {
        const TimeStepInfoStep2& s = info.step2;
        const bool linear = s.kind == ModelKind::Linear;
        // The tag also settles how each factor's second and third fields are read: weight and
        // direction for a linear model, colour and weighting function otherwise.
        out(linear ? "TS2S$" : "TS2C$");
        out("FRD$");
        value(s.rootFolder);
        out("FF$");
        value(s.rootPattern);
        out("CRD$");
        value(s.constraintFolder);
        out("CF$");
        value(s.constraintPattern);
        // The marker has no closing "#"; the reader knows it by the tag that follows it.
        if (s.factors.empty()) out("FAC$NULL");
        for (const ModelFactor& f : s.factors) {
            out("FAC$");
            // Folder and name form one field with nothing put between them, so the folder must
            // bring its own closing slash.
            out(f.folder);
            value(f.fileName);
            if (linear) {
                value(f.weight);
                value(noBooleanText(f.highValuesGood));
            } else {
                // The 0 is never written for an absent colour, because the save check refuses a
                // non-linear factor without one before emit runs.
                value(std::to_string(f.color.value_or(0)));
                value(f.graph);
            }
        }
        if (s.constraints.empty()) out("CST$NULL");
        for (const std::string& c : s.constraints) {
            out("CST$");
            value(c);
        }
    }
    if (info.stage >= 3) {
        out("TSNS$");
        for (const TimeStepInfoBehaviour& b : info.behaviour) {
            out("CI#");
            value(std::to_string(b.method));
            // The entries carry no count and no closing mark: the list ends where the next tag
            // begins, which is why the save check refuses entries that look like one.
            if (b.method == 1)
                for (const std::string& e : b.steps) value(e);
            if (b.method == 3) {
                value(b.table);
                value(b.rowKey);
            }
        }
    }
    if (info.stage >= 4) {
        out("TS3$");
        value(std::to_string(info.stepFunctions.size()));
        for (const std::string& r : info.stepFunctions) value(r);
    }
    if (info.stage >= 5) {
        const TimeStepInfoOutput& o = info.output;
        out("TS4$");
        value(o.folder);
        value(o.prefix);
        value(o.palette);
        value(std::to_string(o.constraintColor));
        value(noBooleanText(o.raster));
        value(noBooleanText(o.bitmaps));
        value(noBooleanText(o.information));
        value(noBooleanText(o.groupScale));
    }
    // The last stage adds no data, only this mark.
    if (info.stage >= 6) out("WF");
    out(CRLF);
}

// --- Reading -------------------------------------------------------------------------------------------

[[noreturn]] void fail(const std::string& reason) { throw TimeStepInfoError(reason); }

// The content as one text without its line breaks, read forward block by block. Every search starts at
// the cursor and nothing before it is kept.
class Cursor {
public:
    using Fill = std::function<std::size_t(char*, std::size_t)>;
    // block: the bytes asked for at a time, about the content's length for a short one, so that a small
    // file (or a fuzz input) is not read through a megabyte of buffer.
    Cursor(Fill fill, std::uint64_t length)
        : fill_(std::move(fill)), block_(static_cast<std::size_t>(std::clamp<std::uint64_t>(length + 1, 64, kReadBlock))) {}

    // The end is known only after the source has been asked for more, so this may read a block.
    bool atEnd() { return !ensure(1); }
    char peek() { return ensure(1) ? buf_[pos_] : '\0'; }
    void skip(std::size_t n) {
        ensure(n);
        pos_ = std::min(buf_.size(), pos_ + n);
    }
    // ensure must run before the view is made, since it can move or reallocate the buffer. The &&
    // keeps that order.
    bool at(std::string_view tag) {
        return ensure(tag.size()) && std::string_view(buf_).substr(pos_, tag.size()) == tag;
    }
    bool take(std::string_view tag) {
        if (!at(tag)) return false;
        pos_ += tag.size();
        return true;
    }
    // A list marker such as "FAC$NULL" directly followed by one of the tags that may come next (or by
    // the end): a path that happens to read "NULL..." is no marker.
    bool atMarker(std::string_view marker, std::initializer_list<std::string_view> next, bool endMayFollow) {
        std::size_t longest = 0;
        for (std::string_view t : next) longest = std::max(longest, t.size());
        // Fills before looking: a fill may move the text, so no position is kept across it.
        ensure(marker.size() + longest);
        // Near the end there may be less text than was asked for; starts_with copes with that. For
        // the path "NULLS/a.asc" the rest begins with "S/a.asc", matches no tag, and the field is
        // read as a path.
        const std::string_view ahead = std::string_view(buf_).substr(pos_);
        if (!ahead.starts_with(marker)) return false;
        const std::string_view rest = ahead.substr(marker.size());
        if (rest.empty()) return endMayFollow;
        for (std::string_view t : next)
            if (rest.starts_with(t)) return true;
        return false;
    }
    // The text up to the next delim, which is consumed; nullopt when the content ends first.
    std::optional<std::string> until(char delim) {
        std::string value;
        for (;;) {
            const std::size_t found = buf_.find(delim, pos_);
            if (found != std::string::npos) {
                value.append(buf_, pos_, found - pos_);
                pos_ = found + 1;
                return value;
            }
            // The part searched so far is moved into value and marked as consumed, so ensure can
            // drop it: a long value does not make the buffer grow, and no character is searched
            // twice.
            value.append(buf_, pos_, std::string::npos);
            pos_ = buf_.size();
            if (!ensure(1)) return std::nullopt;
        }
    }

private:
    // At least n characters after the cursor unless the content ends first.
    bool ensure(std::size_t n) {
        // The subtraction cannot wrap, because pos_ never passes the end of buf_. The loop is
        // needed since a block may shrink to little or nothing once its line breaks are removed.
        while (buf_.size() - pos_ < n && !ended_) {
            if (pos_ > 0) {
                // Consumed text is dropped before each read, which keeps the buffer near one block
                // plus the unread rest. It also shifts what remains, so positions and views taken
                // earlier no longer hold.
                buf_.erase(0, pos_);
                pos_ = 0;
            }
            const std::size_t old = buf_.size();
            buf_.resize(old + block_);
            const std::size_t got = fill_(buf_.data() + old, block_);
            // Lines are joined with nothing between them.
            const auto kept = std::remove_if(buf_.begin() + static_cast<std::ptrdiff_t>(old),
                                             buf_.begin() + static_cast<std::ptrdiff_t>(old + got),
                                             [](char c) { return c == '\r' || c == '\n'; });
            buf_.resize(static_cast<std::size_t>(kept - buf_.begin()));
            // Only a read of no bytes means the end; a block of nothing but line breaks does not.
            if (got == 0) ended_ = true;
        }
        return buf_.size() - pos_ >= n;
    }

    Fill fill_;
    std::size_t block_;
    std::string buf_;
    // Index in buf_ of the next unread character.
    std::size_t pos_ = 0;
    // Once set, the source is not asked again.
    bool ended_ = false;
};

// Applied on reading to folders and paths, so that later code need only look for "/". File
// patterns, the prefix and the product row key are kept as written.
std::string slashes(std::string value) {
    std::replace(value.begin(), value.end(), '\\', '/');
    return value;
}

// Strips blanks only, not tabs. Text of nothing but blanks returns early, before npos could enter
// the length.
std::string trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::optional<std::int64_t> integerValue(std::string_view text) {
    const std::string t = trimmed(text);
    const char* first = t.data();
    // from_chars accepts a minus sign but no plus sign, so the plus is stepped over.
    if (!t.empty() && t.front() == '+') ++first;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
    // The number must use up the whole text: "12a" is refused, and so is a value that overflows 64
    // bits.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// "True" or "False" in any letter case, or a whole number (not 0 is True).
std::optional<bool> booleanValue(std::string_view text) {
    std::string t = trimmed(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true") return true;
    if (t == "false") return false;
    if (const auto n = integerValue(t)) return *n != 0;
    return std::nullopt;
}

// Reads the content in one forward pass. Each readStep method expects the cursor at its own tag
// and leaves it just behind its last field, so they have to run in step order. The first mismatch
// throws through fail, and no partly filled model gets out.
class Reader {
public:
    explicit Reader(Cursor& c) : c_(c) {}

    TimeStepInfo read() {
        TimeStepInfo info;
        if (c_.atEnd()) fail("the file is empty");
        // Just one character is the stage. "12TS1$" is taken as stage 1 and then fails, because
        // "2TS1$" is not the tag expected next.
        const char digit = c_.peek();
        if (digit < '0' || digit > '9') fail("the file does not begin with the digit of its wizard step");
        info.stage = digit - '0';
        if (info.stage < 1 || info.stage > kHighestStage)
            fail("its wizard step " + std::to_string(info.stage) + " is not a step of the wizard");
        c_.skip(1);

        if (!c_.take("TS1$")) fail("the calendar of step 1 (TS1$) does not follow the step digit");
        for (std::size_t i = 0; i < info.calendar.size(); ++i) {
            std::optional<std::string> v = c_.until(' ');
            // In a calendar with too few values the search for a blank runs over the closing "#"
            // into the next step, so a "#" inside a value shows that some are missing; i is the
            // number read before it.
            if (!v || v->find('#') != std::string::npos)
                fail("the calendar of step 1 (TS1$) holds " + std::to_string(i) + " of its 15 values");
            info.calendar[i] = std::move(*v);
        }
        // If there were a sixteenth value, it would stand here in place of the "#".
        if (!c_.take("#")) fail("the calendar of step 1 (TS1$) holds more than its 15 values");

        // A file of a given stage holds all lower steps as well, so a stage 4 file goes through
        // steps 2, 3 and 4.
        if (info.stage >= 2) readStep2(info);
        if (info.stage >= 3) readStep3(info);
        if (info.stage >= 4) readStep4(info);
        if (info.stage >= 5) readStep5(info);
        // The result is ignored, so a stage 6 file without the mark is accepted.
        if (info.stage >= 6) c_.take("WF");
        if (!c_.atEnd()) fail("unexpected text follows the last step of the file");
        return info;
    }

private:
    // what only names the field in the message; it takes no part in the reading.
    std::string value(const std::string& what) {
        std::optional<std::string> v = c_.until('#');
        if (!v) fail(what + " is not ended by \"#\"");
        return std::move(*v);
    }
    std::string tagged(std::string_view tag, const std::string& what) {
        if (!c_.take(tag)) fail(what + " (" + std::string(tag) + ") is missing");
        return value(what);
    }

    void readStep2(TimeStepInfo& info) {
        TimeStepInfoStep2& s = info.step2;
        if (c_.take("TS2S$"))
            s.kind = ModelKind::Linear;
        else if (c_.take("TS2C$"))
            s.kind = ModelKind::NonLinear;
        else
            fail("step 2 (TS2S$ or TS2C$) does not follow the calendar");
        s.rootFolder = slashes(tagged("FRD$", "the factor root folder"));
        s.rootPattern = tagged("FF$", "the factor file pattern");
        s.constraintFolder = slashes(tagged("CRD$", "the constraint folder"));
        s.constraintPattern = tagged("CF$", "the constraint file pattern");

        if (!c_.at("FAC$")) fail("the factors of step 2 (FAC$) do not follow the constraint file pattern");
        // The end of the file is not accepted after the marker, because the constraints must
        // follow even when there are none.
        if (c_.atMarker("FAC$NULL", {"CST$"}, false)) {
            c_.take("FAC$NULL");
        } else {
            while (c_.take("FAC$")) {
                // Tested before the record is read, so the list never grows past the limit.
                if (s.factors.size() == static_cast<std::size_t>(MaxFactorRows))
                    fail("step 2 holds more than " + std::to_string(MaxFactorRows) + " factors");
                s.factors.push_back(readFactor(s.kind, s.factors.size()));
            }
        }

        if (!c_.at("CST$")) fail("the constraints of step 2 (CST$) do not follow the factors");
        // Step 2 is the last one in a stage 2 file only; with a higher stage, step 3 has to follow
        // the marker.
        const bool endMayFollow = info.stage == 2;
        if (c_.atMarker("CST$NULL", {"TSNS$"}, endMayFollow)) {
            c_.take("CST$NULL");
        } else {
            while (c_.take("CST$")) s.constraints.push_back(slashes(value("a constraint path")));
        }
    }

    ModelFactor readFactor(ModelKind kind, std::size_t i) {
        const std::string name = factorName(i);
        ModelFactor f;
        const std::string path = slashes(value("the path of " + name));
        // The field is split at its last slash, which stays with the folder: "grids\soil.asc"
        // gives "grids/" and "soil.asc". emit can then join the two again without adding anything.
        const std::size_t slash = path.rfind('/');
        f.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        f.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
        // Both kinds of model have three fields per factor, so these are read before the kind
        // decides what they mean.
        const std::string second = value("the record of " + name);
        const std::string third = value("the record of " + name);
        if (kind == ModelKind::Linear) {
            // Kept as text without a check that it is a number.
            f.weight = second;
            const std::optional<bool> high = booleanValue(third);
            if (!high) fail("the direction of " + name + " is neither True nor False: \"" + third + "\"");
            f.highValuesGood = *high;
        } else {
            const std::optional<std::int64_t> color = integerValue(second);
            // The range test precedes the narrowing cast to 32 bits, which would otherwise fold a
            // large or negative number into a wrong colour.
            if (!color || *color < 0 || *color > kMaxRgb)
                fail("the colour of " + name + " is no colour number: \"" + second + "\"");
            f.color = static_cast<std::uint32_t>(*color);
            if (!third.starts_with('*')) fail(name + " has no weighting function");
            f.graph = third;
        }
        return f;
    }

    void readStep3(TimeStepInfo& info) {
        if (!c_.take("TSNS$")) fail("step 3 (TSNS$) does not follow step 2");
        // The number of records is not stored in step 3, so it comes from step 2, which must have
        // been read already.
        const std::size_t factors = info.step2.factors.size();
        for (std::size_t i = 0; i < factors; ++i) {
            const std::string name = factorName(i);
            if (!c_.take("CI#"))
                fail("step 3 holds " + std::to_string(i) + " records for " + std::to_string(factors) + " factors");
            TimeStepInfoBehaviour b;
            const std::string method = value("the method of change of " + name);
            // Exactly one digit from 0 to 3 is accepted, so " 1" and "01" fail.
            if (method.size() != 1 || method[0] < '0' || method[0] > '3')
                fail("the method of change of " + name + " is no method: \"" + method + "\"");
            b.method = static_cast<std::uint8_t>(method[0] - '0');
            if (b.method == 1) {
                // The entries run to the next factor's record, or to step 4 or the end after the last.
                while (!c_.at("CI#") && !c_.at("TS3$") && !c_.atEnd()) {
                    // Bounds the memory a damaged file can claim, since the list itself states no
                    // length.
                    if (b.steps.size() == kMaxStepEntries)
                        fail("the step list of " + name + " holds more than " + std::to_string(kMaxStepEntries) +
                             " steps");
                    // An entry may be a path or a date label; a label without a backslash passes
                    // through unchanged.
                    b.steps.push_back(slashes(value("the step list of " + name)));
                }
            } else if (b.method == 3) {
                b.table = slashes(value("the product table of " + name));
                b.rowKey = value("the product row of " + name);
            }
            info.behaviour.push_back(std::move(b));
        }
        // With every factor served, a further record means that steps 2 and 3 disagree.
        if (c_.at("CI#")) fail("step 3 holds more records than the " + std::to_string(factors) + " factors");
    }

    void readStep4(TimeStepInfo& info) {
        const std::string count = tagged("TS3$", "step 4");
        // The count has to be a number but is not compared with anything. How many functions are
        // read depends on the "*" that each begins with, and the loop stops at the first text
        // without one.
        if (!integerValue(count)) fail("the factor count of step 4 is no number: \"" + count + "\"");
        while (c_.at("*")) {
            if (info.stepFunctions.size() == static_cast<std::size_t>(MaxFactorRows))
                fail("step 4 holds more than " + std::to_string(MaxFactorRows) + " time-step functions");
            info.stepFunctions.push_back(value("a time-step function"));
        }
    }

    void readStep5(TimeStepInfo& info) {
        TimeStepInfoOutput& o = info.output;
        o.folder = slashes(tagged("TS4$", "step 5"));
        o.prefix = value("the output file prefix");
        o.palette = slashes(value("the palette"));
        const std::string color = value("the constraint colour");
        const std::optional<std::int64_t> c = integerValue(color);
        if (!c || *c < 0 || *c > kMaxRgb) fail("the constraint colour of step 5 is no colour number: \"" + color + "\"");
        o.constraintColor = static_cast<std::int32_t>(*c);
        // The order of this table is the order of the fields in the file. Each pointer leads into
        // info.output, so the loop stores straight into the result.
        const std::pair<bool*, const char*> flags[] = {{&o.raster, "the grid export"},
                                                       {&o.bitmaps, "the bitmap export"},
                                                       {&o.information, "the information file export"},
                                                       {&o.groupScale, "the frame scale"}};
        for (const auto& [flag, what] : flags) {
            const std::string text = value(what);
            const std::optional<bool> b = booleanValue(text);
            if (!b) fail(std::string(what) + " of step 5 is neither True nor False: \"" + text + "\"");
            *flag = *b;
        }
    }

    Cursor& c_;
};

// Relative paths (a model kept beside its grids, as the examples are) are taken from the file's own
// folder, whatever the current folder is. A step entry is a grid path or a date label: it is taken as a
// path only when that names a file.
void resolveRelativePaths(TimeStepInfo& info, const std::string& file) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::absolute(std::filesystem::path(file), ec).parent_path();
    const auto resolved = [&here](const std::string& p) {
        // The normal form is worked out from the text alone, without the disk. For a file in
        // /m/run, "../grids/" becomes "/m/grids" and an empty path "/m/run", the file's own
        // folder. The loop below spares a lone "/".
        std::string r = (here / p).lexically_normal().string();
        while (r.size() > 1 && r.back() == '/') r.pop_back();
        return r;
    };
    const auto resolve = [&](std::string& p) {
        if (!p.empty() && p.front() != '/') p = resolved(p);
    };
    // A stage 1 model holds the calendar alone and has no paths.
    if (info.stage < 2) return;
    TimeStepInfoStep2& s = info.step2;
    // An empty folder is resolved as well and becomes the file's own folder, whereas resolve
    // leaves empty text as it is.
    if (s.rootFolder.empty() || s.rootFolder.front() != '/') s.rootFolder = resolved(s.rootFolder);
    if (s.constraintFolder.empty() || s.constraintFolder.front() != '/') s.constraintFolder = resolved(s.constraintFolder);
    for (ModelFactor& f : s.factors)
        if (!f.fileName.empty() && (f.folder.empty() || f.folder.front() != '/')) f.folder = resolved(f.folder) + "/";
    for (std::string& c : s.constraints) resolve(c);
    for (TimeStepInfoBehaviour& b : info.behaviour) {
        // A label such as "1/2/2001" holds slashes too, so only the disk can decide. An entry
        // whose grid does not exist stays as written.
        for (std::string& e : b.steps)
            if (!e.empty() && e.front() != '/' && pathKind(resolved(e)) == PathKind::File) e = resolved(e);
        if (b.method == 3) resolve(b.table);
    }
    if (info.stage >= 5) {
        if (info.output.folder.empty() || info.output.folder.front() != '/') info.output.folder = resolved(info.output.folder);
        // A palette without a dot is not treated as a path and is kept as written.
        if (!info.output.palette.empty() && info.output.palette.find('.') != std::string::npos &&
            info.output.palette.front() != '/')
            resolve(info.output.palette);
    }
}

}  // namespace

// Returns the first obstacle found, in step order, or nothing. Steps above the stage are not
// examined, as emit does not write them. A new text field in emit needs its own refused call here,
// or a "#" in it would shift all fields after it.
std::optional<std::string> timeStepInfoSaveProblem(const TimeStepInfo& info) {
    if (info.stage < 1 || info.stage > kHighestStage)
        return "Cannot save the time-step model: its wizard step " + std::to_string(info.stage) + " is no step.";
    for (std::size_t i = 0; i < info.calendar.size(); ++i)
        if (auto p = refused(calendarName(i), info.calendar[i], true)) return p;
    if (info.stage >= 2) {
        const TimeStepInfoStep2& s = info.step2;
        for (const auto& [what, v] : {std::pair<const char*, const std::string*>{"the factor root folder", &s.rootFolder},
                                      {"the factor file pattern", &s.rootPattern},
                                      {"the constraint folder", &s.constraintFolder},
                                      {"the constraint file pattern", &s.constraintPattern}})
            if (auto p = refused(what, *v, false)) return p;
        if (s.factors.size() > static_cast<std::size_t>(MaxFactorRows))
            return "Cannot save the time-step model: it has " + std::to_string(s.factors.size()) +
                   " factors; a model can have at most " + std::to_string(MaxFactorRows) + ".";
        for (std::size_t i = 0; i < s.factors.size(); ++i) {
            const ModelFactor& f = s.factors[i];
            const std::string name = factorName(i);
            if (auto p = refused("the path of " + name, f.path(), false)) return p;
            if (s.kind == ModelKind::Linear) {
                if (auto p = refused("the weight of " + name, f.weight, false)) return p;
            } else {
                if (auto p = refused("the weighting function of " + name, f.graph, false)) return p;
                // The null test stands before the dereference, and || keeps it there.
                if (!f.graph.starts_with('*') || !f.color || *f.color > kMaxRgb)
                    return "Cannot save the time-step model: " + name + " has no weighting function or colour.";
            }
        }
        for (const std::string& c : s.constraints)
            if (auto p = refused("the constraint path", c, false)) return p;
    }
    if (info.stage >= 3) {
        // A record does not say which factor it belongs to; position is the only link, so the
        // counts must be equal.
        if (info.behaviour.size() != info.step2.factors.size())
            return "Cannot save the time-step model: step 3 describes " + std::to_string(info.behaviour.size()) +
                   " of its " + std::to_string(info.step2.factors.size()) + " factors.";
        for (std::size_t i = 0; i < info.behaviour.size(); ++i) {
            const TimeStepInfoBehaviour& b = info.behaviour[i];
            const std::string name = factorName(i);
            if (b.method > 3) return "Cannot save the time-step model: " + name + " has no method of change.";
            if (b.method == 1)
                for (const std::string& e : b.steps) {
                    if (auto p = refused("the step entry of " + name, e, false)) return p;
                    // A reader could not tell such an entry from the next record.
                    if (e == "CI" || e.starts_with("TS3$"))
                        return "Cannot save the time-step model: the step entry \"" + e + "\" of " + name +
                               " cannot be told apart from the next record of a time-step information file.";
                }
            if (b.method == 3) {
                if (auto p = refused("the product table of " + name, b.table, false)) return p;
                if (auto p = refused("the product row of " + name, b.rowKey, false)) return p;
            }
        }
    }
    if (info.stage >= 4)
        for (std::size_t i = 0; i < info.stepFunctions.size(); ++i) {
            if (auto p = refused("the time-step function of " + factorName(i), info.stepFunctions[i], false)) return p;
            // The reader recognises a function by this first character and would stop before one
            // that lacks it.
            if (!info.stepFunctions[i].starts_with('*'))
                return "Cannot save the time-step model: " + factorName(i) + " has no time-step function.";
        }
    if (info.stage >= 5) {
        const TimeStepInfoOutput& o = info.output;
        if (auto p = refused("the output folder", o.folder, false)) return p;
        if (auto p = refused("the output file prefix", o.prefix, false)) return p;
        if (auto p = refused("the palette", o.palette, false)) return p;
    }
    return std::nullopt;
}

std::string timeStepInfoText(const TimeStepInfo& info) {
    // emit makes no checks of its own, so this has to come first.
    if (auto problem = timeStepInfoSaveProblem(info)) throw TimeStepInfoError(*problem);
    std::string text;
    emit(info, [&text](std::string_view piece) { text += piece; });
    return text;
}

void writeTimeStepInfoFile(const std::string& path, const TimeStepInfo& info) {
    // Checked before the writer is created, so a model that cannot be saved never gets as far as
    // the file.
    if (auto problem = timeStepInfoSaveProblem(info)) throw TimeStepInfoError(*problem);
    FileWriter out(path);
    emit(info, [&out](std::string_view piece) { out.write(piece); });
    // Reached only when every piece has been written; an exception from emit leaves the function
    // before it.
    out.commit();
}

TimeStepInfo parseTimeStepInfo(std::string_view text) {
    // Hands out the text piece by piece by shortening the view. Once that is empty it returns 0,
    // which the cursor takes as the end.
    Cursor cursor([&text](char* out, std::size_t n) {
        const std::size_t got = std::min(n, text.size());
        std::copy_n(text.data(), got, out);
        text.remove_prefix(got);
        return got;
    }, text.size());
    // Relative paths stay as written here, because there is no file whose folder they could be
    // taken from.
    return Reader(cursor).read();
}

TimeStepInfo readTimeStepInfoFile(const std::string& path) {
    if (pathKind(path) != PathKind::File) throw TimeStepInfoError("the file " + path + " cannot be opened");
    ByteSource in(path, std::nothrow);
    if (in.error()) throw TimeStepInfoError("the file " + path + " cannot be opened");
    Cursor cursor([&in, &path](char* out, std::size_t n) {
        try {
            return in.read(out, n);
        } catch (const FileReadError&) {
            // Read errors that arise in the middle of parsing are turned into the parser's own
            // type, so a caller has one exception to handle for a bad file and an unreadable one.
            throw TimeStepInfoError("the file " + path + " cannot be read");
        }
    }, in.size());
    TimeStepInfo info = Reader(cursor).read();
    // Runs only after the whole content has been accepted, since it may look up step entries on
    // the disk.
    resolveRelativePaths(info, path);
    return info;
}

}  // namespace vorda
