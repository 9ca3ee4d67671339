// How xthost inspect prints: results in order, and a progress line while a
// long batch runs at a terminal.
#include <unistd.h>

#include <cstdio>

#include "Inspect.h"
#include "commands.h"

namespace xthosttool {

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRefresh = std::chrono::milliseconds(200);

bool WriteAll(const std::string& text, std::FILE* out)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

ProgressLine::ProgressLine(std::size_t total, const char* what, const char* unit)
    : total_(total), what_(what), unit_(unit), enabled_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()), last_(start_)
{
}

void ProgressLine::advance(std::size_t done)
{
    if (!enabled_ || done >= total_)
        return;
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < kQuietStart || (shown_ && now - last_ < kRefresh))
        return;
    last_ = now;
    shown_ = true;
    std::fprintf(stderr, "\r%s: %zu of %zu %s", what_, done, total_, unit_);
    std::fflush(stderr);
}

void ProgressLine::clear()
{
    if (!shown_)
        return;
    shown_ = false;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

bool ResultPrinter::printHeader(const std::string& header)
{
    return WriteAll(header, stdout) && !std::ferror(stdout);
}

bool ResultPrinter::print(const InspectResult& result)
{
    refused_ += result.refused ? 1 : 0;
    shown_ += result.shown ? 1 : 0;
    if (!result.err.empty()) {
        progress_.clear();
        WriteAll(result.err, stderr);
    }
    if (result.out.empty())
        return true;
    // Text blocks are set apart by an empty line; JSON is one object a line.
    if (!options_.json && !options_.csv && result.shown && !first_ &&
        std::fputc('\n', stdout) == EOF)
        return StandardOutputFailed();
    if (result.shown)
        first_ = false;
    return (WriteAll(result.out, stdout) && !std::ferror(stdout)) || StandardOutputFailed();
}

}  // namespace xthosttool
