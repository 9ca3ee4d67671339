// xthost inspect: the pieces of the command shared by its files.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Host.h"

namespace xthosttool {

struct InspectOptions {
    bool json = false;
    bool csv = false;  // one line a file under a header row (wins over json)
    std::optional<SInt32> units;
    std::string scaleText;  // as given, for the worker processes
    Fixed horizontalScale = 0x00010000;
    Fixed verticalScale = 0x00010000;
    bool recursive = false;
    unsigned jobs = 1;
    std::string plugin;
    std::string trace;
    xthost::HostOptions host;
    std::string stateHome;
    std::vector<std::string> operands;
    std::string filesFrom;      // --files-from FILE ("-": standard input)
    bool nulSeparated = false;  // -0: its names end with a NUL, not a newline
    bool summary = false;       // the closing count even when stderr is no terminal
    // A process of --jobs: reads its files from standard input and writes
    // framed results (inspect_jobs.cpp).
    bool worker = false;
};

// Reads the command line into *options, its operands moved out of `args`:
// -1 to go on, else the exit status (0 after the help, 2 after a usage
// error).
int ParseInspectCommandLine(std::vector<std::string>&& args, InspectOptions* options);

// One file to inspect.
struct InspectInput {
    std::string path;     // as given, or as the walk of a folder named it
    bool walked = false;  // found in a folder by -r: passed over when it is no picture
    std::string refusal;  // why it is refused before it is opened (a folder without -r)
    // An operand not looked at yet: whoever inspects it first refuses a
    // folder, as ExpandOperands would have (see UncheckedOperands).
    bool unchecked = false;
};

// The files named by the operands, folders walked when -r asks. Each
// operand keeps its place; a folder's pictures come in sorted order.
std::vector<InspectInput> ExpandOperands(const std::vector<std::string>& operands, bool recursive);
// The operand as ExpandOperands takes it without -r: a folder is refused.
InspectInput CheckedOperand(const std::string& operand);
// The operands, each unchecked: without -r nothing is walked, so the
// processes of --jobs look at them, not the one that deals them out (a
// look at each of 10,000 files before any process starts).
std::vector<InspectInput> UncheckedOperands(const std::vector<std::string>& operands);

// Appends the names in `file` ("-": standard input) to *names, each ended
// by a newline, or by a NUL when `nulSeparated` (the last one's end may be
// missing). False with *error when the file cannot be read.
bool ReadNames(const std::string& file, bool nulSeparated, std::vector<std::string>* names,
               std::string* error);

// What inspecting one file printed.
struct InspectResult {
    std::string out;       // for standard output: the JSON line or the text block
    std::string err;       // for standard error: why it was refused, or a warning
    bool shown = false;    // `out` holds the file's rows
    bool refused = false;  // the file could not be shown (exit status 1)
    bool fatal = false;    // nothing more can be shown (the plug-in failed)
};

// The host with the plug-in loaded, showing one file at a time, each in a
// layout of its own that is closed once its rows are read.
class Inspector {
public:
    explicit Inspector(const InspectOptions& options);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // Loads the plug-in; false with `error` when it cannot.
    bool start(std::string* error);
    InspectResult inspect(const InspectInput& input);
    // The first misuse of the host by the plug-in, if any.
    std::optional<std::string> misuse() const;
    // Ends the trace (--trace): false, with a message on standard error,
    // when any of it was lost.
    bool finishTrace();

private:
    struct State;
    const InspectOptions& options_;
    std::unique_ptr<State> state_;
};

// How the desktop's files read for a batch of `files` are checked before
// each use: with stats for a small batch, else with inotify watches.
// Before the first file is inspected.
void ChooseDesktopChecks(size_t files);

// The header row of --csv: sourceFile, the rows, the values, error.
std::string InspectCsvHeader();

// The result of a file that is refused, with `reason`.
InspectResult Refusal(const InspectOptions& options, const std::string& path,
                      const std::string& reason);

// A line on standard error that says how far a long batch has got, kept
// only when standard error is a terminal and the batch has run for a second.
class ProgressLine {
public:
    // "WHAT: 10 of 100 UNIT".
    explicit ProgressLine(std::size_t total, const char* what = "xthost inspect",
                          const char* unit = "files");
    ~ProgressLine() { clear(); }
    void advance(std::size_t done);
    // Takes the line away (before other text goes to standard error).
    void clear();

private:
    std::size_t total_;
    const char* what_;
    const char* unit_;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

// Writes results in order: standard error first, then the rows, a text
// block set off from the one before by an empty line.
class ResultPrinter {
public:
    ResultPrinter(const InspectOptions& options, ProgressLine& progress)
        : options_(options), progress_(progress)
    {
    }
    // False once standard output cannot be written.
    bool print(const InspectResult& result);
    bool printHeader(const std::string& header);
    bool anyRefused() const { return refused_ != 0; }
    std::size_t shown() const { return shown_; }
    std::size_t refused() const { return refused_; }

private:
    const InspectOptions& options_;
    ProgressLine& progress_;
    bool first_ = true;
    std::size_t shown_ = 0;
    std::size_t refused_ = 0;
};

// Runs the inputs in `jobs` worker processes and prints their results in
// input order. The exit status.
int RunInspectJobs(const InspectOptions& options, const std::vector<InspectInput>& inputs,
                   ResultPrinter& printer, ProgressLine& progress);
// The worker side of RunInspectJobs: the exit status.
int RunInspectWorker(const InspectOptions& options);

}  // namespace xthosttool
