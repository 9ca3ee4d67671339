// Desktop entry files and the Exec line: see platform/DesktopEntry.h.
#include <platform/DesktopEntry.h>

#include "desktop/file_stamps.h"
#include "desktop/glib_util.h"
#include "desktop/installed_application.h"
#include "desktop/key_files.h"
#include "files/FinderInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace macsys {
namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;  // "Desktop Entry"

std::string StringKey(GKeyFile* file, const char* key)
{
    return glib::TakeString(g_key_file_get_string(file, kGroup, key, nullptr));
}

std::string LocaleStringKey(GKeyFile* file, const char* key)
{
    return glib::TakeString(g_key_file_get_locale_string(file, kGroup, key, nullptr, nullptr));
}

bool BooleanKey(GKeyFile* file, const char* key)
{
    return g_key_file_get_boolean(file, kGroup, key, nullptr) != FALSE;
}

// Notes the paths where g_find_program_in_path looks for `program`, before
// it looks: a name with a slash is looked at as it is, a bare name in each
// folder of PATH (or GLib's default).
void NoteProgramPaths(const std::string& program, FileStamps* noted)
{
    if (program.find('/') != std::string::npos) {
        if (program[0] == '/')
            noted->Add(program);
        else
            noted->Distrust();  // relative to the current folder
        return;
    }
    const char* path = g_getenv("PATH");
    glib::StrvPtr folders(g_strsplit(path != nullptr ? path : "/bin:/usr/bin:.", ":", -1));
    for (gchar** folder = folders.get(); *folder != nullptr; ++folder) {
        if (!g_path_is_absolute(*folder)) {
            noted->Distrust();  // an empty or relative folder is the current one
            continue;
        }
        noted->Add(std::string(*folder) + "/" + program);
    }
}

// A program name as the Desktop Entry rules allow it: absolute, or a bare name
// looked up in PATH. Either way it must be there and executable.
bool ProgramFound(const std::string& program, FileStamps* noted = nullptr)
{
    if (program.empty())
        return false;
    if (noted != nullptr)
        NoteProgramPaths(program, noted);
    glib::CharPtr found(g_find_program_in_path(program.c_str()));
    return found != nullptr;
}

// Splits an Exec line into words by the Desktop Entry quoting rules (a
// subset of the POSIX shell's, which g_shell_parse_argv implements as a
// tokenizer only: nothing is expanded or run). False when it cannot be split.
bool SplitExecLine(const std::string& exec, std::vector<std::string>* words)
{
    gint argc = 0;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr))
        return false;
    glib::StrvPtr owned(argv);
    words->assign(argv, argv + argc);
    return !words->empty();
}

bool IsFileCode(char code) { return code == 'f' || code == 'F' || code == 'u' || code == 'U'; }

// Field codes the Desktop Entry rules deprecate: removed from the command line.
bool IsDeprecatedCode(char code)
{
    return code == 'd' || code == 'D' || code == 'n' || code == 'N' || code == 'v' || code == 'm';
}

// Expands the field codes of one word that is not a field code by itself.
// Only %f and %u may stand inside a word; %F, %U and %i expand to a list, so
// they must be words of their own. Sets *dropped when the word held nothing
// but deprecated codes, which the Desktop Entry rules remove with the word.
DesktopError ExpandWord(const std::string& word, const DesktopEntry& entry,
                        const std::string& argument, LaunchArgument kind, int* fileCodes,
                        std::string* out, bool* dropped)
{
    out->clear();
    bool kept = false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out->push_back(word[i]);
            kept = true;
            continue;
        }
        if (++i == word.size())
            return DesktopError::badCommand;  // a lone '%' at the end
        const char code = word[i];
        if (code == '%') {
            out->push_back('%');
            kept = true;
        } else if (code == 'f' || code == 'u') {
            if (code == 'f' && kind == LaunchArgument::url)
                return DesktopError::badCommand;
            ++*fileCodes;
            out->append(argument);
            kept = true;
        } else if (code == 'c') {
            out->append(entry.name);
            kept = true;
        } else if (code == 'k') {
            out->append(entry.path);
            kept = true;
        } else if (!IsDeprecatedCode(code)) {
            return DesktopError::badCommand;  // %F %U %i inside a word, or no such code
        }
    }
    *dropped = !kept;
    return DesktopError::none;
}

DesktopResult<DesktopEntry> ReadDesktopEntry(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return {DesktopError::notFound, {}};
    if (!S_ISREG(info.st_mode))
        return {DesktopError::notAnApplication, {}};

    glib::KeyFilePtr file(g_key_file_new());
    if (!LoadKeyFile(file.get(), path))
        return {DesktopError::notAnApplication, {}};
    glib::CharPtr start(g_key_file_get_start_group(file.get()));
    if (!start || std::string(start.get()) != kGroup)
        return {DesktopError::notAnApplication, {}};

    DesktopEntry entry;
    entry.path = path;
    entry.type = StringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_TYPE);
    entry.name = LocaleStringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_NAME);
    entry.icon = LocaleStringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_ICON);
    entry.exec = StringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_EXEC);
    entry.tryExec = StringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
    entry.workingDirectory = StringKey(file.get(), G_KEY_FILE_DESKTOP_KEY_PATH);
    entry.hidden = BooleanKey(file.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN);
    entry.terminal = BooleanKey(file.get(), G_KEY_FILE_DESKTOP_KEY_TERMINAL);
    entry.dbusActivatable = BooleanKey(file.get(), "DBusActivatable");
    return {DesktopError::none, std::move(entry)};
}

