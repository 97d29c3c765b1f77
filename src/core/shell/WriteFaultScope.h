#pragma once
// Test seam of FileWriter: while a WriteFaultScope lives, every FileWriter on the same thread counts its
// writes (each write() or line() call) and commits, and fails the chosen one as a full disk would: the
// temporary file is removed and FileWriteError is thrown with diskFull() set. When the scope ends the
// writers are left as they were, so no test leaves it set for the next. Work that writes files on
// other threads on a thread's behalf hands them its scope (current(), Adopted).
#include <string>
#include <utility>

namespace vorda {

class WriteFaultScope {
public:
    // Fails the n-th write (from 1) of all writers in the scope.
    static WriteFaultScope failingWrite(int n) { return WriteFaultScope(n, 0); }
    // Fails the n-th write (from 1) to a file whose path ends with suffix, whatever is written before:
    // for a run that writes many files, the one to fill the disk is named.
    static WriteFaultScope failingWriteTo(std::string suffix, int n = 1) {
        return WriteFaultScope(n, 0, std::move(suffix));
    }
    // Fails the n-th commit (from 1): the data were written, the flush to the disk fails.
    static WriteFaultScope failingCommit(int n = 1) { return WriteFaultScope(0, n); }
    // Fails the n-th commit (from 1) of a file whose path ends with suffix: for files written side by
    // side, whose commits come in no set order.
    static WriteFaultScope failingCommitTo(std::string suffix, int n = 1) { return WriteFaultScope(0, n, std::move(suffix)); }

    // The innermost scope of this thread; none outside tests.
    static WriteFaultScope* current();
    // While it lives, this thread's writers count in (and fail by) scope as well, as the thread that
    // handed it over would: for a run's files written by its helper threads. Counting is safe from
    // several threads at once.
    class Adopted {
    public:
        explicit Adopted(WriteFaultScope* scope);
        ~Adopted();
        Adopted(const Adopted&) = delete;
        Adopted& operator=(const Adopted&) = delete;

    private:
        WriteFaultScope* saved_;
    };
    // Fails nothing; counts, so that a test can then fail every write in turn.
    static WriteFaultScope counting() { return WriteFaultScope(0, 0); }

    ~WriteFaultScope();
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;

    int writes() const { return writes_; }
    int commits() const { return commits_; }
    bool fired() const { return fired_; }

    // Called by FileWriter: true when this write (to the file at path) or commit is the one to fail.
    static bool failThisWrite(const std::string& path);
    static bool failThisCommit(const std::string& path);

private:
    WriteFaultScope(int failWrite, int failCommit, std::string suffix = {});
    // Counts one write or commit (all of them, and those to a path ending with the suffix when there is
    // one) and tells whether it is the failAt-th, the one to fail.
    bool countFails(int& all, int& toSuffix, int failAt, const std::string& path);

    int failWrite_;
    int failCommit_;
    std::string suffix_;  // when set, only writes and commits to a path ending so count towards the failure
    int suffixWrites_ = 0;
    int suffixCommits_ = 0;
    int writes_ = 0;
    int commits_ = 0;
    bool fired_ = false;
    WriteFaultScope* outer_;
};

}  // namespace vorda
