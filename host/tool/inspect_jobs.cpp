// xthost inspect --jobs N: N host processes over the files, results printed
// in input order.
//
// The files are dealt out in turn: file k of the batch goes to process
// k mod N. Each process is this program run as "inspect --worker" with the
// same options; it reads its files from standard input (a file of its own,
// so no pipe can fill up before it starts) and writes, for each in order,
// one frame to standard output:
//
//   FLAGS OUT ERR\n   then OUT bytes for standard output, ERR bytes for
//                     standard error
//
// FLAGS is the sum of 1 (shown), 2 (refused) and 4 (fatal). The parent
// prints frame k from process k mod N, so in input order, but it reads
// every process's pipe as soon as it has bytes, into a buffer of that
// process's own: a process that is ahead of the others, or one that the
// machine runs sooner, is not held back by a full pipe until the parent
// wants its next frame (up to kAheadLimit bytes a process). A process that
// stops early leaves its remaining files refused, with the reason.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BuildEmulator.h"
#include "Inspect.h"
#include "commands.h"

extern char** environ;

namespace xthosttool {

namespace {

constexpr unsigned kShown = 1, kRefused = 2, kFatal = 4;

// How a worker finds the program it runs.
constexpr const char* kSelf = "/proc/self/exe";

// The emulator's words and this program's own path before the worker's
// arguments, when a cross build runs under an emulator: the kernel cannot
// start this program's architecture by itself.
std::vector<std::string> EmulatedWorkerArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    for (const char* const* word = kBuildEmulator; *word != nullptr; ++word)
        words.push_back(*word);
    char self[4096];
    ssize_t n = readlink(kSelf, self, sizeof self - 1);
    words.push_back(n > 0 ? std::string(self, size_t(n)) : std::string(kSelf));
    words.insert(words.end(), arguments.begin() + 1, arguments.end());
    return words;
}

// How far a process's frames may run ahead of the one the parent prints
// before its pipe is left to fill: the output of a few thousand files.
constexpr size_t kAheadLimit = size_t(16) << 20;
constexpr size_t kReadSize = 64 * 1024;

struct Worker {
    pid_t pid = -1;
    int frames = -1;       // its standard output
    std::string buffered;  // what was read of it and not yet printed
    size_t start = 0;      // where in `buffered` the next frame starts
    bool ended = false;    // its standard output is at its end (or broken)
    bool stopped = false;  // no more frames come from it
    std::string why;       // why it stopped early
};

// The worker's command line: the options that decide what a file shows.
std::vector<std::string> WorkerArguments(const InspectOptions& options)
{
    std::vector<std::string> args{"xthost", "inspect", "--worker", "--plugin", options.plugin};
    if (options.json)
        args.push_back("--json");
    if (options.csv)
        args.push_back("--csv");
    if (options.units) {
        args.push_back("--units");
        args.push_back(std::to_string(*options.units));
    }
    if (!options.scaleText.empty()) {
        args.push_back("--scale");
        args.push_back(options.scaleText);
    }
    if (!options.host.configHome.empty()) {
        args.push_back("--config-home");
        args.push_back(options.host.configHome.string());
    }
    if (!options.stateHome.empty()) {
        args.push_back("--state-home");
        args.push_back(options.stateHome);
    }
    return args;
}

// The worker's list of files: an unlinked temporary file, one entry a file,
// "w" (walked), "o" (an operand not looked at yet) or "f" and the path, each
// ended by a NUL byte.
int FileList(const std::vector<const InspectInput*>& inputs, std::string* error)
{
    // In memory (no inode made on a disk's journal for each process), else
    // in $TMPDIR where memory files are refused.
    int fd = memfd_create("xthost-inspect-files", MFD_CLOEXEC);
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp != nullptr && *tmp ? tmp : "/tmp";
    if (fd < 0)
        fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot make a file list in " + folder + ": " + std::strerror(errno);
        return -1;
    }
    std::string text;
    for (const InspectInput* input : inputs) {
        text += input->walked ? 'w' : input->unchecked ? 'o' : 'f';
        text += input->path;
        text += '\0';
    }
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = std::string("cannot write a file list: ") + std::strerror(errno);
            close(fd);
            return -1;
        }
        done += size_t(n);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