bool HasDesktopSuffix(const std::string& path)
{
    return g_str_has_suffix(path.c_str(), ".desktop");
}

// Whether a regular file is a program this user may run: the execute bit
// alone is not enough (on some mounts every file has it), the first bytes
// must say so too, by the rule that gives such a file the Finder type 'APPL'.
bool IsExecutableProgram(const std::string& path)
{
    if (access(path.c_str(), X_OK) != 0)
        return false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[64];
    const ssize_t n = pread(fd, head, sizeof head, 0);
    close(fd);
    if (n <= 0)
        return false;
    const std::string name = glib::TakeString(g_path_get_basename(path.c_str()));
    return files::DerivedFileType(head, size_t(n), name, true) == FOUR_CHAR_CODE("APPL");
}

std::string WhyNotAnApplicationEntry(const std::string& path)
{
    auto read = LoadDesktopEntry(path);
    if (!read.ok())
        return "it is not a readable desktop entry (a key file whose first group is "
               "[Desktop Entry])";
    const DesktopEntry& entry = read.value;
    if (entry.type != G_KEY_FILE_DESKTOP_TYPE_APPLICATION)
        return "its desktop entry is of Type=" + (entry.type.empty() ? "(none)" : entry.type) +
               ", not Application";
    if (entry.name.empty())
        return "its desktop entry has no Name";
    if (entry.hidden)
        return "its desktop entry is Hidden, which counts as deleted";
    if (!entry.dbusActivatable && !BuildLaunchArgv(entry, {}, LaunchArgument::file).ok())
        return entry.exec.empty() ? "its desktop entry has no Exec line"
                                  : "its desktop entry's Exec line cannot be launched";
    return {};
}

// The languages the localized keys are read in, as GLib takes them from
// the environment at the time of the call.
std::string LanguageNames()
{
    std::string names;
    for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name)
        names += std::string(*name) + ":";
    return names;
}

// Entries read, for the process, by path and languages: the same few (the
// default application's, an application's whose name or icon is shown) are
// asked for on every step of the picture window. Each is read again when
// its file changed.
KeptReadings<DesktopResult<DesktopEntry>> gKeptEntries(64);

}  // namespace

size_t DesktopEntryReadCount() { return gKeptEntries.Reads(); }

DesktopResult<DesktopEntry> LoadDesktopEntry(const std::string& path)
{
    return gKeptEntries.Get(path + '\0' + LanguageNames(), [&](FileStamps* stamps) {
        stamps->Add(path);
        return ReadDesktopEntry(path);
    });
}

std::string WhyNotAnApplication(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return "there is no such item";
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file";
    if (HasDesktopSuffix(path))
        return WhyNotAnApplicationEntry(path);
    if (IsExecutableProgram(path))
        return {};
    return access(path.c_str(), X_OK) == 0
               ? "it is executable but no program (neither an ELF file nor a \"#!\" script)"
               : "it is neither a desktop entry nor an executable program";
}

bool IsInstalledApplication(const DesktopEntry& entry, FileStamps* noted)
{
    if (entry.type != G_KEY_FILE_DESKTOP_TYPE_APPLICATION || entry.hidden)
        return false;
    if (!entry.tryExec.empty() && !ProgramFound(entry.tryExec, noted))
        return false;
    if (entry.exec.empty())
        return true;
    std::vector<std::string> words;
    return SplitExecLine(entry.exec, &words) && ProgramFound(words[0], noted);
}

bool IsInstalledApplication(const DesktopEntry& entry)
{
    return IsInstalledApplication(entry, nullptr);
}

DesktopResult<std::vector<std::string>>
BuildLaunchArgv(const DesktopEntry& entry, const std::string& argument, LaunchArgument kind)
{
    const DesktopResult<std::vector<std::string>> bad{DesktopError::badCommand, {}};
    std::vector<std::string> words;
    if (entry.exec.empty() || !SplitExecLine(entry.exec, &words))
        return bad;
    // The program itself is never a field code, and a relative name with a
    // slash would depend on the caller's working folder.
    const std::string& program = words[0];
    if (program.find('%') != std::string::npos ||
        (program.find('/') != std::string::npos && program[0] != '/'))
        return bad;

    std::vector<std::string> argv;
    if (entry.terminal)
        argv = {"x-terminal-emulator", "-e"};
    argv.push_back(program);

    int fileCodes = 0;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() == 2 && word[0] == '%' && IsFileCode(word[1])) {
            if (kind == LaunchArgument::url && (word[1] == 'f' || word[1] == 'F'))
                return bad;
            ++fileCodes;
            if (!argument.empty())
                argv.push_back(argument);
            continue;
        }
        if (word == "%i") {
            if (!entry.icon.empty()) {
                argv.push_back("--icon");
                argv.push_back(entry.icon);
            }
            continue;
        }
        std::string expanded;
        bool dropped = false;
        if (ExpandWord(word, entry, argument, kind, &fileCodes, &expanded, &dropped) !=
            DesktopError::none)
            return bad;
        if (!dropped)
            argv.push_back(std::move(expanded));
    }
    // "A command line may contain at most one %f, %u, %F or %U field code."
    if (fileCodes > 1)
        return bad;
    return {DesktopError::none, std::move(argv)};
}

