// Process Manager: see Processes.h.
#include <Processes.h>

#include <platform/DesktopBackend.h>
#include <platform/HFSPaths.h>
#include <platform/MacRoman.h>

#include "appleevents/process_table.h"
#include "desktop/glib_util.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace macsys {

// The desktop backend is asked on each call and nothing is cached, so the answer may differ
// between two calls.
bool FileManagerRuns() { return CurrentDesktopBackend().FileManagerAvailable(); }

KnownProcess ProcessOf(const ProcessSerialNumber& psn)
{
    // Both known processes have a high half of 0.
    if (psn.highLongOfPSN != 0)
        return KnownProcess::none;
    // kCurrentProcess and the real number both lead to self, so callers compare the KnownProcess
    // and not the raw numbers.
    if (psn.lowLongOfPSN == kCurrentProcess || psn.lowLongOfPSN == kSelfPSN.lowLongOfPSN)
        return KnownProcess::self;
    if (psn.lowLongOfPSN == kFileManagerPSN.lowLongOfPSN && FileManagerRuns())
        return KnownProcess::fileManager;
    return KnownProcess::none;
}

}  // namespace macsys

namespace {

using macsys::KnownProcess;

// A Str31 of a UTF-8 name in Mac Roman ('?' for each byte of a name Mac
// Roman cannot spell), cut at 31 bytes.
void CopyName(const std::string& utf8, StringPtr out)
{
    std::string roman;
    if (auto converted = macsys::UTF8ToMacRoman(utf8)) {
        roman = *converted;
    } else {
        for (const char c : utf8)
            roman.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
    }
    // A Str31 is a length byte plus at most 31 characters, so `out` needs room for 32 bytes.
    roman.resize(std::min<std::size_t>(roman.size(), 31));
    out[0] = UInt8(roman.size());
    std::memcpy(out + 1, roman.data(), roman.size());
}

std::string ProgramPath()
{
    char path[4096] = {};
    // readlink adds no terminator, so the string is built from the returned length. A failure
    // gives an empty path.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string();
}

// The FSSpec of the desktop entry that opens folders, if there is one.
bool FileManagerSpec(FSSpec* spec)
{
    const char* home = g_get_home_dir();
    // The home folder serves as a sample folder: the application that opens it is taken to be the
    // file manager. "/" stands in when no home is known.
    auto app = macsys::CurrentDesktopBackend().DefaultApplicationFor(home ? home : "/");
    return app.ok() && macsys::FSSpecFromPosixPath(app.value, spec) == noErr;
}

}  // namespace

OSErr GetCurrentProcess(ProcessSerialNumber* PSN)
{
    if (!PSN)
        return paramErr;
    *PSN = macsys::kSelfPSN;
    return noErr;
}

OSErr GetNextProcess(ProcessSerialNumber* PSN)
{
    if (!PSN)
        return paramErr;
    // The walk starts from {0, kNoProcess} and goes to this process, then to the file manager if
    // it runs, then to the end.
    if (PSN->highLongOfPSN == 0 && PSN->lowLongOfPSN == kNoProcess) {
        *PSN = macsys::kSelfPSN;
        return noErr;
    }
    // At the end the number is set back to kNoProcess along with procNotFound, so a further call
    // starts the walk again. A number that names no process gives paramErr and is left as it is,
    // which also happens when the file manager goes away during the walk.
    switch (macsys::ProcessOf(*PSN)) {
    case KnownProcess::self:
        if (macsys::FileManagerRuns()) {
            *PSN = macsys::kFileManagerPSN;
            return noErr;
        }
        *PSN = ProcessSerialNumber{0, kNoProcess};
        return procNotFound;
    case KnownProcess::fileManager: *PSN = ProcessSerialNumber{0, kNoProcess}; return procNotFound;
    case KnownProcess::none: break;
    }
    return paramErr;
}

OSErr GetProcessInformation(const ProcessSerialNumber* PSN, ProcessInfoRec* info)
{
    // The caller sets processInfoLength beforehand; a record declared too short is refused before
    // anything is written.
    if (!PSN || !info || info->processInfoLength < kMinProcessInfoLength)
        return paramErr;
    const KnownProcess process = macsys::ProcessOf(*PSN);
    if (process == KnownProcess::none)
        return procNotFound;
    const bool self = process == KnownProcess::self;
    // Writes the fixed number, so a query for {0, kCurrentProcess} comes back with kSelfPSN.
    info->processNumber = self ? macsys::kSelfPSN : macsys::kFileManagerPSN;
    info->processType = FOUR_CHAR_CODE(self ? "APPL" : "FNDR");
    info->processSignature = FOUR_CHAR_CODE(self ? "????" : "MACS");
    info->processMode = 0;
    info->processLocation = nullptr;
    info->processSize = 0;
    info->processFreeMem = 0;
    info->processLauncher = ProcessSerialNumber{0, kNoProcess};
    info->processLaunchDate = 0;
    info->processActiveTime = 0;
    // The name and the FSSpec are written through pointers the caller put in the record, and
    // either may be null to skip it.
    if (info->processName)
        CopyName(self ? macsys::glib::TakeString(g_path_get_basename(ProgramPath().c_str()))
                      : std::string("File Manager"),
                 info->processName);
    if (info->processAppSpec) {
        // When the program or the folder application cannot be located, the caller gets a zeroed
        // FSSpec and the call still succeeds.
        FSSpec spec{};
        const bool known = self ? macsys::FSSpecFromPosixPath(ProgramPath(), &spec) == noErr
                                : FileManagerSpec(&spec);
        *info->processAppSpec = known ? spec : FSSpec{};
    }
    return noErr;
}

OSErr SetFrontProcess(const ProcessSerialNumber* PSN)
{
    if (!PSN)
        return paramErr;
    // Checks only that the process is known; nothing is brought to the front.
    return macsys::ProcessOf(*PSN) == KnownProcess::none ? OSErr(procNotFound) : OSErr(noErr);
}

OSErr SameProcess(const ProcessSerialNumber* PSN1, const ProcessSerialNumber* PSN2, Boolean* result)
{
    if (!PSN1 || !PSN2 || !result)
        return paramErr;
    const KnownProcess a = macsys::ProcessOf(*PSN1);
    const KnownProcess b = macsys::ProcessOf(*PSN2);
    // Both must name a process that is there. Two equal file manager numbers give procNotFound
    // while it is not running, whereas kCurrentProcess and kSelfPSN compare as the same.
    if (a == KnownProcess::none || b == KnownProcess::none)
        return procNotFound;
    *result = a == b;
    return noErr;
}