bool StartWorker(const std::vector<std::string>& arguments, int list, Worker* worker,
                 std::string* error)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, list, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const bool emulated = kBuildEmulator[0] != nullptr;
    const std::vector<std::string> words =
        emulated ? EmulatedWorkerArguments(arguments) : arguments;
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int failed = emulated
                     ? posix_spawnp(&worker->pid, argv[0], &actions, nullptr, argv.data(), environ)
                     : posix_spawn(&worker->pid, kSelf, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        worker->pid = -1;
        *error = std::string("cannot start a host process: ") + std::strerror(failed);
        return false;
    }
    worker->frames = pipeFds[0];
    return true;
}

std::string ExitText(int status)
{
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Waits for the worker; its exit status, or -1 when it was already reaped.
int Reap(Worker& worker)
{
    if (worker.frames >= 0) {
        close(worker.frames);
        worker.frames = -1;
    }
    if (worker.pid < 0)
        return -1;
    int status = 0;
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    worker.pid = -1;
    return status;
}

// Reads what the worker's pipe holds now, once.
void ReadAvailable(Worker& worker)
{
    // What was printed goes before the buffer grows, so it stays about the
    // size of the frames not printed yet.
    if (worker.start > 0 && worker.start * 2 >= worker.buffered.size()) {
        worker.buffered.erase(0, worker.start);
        worker.start = 0;
    }
    const size_t have = worker.buffered.size();
    worker.buffered.resize(have + kReadSize);
    ssize_t n;
    do
        n = read(worker.frames, worker.buffered.data() + have, kReadSize);
    while (n < 0 && errno == EINTR);
    worker.buffered.resize(have + size_t(std::max<ssize_t>(n, 0)));
    if (n <= 0 && !(n < 0 && errno == EAGAIN))
        worker.ended = true;
}

// Waits until one of the workers has bytes (or ends) and reads them: every
// worker not at its end whose buffer is under the limit, and `wanted`
// whatever its buffer holds, since its next frame is not whole yet.
void ReadWorkers(std::vector<Worker>& workers, const Worker& wanted)
{
    std::vector<pollfd> polled;
    std::vector<Worker*> polledWorkers;
    for (Worker& worker : workers) {
        if (worker.ended || worker.frames < 0)
            continue;
        if (&worker != &wanted && worker.buffered.size() - worker.start >= kAheadLimit)
            continue;
        polled.push_back({worker.frames, POLLIN, 0});
        polledWorkers.push_back(&worker);
    }
    if (polled.empty())
        return;
    while (poll(polled.data(), polled.size(), -1) < 0) {
        if (errno != EINTR) {
            for (Worker* worker : polledWorkers)
                worker->ended = true;
            return;
        }
    }
    for (size_t i = 0; i < polled.size(); ++i)
        if (polled[i].revents != 0)
            ReadAvailable(*polledWorkers[i]);
}

// The size of the worker's next frame when all of it is buffered, with its
// parts in *result; 0 when more must be read; SIZE_MAX when it is broken.
size_t BufferedFrame(const Worker& worker, InspectResult* result)
{
    const std::string_view rest = std::string_view(worker.buffered).substr(worker.start);
    const size_t lineEnd = rest.find('\n');
    if (lineEnd == std::string_view::npos)
        return rest.size() > 64 ? SIZE_MAX : 0;  // a header is three numbers
    unsigned flags = 0;
    size_t outSize = 0, errSize = 0;
    const char* at = rest.data();
    const char* end = rest.data() + lineEnd;
    auto number = [&](auto* value) {
        auto [next, error] = std::from_chars(at, end, *value);
        at = next;
        if (error == std::errc() && at < end && *at == ' ')
            ++at;
        return error == std::errc();
    };
    if (!number(&flags) || !number(&outSize) || !number(&errSize) || at != end ||
        outSize > SIZE_MAX / 2 || errSize > SIZE_MAX / 2)
        return SIZE_MAX;
    const size_t size = lineEnd + 1 + outSize + errSize;
    if (rest.size() < size)
        return 0;
    result->out.assign(rest.data() + lineEnd + 1, outSize);
    result->err.assign(rest.data() + lineEnd + 1 + outSize, errSize);
    result->shown = flags & kShown;
    result->refused = flags & kRefused;
    result->fatal = flags & kFatal;
    return size;
}

// The next frame of `worker`, reading every worker's pipe while it waits;
// false when the worker has no more frames (it stopped).
bool ReadFrame(std::vector<Worker>& workers, Worker& worker, InspectResult* result)
{
    while (!worker.stopped) {
        const size_t size = BufferedFrame(worker, result);
        if (size == SIZE_MAX)
            break;
        if (size > 0) {
            worker.start += size;
            return true;
        }
        if (worker.ended)
            break;
        ReadWorkers(workers, worker);
    }
    return false;
}

bool WriteFrame(const InspectResult& result)
{
    unsigned flags =
        (result.shown ? kShown : 0) | (result.refused ? kRefused : 0) | (result.fatal ? kFatal : 0);
    std::printf("%u %zu %zu\n", flags, result.out.size(), result.err.size());
    std::fwrite(result.out.data(), 1, result.out.size(), stdout);
    std::fwrite(result.err.data(), 1, result.err.size(), stdout);
    return !std::ferror(stdout);
}

}  // namespace