DesktopResult<LaunchPlan> PrepareLaunch(const std::string& entryPath, const std::string& argument,
                                        LaunchArgument kind)
{
    if (!g_path_is_absolute(entryPath.c_str()) || (kind == LaunchArgument::url && argument.empty()))
        return {DesktopError::badArgument, {}};
    if (kind == LaunchArgument::file && !argument.empty()) {
        // Relative documents are refused: one whose name starts with '-'
        // would reach the program looking like an option.
        if (!g_path_is_absolute(argument.c_str()))
            return {DesktopError::badArgument, {}};
        struct stat info {};
        if (stat(argument.c_str(), &info) != 0)
            return {DesktopError::notFound, {}};
    }

    if (!HasDesktopSuffix(entryPath) && IsExecutableProgram(entryPath)) {
        // A program chosen as an application takes the document as its one
        // argument, with no shell between.
        LaunchPlan plan;
        plan.argv.push_back(entryPath);
        if (!argument.empty())
            plan.argv.push_back(argument);
        return {DesktopError::none, std::move(plan)};
    }
    auto entry = LoadDesktopEntry(entryPath);
    if (!entry.ok())
        return {entry.error, {}};
    const DesktopEntry& e = entry.value;
    if (e.type != G_KEY_FILE_DESKTOP_TYPE_APPLICATION || e.hidden)
        return {DesktopError::notAnApplication, {}};
    if (!e.tryExec.empty() && !ProgramFound(e.tryExec))
        return {DesktopError::notAnApplication, {}};

    auto argv = BuildLaunchArgv(e, argument, kind);
    const bool programFound = argv.ok() && ProgramFound(argv.value[0]);
    LaunchPlan plan;
    plan.applicationId = ActivatableApplicationId(e);
    if (plan.applicationId.empty()) {
        if (!argv.ok())
            return {argv.error, {}};
        if (!programFound)
            return {DesktopError::launchFailed, {}};
    } else if (!argument.empty()) {
        std::string uri =
            kind == LaunchArgument::url
                ? argument
                : glib::TakeString(g_filename_to_uri(argument.c_str(), nullptr, nullptr));
        if (uri.empty())
            return {DesktopError::badArgument, {}};
        plan.uris.push_back(std::move(uri));
    }
    if (programFound) {
        plan.argv = std::move(argv.value);
        plan.workingDirectory = e.workingDirectory;
    }
    return {DesktopError::none, std::move(plan)};
}

std::string ActivatableApplicationId(const DesktopEntry& entry)
{
    if (!entry.dbusActivatable)
        return {};
    std::string id = glib::TakeString(g_path_get_basename(entry.path.c_str()));
    constexpr std::string_view kSuffix = ".desktop";
    if (id.size() <= kSuffix.size() ||
        id.compare(id.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return {};
    id.resize(id.size() - kSuffix.size());
    // A well-known name, never a connection's unique ":1.42".
    if (!g_dbus_is_name(id.c_str()) || g_dbus_is_unique_name(id.c_str()))
        return {};
    return id;
}

std::string ApplicationObjectPath(const std::string& applicationId)
{
    std::string path = "/" + applicationId;
    for (char& c : path) {
        if (c == '.')
            c = '/';
        else if (c == '-')
            c = '_';
    }
    return path;
}

DesktopError SpawnDetached(const LaunchPlan& plan)
{
    if (plan.argv.empty())
        return DesktopError::badArgument;
    std::vector<gchar*> argv;
    for (const std::string& arg : plan.argv)
        argv.push_back(const_cast<gchar*>(arg.c_str()));
    argv.push_back(nullptr);

    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an
    // intermediate child, so it is reaped by init and leaves no zombie here.
    // Its output is discarded: the host's own standard output is a transcript
    // that an application must not write into. Its diagnostics stay visible.
    const auto flags =
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL | G_SPAWN_STDOUT_TO_DEV_NULL);
    const char* folder = plan.workingDirectory.empty() ? nullptr : plan.workingDirectory.c_str();
    glib::ErrorSlot error;
    if (!g_spawn_async(folder, argv.data(), nullptr, flags, nullptr, nullptr, nullptr, error.out()))
        return DesktopError::launchFailed;
    return DesktopError::none;
}

}  // namespace macsys
