#pragma once
// The test that every record of a point file must pass before a window uses it (the data constraints
// of the evaluation, interpolation and point display windows). A reader calls, for each file in turn:
// prepare with the file's first line, firstRecord with its first data line (before asking about it),
// then passes for every record.
//
// A UserError from prepare or firstRecord means the file cannot be filtered: the reader reports it and
// goes on with the next file. A FilterStopsRun means the filter cannot work at all: the run ends.
#include "core/shell/UserError.h"

#include <string_view>

namespace vorda {

class FilterStopsRun : public UserError {
public:
    using UserError::UserError;
};

class RecordFilter {
public:
    virtual ~RecordFilter() = default;
    // Per file: the column names of its first line; path names the file in messages.
    virtual void prepare(std::string_view header, std::string_view path) = 0;
    // Per file: its first data line, from which a filter may tell what kind of values a column holds.
    virtual void firstRecord(std::string_view line) = 0;
    // True when the record (one whole data line) passes every test.
    virtual bool passes(std::string_view line) = 0;
};

// No tests: every record passes.
class PassAllRecords final : public RecordFilter {
public:
    void prepare(std::string_view, std::string_view) override {}
    void firstRecord(std::string_view) override {}
    bool passes(std::string_view) override { return true; }
};

// Reads one file of a run over several files: a UserError from read (the file cannot be read, lacks a
// column, cannot be filtered) goes to report and the run goes on with the next file; a FilterStopsRun
// ends the run.
template <class Read, class Report>
void readOneOfFiles(Read&& read, Report&& report) {
    try {
        read();
    } catch (const FilterStopsRun&) {
        throw;
    } catch (const UserError& e) {
        report(e.what());
    }
}

}  // namespace vorda