int RunInspectJobs(const InspectOptions& options, const std::vector<InspectInput>& inputs,
                   ResultPrinter& printer, ProgressLine& progress)
{
    // Files refused before they are opened stay with this process.
    std::vector<const InspectInput*> work;
    for (const InspectInput& input : inputs)
        if (input.refusal.empty())
            work.push_back(&input);
    const size_t count = std::max<size_t>(1, std::min<size_t>(options.jobs, work.size()));

    std::vector<Worker> workers(count);
    const std::vector<std::string> arguments = WorkerArguments(options);
    int status = 0;
    for (size_t w = 0; w < count; ++w) {
        std::vector<const InspectInput*> share;
        for (size_t k = w; k < work.size(); k += count)
            share.push_back(work[k]);
        std::string error;
        int list = FileList(share, &error);
        bool started = list >= 0 && StartWorker(arguments, list, &workers[w], &error);
        if (list >= 0)
            close(list);
        if (!started) {
            workers[w].stopped = true;
            workers[w].why = error;
            status = 1;
        }
    }

    bool stop = false;
    size_t next = 0;  // the position in `work` of the next file from a worker
    for (size_t i = 0; i < inputs.size() && !stop; ++i) {
        const InspectInput& input = inputs[i];
        InspectResult result;
        if (!input.refusal.empty()) {
            result = Refusal(options, input.path, input.refusal);
        } else {
            Worker& worker = workers[next++ % count];
            if (!ReadFrame(workers, worker, &result)) {
                if (!worker.stopped) {
                    worker.stopped = true;
                    int exit = Reap(worker);
                    worker.why = "the host process stopped early (" + ExitText(exit) + ")";
                }
                result = Refusal(options, input.path, worker.why);
            }
        }
        stop = !printer.print(result) || result.fatal;
        progress.advance(i + 1);
    }
    progress.clear();

    for (Worker& worker : workers) {
        if (stop && worker.pid > 0)
            kill(worker.pid, SIGTERM);
        int exit = Reap(worker);
        if (exit != -1 && !(WIFEXITED(exit) && WEXITSTATUS(exit) == 0))
            status = 1;
    }
    return stop || printer.anyRefused() ? 1 : status;
}

int RunInspectWorker(const InspectOptions& options)
{
    // The share is read first: its size decides how the desktop's files
    // are checked, as a plain process's batch does.
    std::vector<std::string> entries;
    for (std::string entry; std::getline(std::cin, entry, '\0');)
        if (!entry.empty())
            entries.push_back(std::move(entry));
    ChooseDesktopChecks(entries.size());
    Inspector inspector(options);
    std::string error;
    bool started = inspector.start(&error);
    int status = 0;
    for (const std::string& entry : entries) {
        InspectInput input{entry.substr(1), entry[0] == 'w', {}, entry[0] == 'o'};
        InspectResult result =
            started ? inspector.inspect(input) : Refusal(options, input.path, error);
        // Frames go out as stdio's buffer fills, not one write a file: the
        // parent reads them as they come, whatever their grouping.
        if (!WriteFrame(result))
            return 1;
        if (result.fatal)
            return 1;
        status = result.refused ? 1 : status;
    }
    if (const auto misuse = inspector.misuse()) {
        std::fprintf(stderr, "xthost inspect: the plug-in misused the host: %s\n", misuse->c_str());
        return 1;
    }
    return started ? status : 1;
}

}  // namespace xthosttool
