// Desktop services. One conformance suite, instantiated for the GIO backend
// (on a sandbox of XDG folders) and for the recording backend; the
// default-application lookups of both checked against xdg-mime, an
// independent implementation of the mime-apps rules, and against GIO's own
// lookup; then what each backend does on its own (the reveal over D-Bus, the
// records).
//
// GIO reads the XDG folders once per process, so every lookup of the GIO
// backend and of GIO itself over a sandbox runs in a child process (this
// program, started with kChildFlag) whose whole environment is that
// sandbox's. main() also points this process's own folders at a sandbox
// before GIO is first used.
#include <Sound.h>
#include <platform/DesktopBackend.h>
#include <platform/DesktopEntry.h>
#include <platform/MimeApps.h>
#include <platform/RecordingBackend.h>

#include "support/CommandLine.h"
#include "support/OwnHome.h"
#include "support/desktop_sandbox.h"
#include "support/session_bus.h"

#include <gtest/gtest.h>

#include <gio/gdesktopappinfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

using macsys::AppIcon;
using macsys::DesktopError;
using macsys::DesktopResult;
using macsys::XdgSandbox;
using Scope = macsys::XdgSandbox::Scope;
using Argv = std::vector<std::string>;

namespace {

constexpr auto kWait = std::chrono::seconds(10);
constexpr const char* kChildFlag = "--gio-child";

// ---------------------------------------------------------------------------
// The GIO backend in a child process

int RunGioChild(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string op = argv[2], arg = argv[3];
    macsys::DesktopBackend& gio = macsys::GioDesktopBackend();
    DesktopResult<std::string> answer;
    if (op == "default-app") {
        answer = gio.DefaultApplicationFor(arg);
    } else if (op == "gio-default") {
        // GIO's own answer, which the backend's must equal.
        auto type = macsys::ContentTypeOfFile(arg);
        GAppInfo* app =
            type.ok() ? g_app_info_get_default_for_type(type.value.c_str(), FALSE) : nullptr;
        const char* file = app != nullptr && G_IS_DESKTOP_APP_INFO(app)
                               ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app))
                               : nullptr;
        answer = file != nullptr ? DesktopResult<std::string>{DesktopError::none, file}
                                 : DesktopResult<std::string>{DesktopError::noApplication, {}};
        if (app != nullptr)
            g_object_unref(app);
    } else if (op == "open-url") {
        answer = gio.OpenUrl(arg);
    } else {
        return 2;
    }
    std::printf("%s\n%s\n", macsys::DesktopErrorName(answer.error), answer.value.c_str());
    return 0;
}

std::string SelfPath()
{
    char path[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

DesktopError ErrorNamed(const std::string& name)
{
    for (int e = 0; e <= int(DesktopError::cancelled); ++e) {
        if (name == macsys::DesktopErrorName(DesktopError(e)))
            return DesktopError(e);
    }
    ADD_FAILURE() << "unknown error name from the child: " << name;
    return DesktopError::none;
}

DesktopResult<std::string> AskGioChild(const XdgSandbox& sandbox, const std::string& op,
                                       const std::string& arg)
{
    std::vector<std::string> argv = zptest::ProgramWords(SelfPath());
    argv.insert(argv.end(), {kChildFlag, op, arg});
    auto out = zptest::RunProgram(argv, sandbox.Environment());
    if (!out) {
        ADD_FAILURE() << "the GIO child for " << op << " " << arg << " failed";
        return {DesktopError::unavailable, {}};
    }
    const size_t newline = out->find('\n');
    const std::string name = out->substr(0, newline);
    std::string value = newline == std::string::npos ? "" : out->substr(newline + 1);
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return {ErrorNamed(name), value};
}

// ---------------------------------------------------------------------------
// The backend under test, with its sandbox

enum class Backend { gio, recording };

std::string BackendName(Backend backend) { return backend == Backend::gio ? "Gio" : "Recording"; }
void PrintTo(Backend backend, std::ostream* os) { *os << BackendName(backend); }

class Desktop {
public:
    explicit Desktop(Backend kind)
    {
        if (kind == Backend::gio)
            gioSandbox_ = std::make_unique<XdgSandbox>();
        else
            recording_ = std::make_unique<macsys::RecordingBackend>();
    }

    XdgSandbox& sandbox() { return recording_ ? recording_->Sandbox() : *gioSandbox_; }
    macsys::DesktopBackend& backend()
    {
        return recording_ ? static_cast<macsys::DesktopBackend&>(*recording_)
                          : macsys::GioDesktopBackend();
    }

    DesktopResult<std::string> DefaultApplicationFor(const std::string& path)
    {
        if (recording_)
            return recording_->DefaultApplicationFor(path);
        return AskGioChild(sandbox(), "default-app", path);
    }

    // What GIO's own lookup answers, for the GIO backend.
    std::optional<DesktopResult<std::string>> GioDefaultFor(const std::string& path)
    {
        if (recording_)
            return std::nullopt;
        return AskGioChild(sandbox(), "gio-default", path);
    }

    DesktopResult<std::string> OpenUrl(const std::string& url)
    {
        if (recording_)
            return recording_->OpenUrl(url);
        return AskGioChild(sandbox(), "open-url", url);
    }

    // The argument vector a launch gave the recorder program: what the
    // program really got (GIO), or what was recorded for it (recording).
    std::optional<Argv> ArgvOf(const zptest::ArgvRecorder& recorder)
    {
        if (!recording_)
            return zptest::TakeArgv(recorder, kWait);
        if (recording_->records().launches.empty())
            return std::nullopt;
        return recording_->records().launches.back().argv;
    }

    // Launches, then the argument vector the program got.
    std::optional<Argv> LaunchAndCapture(const std::string& entry, const std::string& document,
                                         const zptest::ArgvRecorder& recorder)
    {
        const DesktopError error = backend().LaunchApplication(entry, document);
        EXPECT_EQ(error, DesktopError::none) << macsys::DesktopErrorName(error);
        if (error != DesktopError::none)
            return std::nullopt;
        return ArgvOf(recorder);
    }

private:
    std::unique_ptr<XdgSandbox> gioSandbox_;
    std::unique_ptr<macsys::RecordingBackend> recording_;
};

// Sample bytes by which the shared MIME database knows a file.
const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0",
                            29);
const std::string kTiffBytes("II*\0\x08\0\0\0", 8);  // little-endian TIFF, first IFD at 8
const std::string kBmpBytes("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14);  // file header only
const std::string kCSource = "int main(void) { return 0; }\n";

std::string WriteDocument(const XdgSandbox& sandbox, const std::string& name,
                          const std::string& bytes = kPngBytes)
{
    return sandbox.WriteFile("docs/" + name, bytes);
}

// The desktop id of an entry path in the sandbox: its path below an
// applications folder, '/' read as '-'.
std::string DesktopIdOf(const XdgSandbox& sandbox, const std::string& path)
{
    for (Scope scope : {Scope::userData, Scope::systemData}) {
        const std::string folder = sandbox.Folder(scope) + "/";
        if (path.rfind(folder, 0) == 0) {
            std::string id = path.substr(folder.size());
            for (char& c : id)
                c = c == '/' ? '-' : c;
            return id;
        }
    }
    return "outside the sandbox: " + path;
}

// ---------------------------------------------------------------------------
// Default applications: the backends and xdg-mime on one table

void App(XdgSandbox& s, Scope scope, const std::string& relative, const std::string& mime = "",
         const std::string& exec = "/bin/true %f")
{
    s.WriteDesktopEntry(scope, relative, zptest::ApplicationEntry(relative, exec, mime));
}

void Defaults(XdgSandbox& s, Scope scope, const std::string& lines,
              const std::string& file = "mimeapps.list")
{
    s.WriteMimeApps(scope, "[Default Applications]\n" + lines + "\n", file);
}

struct LookupCase {
    const char* name;
    void (*setup)(XdgSandbox&);
    const char* document;     // a file written with the bytes of its kind
    const char* contentType;  // what its name and bytes make it
    const char* expected;     // desktop id; "" for no application
    const char* xdgMime;      // xdg-mime's answer where it differs by design, else nullptr
    const char* why;          // the documented behaviour of xdg-mime behind the difference
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

const LookupCase kLookupCases[] = {
    {"UserConfigList",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         Defaults(s, Scope::userConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"SystemConfigList",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop");
         Defaults(s, Scope::systemConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"UserDataList",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         Defaults(s, Scope::userData, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"SystemDataList",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop");
         Defaults(s, Scope::systemData, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"UserConfigBeatsSystemConfig",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "user-choice.desktop");
         App(s, Scope::systemData, "vendor-choice.desktop");
         Defaults(s, Scope::userConfig, "image/png=user-choice.desktop");
         Defaults(s, Scope::systemConfig, "image/png=vendor-choice.desktop");
     },
     "photo.png", "image/png", "user-choice.desktop", nullptr, nullptr},
    {"ConfigFoldersBeatDataFolders",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "data-choice.desktop");
         App(s, Scope::userData, "config-choice.desktop");
         Defaults(s, Scope::userData, "image/png=data-choice.desktop");
         Defaults(s, Scope::systemConfig, "image/png=config-choice.desktop");
     },
     "photo.png", "image/png", "config-choice.desktop", nullptr, nullptr},
    {"FirstListedEntryGoneSecondUsed",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         Defaults(s, Scope::userConfig, "image/png=gone.desktop;viewer.desktop;");
     },
     "photo.png", "image/png", "viewer.desktop", "",
     "generic mode keeps only the first desktop id of a [Default Applications] line "
     "(cut -d ';' -f 1) and skips the line when that entry is not installed"},
    {"EntryGoneLowerFolderUsed",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop");
         Defaults(s, Scope::userConfig, "image/png=gone.desktop");
         Defaults(s, Scope::systemConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"OnlyEntryGone",
     [](XdgSandbox& s) { Defaults(s, Scope::userConfig, "image/png=gone.desktop"); }, "photo.png",
     "image/png", "", nullptr, nullptr},
    {"EntryProgramMissing",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "broken.desktop", "", "/nonexistent/viewer %f");
         Defaults(s, Scope::userConfig, "image/png=broken.desktop");
     },
     "photo.png", "image/png", "", nullptr, nullptr},
    {"EntryDanglingSymlink",
     [](XdgSandbox& s) {
         symlink((s.Root() + "/nowhere.desktop").c_str(),
                 (s.Folder(Scope::userData) + "/viewer.desktop").c_str());
         Defaults(s, Scope::userConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "", nullptr, nullptr},
    {"AssociationByMimeType",
     [](XdgSandbox& s) { App(s, Scope::systemData, "viewer.desktop", "image/png;image/tiff;"); },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"UserEntryClaimBeatsSystemClaim",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "mine.desktop", "image/png;");
         App(s, Scope::systemData, "theirs.desktop", "image/png;");
     },
     "photo.png", "image/png", "mine.desktop", nullptr, nullptr},
    {"TypeFromBytesWhenNameSaysNothing",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "tiff-viewer.desktop");
         Defaults(s, Scope::userConfig, "image/tiff=tiff-viewer.desktop");
     },
     "scan", "image/tiff", "tiff-viewer.desktop", nullptr, nullptr},
    {"RemovedAssociationHidesClaim",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop", "image/png;");
         s.WriteMimeApps(Scope::userConfig, "[Removed Associations]\nimage/png=viewer.desktop;\n");
     },
     "photo.png", "image/png", "", "viewer.desktop",
     "generic mode reads only [Default Applications]; associations come from mimeinfo.cache, "
     "[Removed Associations] is never read"},
    {"RemovedAssociationKeepsDefault",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop", "image/png;");
         s.WriteMimeApps(Scope::userConfig, "[Default Applications]\nimage/png=viewer.desktop\n"
                                            "[Removed Associations]\nimage/png=viewer.desktop;\n");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"AddedAssociation",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         s.WriteMimeApps(Scope::userConfig, "[Added Associations]\nimage/png=viewer.desktop;\n");
     },
     "photo.png", "image/png", "viewer.desktop", "",
     "generic mode reads only [Default Applications]; [Added Associations] is never read"},
    {"DesktopSpecificListFirst",
     [](XdgSandbox& s) {
         s.SetCurrentDesktops({"X-Generic"});
         App(s, Scope::userData, "generic-choice.desktop");
         App(s, Scope::userData, "plain-choice.desktop");
         Defaults(s, Scope::userConfig, "image/png=generic-choice.desktop",
                  "x-generic-mimeapps.list");
         Defaults(s, Scope::userConfig, "image/png=plain-choice.desktop");
     },
     "photo.png", "image/png", "generic-choice.desktop", nullptr, nullptr},
    {"VendorSubfolderId",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "acme/viewer.desktop");
         Defaults(s, Scope::userConfig, "image/png=acme-viewer.desktop");
     },
     "photo.png", "image/png", "acme-viewer.desktop", nullptr, nullptr},
    {"ListThatIsAFolderSkipped",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         mkdir((s.Folder(Scope::userConfig) + "/mimeapps.list").c_str(), 0700);
         Defaults(s, Scope::systemConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"DanglingListSkipped",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         symlink((s.Root() + "/nowhere.list").c_str(),
                 (s.Folder(Scope::userConfig) + "/mimeapps.list").c_str());
         Defaults(s, Scope::systemConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"UnreadableListSkipped",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "hidden-choice.desktop");
         App(s, Scope::userData, "viewer.desktop");
         const std::string list = s.WriteMimeApps(
             Scope::userConfig, "[Default Applications]\nimage/png=hidden-choice.desktop\n");
         chmod(list.c_str(), 0);
         Defaults(s, Scope::systemConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"ParentTypeDefault",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "editor.desktop");
         Defaults(s, Scope::userConfig, "text/plain=editor.desktop");
     },
     "notes.c", "text/x-csrc", "editor.desktop", "",
     "generic mode looks up the type as given, never its sub-class-of parents"},
    // The Desktop Entry rules take a Hidden entry as deleting its desktop
    // id; GIO keeps the id (answering with the Hidden entry's file), and the
    // backends keep it too, with the installed entry in the lower folder.
    {"HiddenUserEntryOverSystemEntry",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop");
         s.WriteDesktopEntry(Scope::userData, "viewer.desktop",
                             "[Desktop Entry]\nType=Application\nName=V\nHidden=true\n");
         Defaults(s, Scope::userConfig, "image/png=viewer.desktop");
     },
     "photo.png", "image/png", "viewer.desktop", "",
     "generic mode, like the Desktop Entry rules, takes the first entry it finds for "
     "an id (here the Hidden one, with no Exec) as the only one"},
    {"AliasKeyInList",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         Defaults(s, Scope::userConfig, "image/x-bmp=viewer.desktop");
     },
     "picture.bmp", "image/bmp", "viewer.desktop", "",
     "generic mode matches the keys of a list as text; it never resolves an alias "
     "(image/x-bmp) to its type (image/bmp)"},
    {"DefaultsListInDataFolder",
     [](XdgSandbox& s) {
         App(s, Scope::systemData, "viewer.desktop");
         Defaults(s, Scope::systemData, "image/png=viewer.desktop", "defaults.list");
     },
     "photo.png", "image/png", "viewer.desktop", nullptr, nullptr},
    {"ClaimMaskedByHigherEntry",
     [](XdgSandbox& s) {
         App(s, Scope::userData, "viewer.desktop");
         App(s, Scope::systemData, "viewer.desktop", "image/png;");
     },
     "photo.png", "image/png", "", "viewer.desktop",
     "generic mode takes an association from any folder's mimeinfo.cache, even for a desktop "
     "id that a folder of higher precedence redefines without that type"},
    {"NothingRegistered", [](XdgSandbox&) {}, "photo.png", "image/png", "", nullptr, nullptr},
};

const std::string& DocumentBytes(const std::string& name)
{
    if (name == "scan")
        return kTiffBytes;
    if (name == "notes.c")
        return kCSource;
    if (name == "picture.bmp")
        return kBmpBytes;
    return kPngBytes;
}

// Indexes what a package installation would: mimeinfo.cache in each
// applications folder, from which xdg-mime's generic mode reads associations.
void IndexDesktopEntries(const XdgSandbox& sandbox)
{
    for (Scope scope : {Scope::userData, Scope::systemData}) {
        ASSERT_TRUE(zptest::RunProgram({"update-desktop-database", sandbox.Folder(scope)},
                                       sandbox.Environment()))
            << "update-desktop-database (desktop-file-utils) is needed";
    }
}

// xdg-mime in its generic mode, on the sandbox and nothing else. The bus
// address leads nowhere, so its desktop detection fails at once.
std::string XdgMimeDefault(const XdgSandbox& sandbox, const std::string& type)
{
    std::vector<std::string> env = sandbox.Environment();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + sandbox.Root() + "/no-bus");
    auto out = zptest::RunProgram({"xdg-mime", "query", "default", type}, env);
    EXPECT_TRUE(out) << "xdg-mime (xdg-utils) is needed";
    std::string id = out.value_or("");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

class DefaultApplication : public ::testing::TestWithParam<std::tuple<Backend, LookupCase>> {};

TEST_P(DefaultApplication, FollowsTheMimeAppsRulesAsXdgMimeDoes)
{
    const auto& [kind, c] = GetParam();
    if (std::string(c.name) == "UnreadableListSkipped" && geteuid() == 0)
        GTEST_SKIP() << "running as root: a mode-0 file is still readable";
    Desktop desktop(kind);
    XdgSandbox& sandbox = desktop.sandbox();
    c.setup(sandbox);
    IndexDesktopEntries(sandbox);
    const std::string document = WriteDocument(sandbox, c.document, DocumentBytes(c.document));

    auto type = macsys::ContentTypeOfFile(document);
    ASSERT_TRUE(type.ok());
    ASSERT_EQ(type.value, c.contentType);

    auto app = desktop.DefaultApplicationFor(document);
    const std::string id = app.ok() ? DesktopIdOf(sandbox, app.value) : "";
    EXPECT_EQ(app.error, *c.expected ? DesktopError::none : DesktopError::noApplication)
        << macsys::DesktopErrorName(app.error);
    EXPECT_EQ(id, c.expected);
    // The same desktop id as GIO's own lookup (whose file for an id with a
    // Hidden entry is that entry's, not the installed one the backend gives).
    if (auto gio = desktop.GioDefaultFor(document)) {
        EXPECT_EQ(gio->error, app.error) << "GIO: " << macsys::DesktopErrorName(gio->error);
        EXPECT_EQ(gio->ok() ? DesktopIdOf(sandbox, gio->value) : "", id) << "GIO's own lookup";
    }

    const std::string xdgMime = XdgMimeDefault(sandbox, c.contentType);
    if (c.xdgMime) {
        EXPECT_EQ(xdgMime, c.xdgMime) << "documented difference: " << c.why;
        EXPECT_NE(xdgMime, id) << "xdg-mime now agrees; drop the documented difference";
    } else {
        EXPECT_EQ(id, xdgMime) << "xdg-mime query default " << c.contentType;
    }
}

// "Gio_CaseName" and "Recording_CaseName".
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Backend, Case>>& param)
{
    return BackendName(std::get<0>(param.param)) + "_" + std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(Backends, DefaultApplication,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kLookupCases)),
                         CaseName<LookupCase>);

// A FIFO in place of any file the rules read is passed over at once, as a
// list that cannot be read is: a plain open would wait for a writer forever.
TEST(DefaultApplicationFiles, FifosInPlaceOfListsAreSkippedWithoutWaiting)
{
    const struct {
        Scope scope;
        const char* relative;  // from the folder of the scope
    } places[] = {
        {Scope::userConfig, "mimeapps.list"},    {Scope::userConfig, "x-generic-mimeapps.list"},
        {Scope::userData, "mimeapps.list"},      {Scope::userData, "defaults.list"},
        {Scope::userData, "mimeinfo.cache"},     {Scope::userData, "../mime/aliases"},
        {Scope::userData, "../mime/subclasses"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.relative);
        XdgSandbox sandbox;
        sandbox.SetCurrentDesktops({"X-Generic"});
        App(sandbox, Scope::systemData, "viewer.desktop", "image/png;");
        App(sandbox, Scope::userData, "other.desktop", "image/png;");
        Defaults(sandbox, Scope::systemConfig, "image/png=viewer.desktop");
        const std::string fifo = sandbox.Folder(place.scope) + "/" + place.relative;
        mkdir((sandbox.Root() + "/data/mime").c_str(), 0700);
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;

        auto lookup = std::async(std::launch::async, [dirs = sandbox.Dirs()] {
            return macsys::FindDefaultApplication(dirs, "image/png");
        });
        if (lookup.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the lookup waits on the FIFO";
            close(open(fifo.c_str(), O_WRONLY | O_NONBLOCK));  // lets the reader go
        }
        const auto found = lookup.get();
        ASSERT_TRUE(found.ok()) << macsys::DesktopErrorName(found.error);
        EXPECT_EQ(found.value, sandbox.Folder(Scope::systemData) + "/viewer.desktop");
    }
}

// ---------------------------------------------------------------------------
// The rest of the conformance suite

class Conformance : public ::testing::TestWithParam<Backend> {
protected:
    Desktop desktop_{GetParam()};
    XdgSandbox& sandbox() { return desktop_.sandbox(); }
    macsys::DesktopBackend& backend() { return desktop_.backend(); }
};

std::string ParamName(const ::testing::TestParamInfo<Backend>& info)
{
    return BackendName(info.param);
}

TEST_P(Conformance, MissingItemsAndRelativePathsAreLookupFailures)
{
    const std::string gone = sandbox().Root() + "/docs/gone.png";
    EXPECT_EQ(desktop_.DefaultApplicationFor(gone).error, DesktopError::notFound);
    const std::string dangling = sandbox().Root() + "/dangling.png";
    ASSERT_EQ(symlink(gone.c_str(), dangling.c_str()), 0);
    EXPECT_EQ(desktop_.DefaultApplicationFor(dangling).error, DesktopError::notFound);
    EXPECT_EQ(desktop_.DefaultApplicationFor("docs/photo.png").error, DesktopError::badArgument);
}

struct DisplayNameCase {
    const char* name;
    const char* file;      // written under docs/
    const char* contents;  // nullptr: a folder
    const char* expected;  // nullptr: notFound
};
void PrintTo(const DisplayNameCase& c, std::ostream* os) { *os << c.name; }

const DisplayNameCase kDisplayNames[] = {
    {"PlainFile", "photo.png", "x", "photo.png"},
    {"Folder", "Shots", nullptr, "Shots"},
    {"EntryName", "viewer.desktop",
     "[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=v\n", "Photo Viewer"},
    {"EntryLocalizedName", "viewer.desktop",
     "[Desktop Entry]\nType=Application\nName=Photo Viewer\nName[fr]=Visionneuse\nExec=v\n",
     "Visionneuse"},
    {"EntryWithoutName", "nameless.desktop", "[Desktop Entry]\nType=Application\nExec=v\n",
     "nameless.desktop"},
    {"NotAnEntry", "junk.desktop", "not a key file\n", "junk.desktop"},
    {"NameNotUtf8", "caf\xe9.png", "x", "caf\xef\xbf\xbd.png"},
    {"NameWithColon", "a:b.png", "x", "a:b.png"},
};

class DisplayName : public ::testing::TestWithParam<std::tuple<Backend, DisplayNameCase>> {};

TEST_P(DisplayName, IsWhatAFileManagerShows)
{
    const auto& [kind, c] = GetParam();
    Desktop desktop(kind);
    const std::string path = desktop.sandbox().Root() + "/docs/" + c.file;
    if (c.contents)
        desktop.sandbox().WriteFile(std::string("docs/") + c.file, c.contents);
    else
        ASSERT_EQ(g_mkdir_with_parents(path.c_str(), 0700), 0);
    // Name[fr] is chosen by the message language.
    const char* before = g_getenv("LANGUAGE");
    const std::string saved = before ? before : "";
    g_setenv("LANGUAGE", "fr", TRUE);
    auto name = desktop.backend().DisplayNameOf(path);
    if (before)
        g_setenv("LANGUAGE", saved.c_str(), TRUE);
    else
        g_unsetenv("LANGUAGE");
    ASSERT_TRUE(name.ok()) << macsys::DesktopErrorName(name.error);
    EXPECT_EQ(name.value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, DisplayName,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kDisplayNames)),
                         CaseName<DisplayNameCase>);

TEST_P(Conformance, DisplayNameOfMissingItemFails)
{
    auto name = backend().DisplayNameOf(sandbox().Root() + "/docs/gone.png");
    EXPECT_EQ(name.error, DesktopError::notFound);
    EXPECT_EQ(name.value, "");
    EXPECT_EQ(backend().DisplayNameOf("gone.png").error, DesktopError::badArgument);
}

TEST_P(Conformance, ApplicationIcons)
{
    const std::string image = sandbox().WriteFile("icons/viewer.png", kPngBytes);
    struct Row {
        const char* icon;
        DesktopError error;
        AppIcon::Kind kind;
        std::string value;
    } rows[] = {
        {"photo-viewer", DesktopError::none, AppIcon::Kind::themed, "photo-viewer"},
        {"photo-viewer.png", DesktopError::none, AppIcon::Kind::themed, "photo-viewer"},
        {image.c_str(), DesktopError::none, AppIcon::Kind::file, image},
        {"/nonexistent/viewer.png", DesktopError::notFound, AppIcon::Kind::themed, ""},
        {"", DesktopError::notFound, AppIcon::Kind::themed, ""},
    };
    for (const Row& row : rows) {
        const std::string entry = sandbox().WriteDesktopEntry(
            Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Viewer", "/bin/true %f", "",
                                     std::string("Icon=") + row.icon + "\n"));
        auto icon = backend().ApplicationIcon(entry);
        EXPECT_EQ(icon.error, row.error) << row.icon;
        if (icon.ok()) {
            EXPECT_EQ(icon.value.kind, row.kind) << row.icon;
            EXPECT_EQ(icon.value.value, row.value) << row.icon;
        }
    }
    EXPECT_EQ(backend().ApplicationIcon(sandbox().Root() + "/gone.desktop").error,
              DesktopError::notFound);
}

// Launches: the document reaches the program as exactly one argument, unchanged.

const char* const kHostileNames[] = {
    "plain.png",
    "with space.png",
    "quote\"double'single.png",
    "semi;colon.png",
    "$(touch pwned).png",
    "`touch pwned`.png",
    "new\nline.png",
    "-leading-dash.png",
    "--option=value.png",
    "back\\slash.png",
    "percent %f %u %% codes.png",
    "star*glob?[x].png",
    "tab\there & pipe|.png",
    "bytes \xff\xfe not utf-8.png",
};

std::string HostileName(const ::testing::TestParamInfo<std::tuple<Backend, const char*>>& param)
{
    std::string name = BackendName(std::get<0>(param.param)) + "_" +
                       std::to_string(param.index % std::size(kHostileNames)) + "_";
    for (const char* p = std::get<1>(param.param); *p; ++p)
        name += g_ascii_isalnum(*p) ? *p : '_';
    return name;
}

class LaunchDocument : public ::testing::TestWithParam<std::tuple<Backend, const char*>> {};

TEST_P(LaunchDocument, ReachesTheProgramAsOneUnchangedArgument)
{
    const auto& [kind, name] = GetParam();
    Desktop desktop(kind);
    XdgSandbox& sandbox = desktop.sandbox();
    const auto recorder = zptest::WriteArgvRecorder(sandbox, "recorder");
    const std::string document = WriteDocument(sandbox, name);
    for (const char* code : {"%f", "%F", "%u", "%U"}) {
        const std::string entry = sandbox.WriteDesktopEntry(
            Scope::userData, "recorder.desktop",
            zptest::ApplicationEntry("Recorder", recorder.program + " " + code));
        auto argv = desktop.LaunchAndCapture(entry, document, recorder);
        ASSERT_TRUE(argv) << code << ": the program did not run";
        EXPECT_EQ(*argv, (Argv{recorder.program, document})) << code;
    }
    // Nothing was run by a shell: the command substitutions made no file.
    struct stat info {};
    EXPECT_NE(stat((sandbox.Root() + "/docs/pwned").c_str(), &info), 0);
    EXPECT_NE(stat("pwned", &info), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LaunchDocument,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kHostileNames)),
                         HostileName);

struct ExecCase {
    const char* name;
    const char* exec;  // after the program; DOC stands for the document in the expectation
    std::vector<std::string> expected;  // after the program
};
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

const ExecCase kExecCases[] = {
    {"WordAroundFileCode", "--open=%f", {"--open=DOC"}},
    {"ArgumentsAroundDocument", "--first %U --last", {"--first", "DOC", "--last"}},
    {"IconCode", "%i %f", {"--icon", "photo-viewer", "DOC"}},
    {"NameCode", "--title %c %f", {"--title", "Photo Viewer", "DOC"}},
    {"EntryCode", "%k %f", {"ENTRY", "DOC"}},
    {"PercentEscape", "100%% %f", {"100%", "DOC"}},
    {"QuotedArgument", "\"two words\" %f", {"two words", "DOC"}},
    // Exec "a\\b \"q\" \$x", each backslash doubled again by the key-file rules.
    {"EscapesInsideQuotes", "\"a\\\\\\\\b \\\\\"q\\\\\" \\\\$x\" %f", {"a\\b \"q\" $x", "DOC"}},
    {"ShellCharactersStayLiteral", "$HOME a;b |c %f", {"$HOME", "a;b", "|c", "DOC"}},
    {"DeprecatedCodesRemoved", "%d %D %n %N %v %m %f", {"DOC"}},
    {"NoFileCodeNoDocument", "--new-window", {"--new-window"}},
};

void ReplaceAll(std::string* text, const std::string& from, const std::string& to)
{
    for (size_t at = text->find(from); at != std::string::npos;
         at = text->find(from, at + to.size()))
        text->replace(at, from.size(), to);
}

class LaunchExec : public ::testing::TestWithParam<std::tuple<Backend, ExecCase>> {};

TEST_P(LaunchExec, FieldCodesExpandIntoTheArgumentVector)
{
    const auto& [kind, c] = GetParam();
    Desktop desktop(kind);
    XdgSandbox& sandbox = desktop.sandbox();
    const auto recorder = zptest::WriteArgvRecorder(sandbox, "recorder");
    const std::string document = WriteDocument(sandbox, "my photo;$(x).png");
    const std::string entry = sandbox.WriteDesktopEntry(
        Scope::userData, "recorder.desktop",
        zptest::ApplicationEntry("Photo Viewer", recorder.program + " " + c.exec, "",
                                 "Icon=photo-viewer\n"));
    Argv expected{recorder.program};
    for (std::string arg : c.expected) {
        ReplaceAll(&arg, "DOC", document);
        ReplaceAll(&arg, "ENTRY", entry);
        expected.push_back(arg);
    }
    auto argv = desktop.LaunchAndCapture(entry, document, recorder);
    ASSERT_TRUE(argv) << "the program did not run";
    EXPECT_EQ(*argv, expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, LaunchExec,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kExecCases)),
                         CaseName<ExecCase>);

struct LaunchFailureCase {
    const char* name;
    const char* entry;     // entry text; nullptr: no entry file
    const char* document;  // nullptr: a document that exists
    DesktopError expected;
};
void PrintTo(const LaunchFailureCase& c, std::ostream* os) { *os << c.name; }

const LaunchFailureCase kLaunchFailures[] = {
    {"EntryMissing", nullptr, nullptr, DesktopError::notFound},
    {"ExecUnterminatedQuote", "Exec=/bin/true \"%f\n", nullptr, DesktopError::badCommand},
    {"ExecEmpty", "Exec=\n", nullptr, DesktopError::badCommand},
    {"ExecAbsent", "", nullptr, DesktopError::badCommand},
    {"TwoFileCodes", "Exec=/bin/true %f %u\n", nullptr, DesktopError::badCommand},
    {"ListCodeInsideWord", "Exec=/bin/true --files=%F\n", nullptr, DesktopError::badCommand},
    {"IconCodeInsideWord", "Exec=/bin/true --x%i %f\n", nullptr, DesktopError::badCommand},
    {"UnknownFieldCode", "Exec=/bin/true %z %f\n", nullptr, DesktopError::badCommand},
    {"TrailingPercent", "Exec=/bin/true %f 50%\n", nullptr, DesktopError::badCommand},
    {"ProgramIsFieldCode", "Exec=%f\n", nullptr, DesktopError::badCommand},
    {"ProgramRelativePath", "Exec=bin/viewer %f\n", nullptr, DesktopError::badCommand},
    {"ProgramMissing", "Exec=/nonexistent/viewer %f\n", nullptr, DesktopError::launchFailed},
    {"ProgramNotInPath", "Exec=no-such-program-anywhere %f\n", nullptr, DesktopError::launchFailed},
    {"TryExecMissing", "Exec=/bin/true %f\nTryExec=/nonexistent/viewer\n", nullptr,
     DesktopError::notAnApplication},
    {"HiddenEntry", "Exec=/bin/true %f\nHidden=true\n", nullptr, DesktopError::notAnApplication},
    {"LinkEntry", "Type=Link\nURL=https://example.invalid/\n", nullptr,
     DesktopError::notAnApplication},
    {"DocumentMissing", "Exec=/bin/true %f\n", "gone.png", DesktopError::notFound},
    {"DocumentDanglingSymlink", "Exec=/bin/true %f\n", "dangling.png", DesktopError::notFound},
    {"DocumentRelative", "Exec=/bin/true %f\n", "-rf", DesktopError::badArgument},
};

class LaunchFailure : public ::testing::TestWithParam<std::tuple<Backend, LaunchFailureCase>> {};

TEST_P(LaunchFailure, IsReportedAndStartsNothing)
{
    const auto& [kind, c] = GetParam();
    Desktop desktop(kind);
    XdgSandbox& sandbox = desktop.sandbox();
    std::string entry = sandbox.Folder(Scope::userData) + "/viewer.desktop";
    if (c.entry) {
        std::string text = std::string("[Desktop Entry]\nName=Viewer\n") + c.entry;
        if (text.find("Type=") == std::string::npos)
            text += "Type=Application\n";
        entry = sandbox.WriteDesktopEntry(Scope::userData, "viewer.desktop", text);
    }
    std::string document = WriteDocument(sandbox, "photo.png");
    if (c.document) {
        document =
            std::string(c.document) == "-rf" ? "-rf" : sandbox.Root() + "/docs/" + c.document;
        if (std::string(c.document) == "dangling.png") {
            ASSERT_EQ(symlink((sandbox.Root() + "/nowhere").c_str(), document.c_str()), 0);
        }
    }
    EXPECT_EQ(desktop.backend().LaunchApplication(entry, document), c.expected);
}

TEST_P(Conformance, LaunchWithoutDocumentDropsTheFileCode)
{
    const auto recorder = zptest::WriteArgvRecorder(sandbox(), "recorder");
    const std::string entry = sandbox().WriteDesktopEntry(
        Scope::userData, "recorder.desktop",
        zptest::ApplicationEntry("Recorder", recorder.program + " %F --new-window"));
    ASSERT_EQ(backend().LaunchApplication(entry, ""), DesktopError::none);
    EXPECT_EQ(desktop_.ArgvOf(recorder), (Argv{recorder.program, "--new-window"}));
}

TEST_P(Conformance, LaunchOfRelativeEntryPathIsRefused)
{
    const std::string document = WriteDocument(sandbox(), "photo.png");
    EXPECT_EQ(backend().LaunchApplication("viewer.desktop", document), DesktopError::badArgument);
}

INSTANTIATE_TEST_SUITE_P(Backends, LaunchFailure,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kLaunchFailures)),
                         CaseName<LaunchFailureCase>);

// URLs open with the handler of their scheme.

TEST_P(Conformance, UrlOpensWithTheSchemeHandler)
{
    const auto recorder = zptest::WriteArgvRecorder(sandbox(), "browser");
    sandbox().WriteDesktopEntry(
        Scope::userData, "browser.desktop",
        zptest::ApplicationEntry("Browser", recorder.program + " %u", "x-scheme-handler/https;"));
    const std::string url = "https://www.example.com/a%20b?q=1&r=$(x);s#frag";
    auto opened = desktop_.OpenUrl(url);
    ASSERT_EQ(opened.error, DesktopError::none);
    EXPECT_EQ(opened.value, sandbox().Folder(Scope::userData) + "/browser.desktop");
    EXPECT_EQ(desktop_.ArgvOf(recorder), (Argv{recorder.program, url}));
}

TEST_P(Conformance, FileUrlOpensTheFileWithItsDefaultApplication)
{
    const auto recorder = zptest::WriteArgvRecorder(sandbox(), "viewer");
    sandbox().WriteDesktopEntry(
        Scope::userData, "viewer.desktop",
        zptest::ApplicationEntry("Viewer", recorder.program + " %U", "image/png;"));
    const std::string document = WriteDocument(sandbox(), "my photo.png");
    gchar* uri = g_filename_to_uri(document.c_str(), nullptr, nullptr);
    const std::string url = uri;
    g_free(uri);
    ASSERT_NE(url.find("my%20photo.png"), std::string::npos);
    ASSERT_EQ(desktop_.OpenUrl(url).error, DesktopError::none);
    EXPECT_EQ(desktop_.ArgvOf(recorder), (Argv{recorder.program, document}));
}

TEST_P(Conformance, UrlFailures)
{
    sandbox().WriteDesktopEntry(
        Scope::userData, "files-only.desktop",
        zptest::ApplicationEntry("Files only", "/bin/true %f", "x-scheme-handler/ftp;"));
    struct Row {
        const char* url;
        DesktopError expected;
    } rows[] = {
        {"https://www.example.com/", DesktopError::noApplication},  // no handler registered
        {"ftp://ftp.example.com/file", DesktopError::badCommand},   // handler takes files only
        {"not a url", DesktopError::badArgument},
        {"https://exa mple.com/", DesktopError::badArgument},
        {"/etc/passwd", DesktopError::badArgument},
        {"", DesktopError::badArgument},
        {"file://remote-host/etc/hosts", DesktopError::badArgument},
    };
    for (const Row& row : rows)
        EXPECT_EQ(desktop_.OpenUrl(row.url).error, row.expected) << row.url;
}

TEST_P(Conformance, RevealOfMissingItemFails)
{
    EXPECT_EQ(backend().Reveal(sandbox().Root() + "/docs/gone.png"), DesktopError::notFound);
    EXPECT_EQ(backend().Reveal("docs/gone.png"), DesktopError::badArgument);
}

INSTANTIATE_TEST_SUITE_P(Backends, Conformance, ::testing::Values(Backend::gio, Backend::recording),
                         ParamName);

// ---------------------------------------------------------------------------
// The argument vector of terminal entries, which no test machine can run

TEST(ExecLine, TerminalEntriesRunInsideTheTerminalEmulator)
{
    macsys::DesktopEntry entry;
    entry.path = "/apps/vi.desktop";
    entry.type = "Application";
    entry.exec = "vi %f";
    entry.terminal = true;
    auto argv = macsys::BuildLaunchArgv(entry, "/a b.txt", macsys::LaunchArgument::file);
    ASSERT_TRUE(argv.ok());
    EXPECT_EQ(argv.value, (Argv{"x-terminal-emulator", "-e", "vi", "/a b.txt"}));
}

TEST(ContentTypes, SpecialFilesAreNamedByKindAndNeverOpened)
{
    XdgSandbox sandbox;
    const std::string fifo = sandbox.Root() + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto type = macsys::ContentTypeOfFile(fifo);  // would block if it opened the FIFO
    ASSERT_TRUE(type.ok());
    EXPECT_EQ(type.value, "inode/fifo");
    EXPECT_EQ(macsys::ContentTypeOfFile(sandbox.Root()).value, "inode/directory");
}

TEST(ContentTypes, LineageFollowsSubClassOf)
{
    XdgSandbox sandbox;
    const auto lineage = macsys::ContentTypeLineage(sandbox.Dirs(), "text/x-csrc");
    ASSERT_GE(lineage.size(), 2u);
    EXPECT_EQ(lineage[0], "text/x-csrc");
    EXPECT_EQ(lineage[1], "text/plain");
}

// ---------------------------------------------------------------------------
// The GIO backend on its own: reveals over D-Bus, choosers and alerts

TEST(GioReveal, WithoutSessionBusIsUnavailableAtOnce)
{
    XdgSandbox sandbox;
    const std::string item = WriteDocument(sandbox, "photo.png");
    // main() left this process no bus address and a runtime folder without a bus.
    EXPECT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::unavailable);
}

class GioRevealOnBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus_ = std::make_unique<zptest::PrivateSessionBus>(sandbox_.Root());
        if (!bus_->ok())
            GTEST_SKIP() << "dbus-daemon could not start a private bus";
        g_setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), TRUE);
    }
    void TearDown() override { g_unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    XdgSandbox sandbox_;
    std::unique_ptr<zptest::PrivateSessionBus> bus_;
};

TEST_F(GioRevealOnBus, WithoutFileManagerIsUnavailable)
{
    const std::string item = WriteDocument(sandbox_, "photo.png");
    EXPECT_FALSE(macsys::GioDesktopBackend().FileManagerAvailable());
    EXPECT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::unavailable);
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    EXPECT_TRUE(macsys::GioDesktopBackend().FileManagerAvailable());
}

TEST_F(GioRevealOnBus, AsksTheFileManagerToShowTheItem)
{
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    const std::string item = WriteDocument(sandbox_, "my photo #1.png");
    ASSERT_EQ(macsys::GioDesktopBackend().Reveal(item), DesktopError::none);
    const auto uris = fileManager.WaitForShowItems(kWait);
    ASSERT_EQ(uris.size(), 1u);
    EXPECT_EQ(uris[0], "file://" + sandbox_.Root() + "/docs/my%20photo%20%231.png");
}

TEST_F(GioRevealOnBus, AFolderIsShownToo)
{
    zptest::FakeFileManager fileManager(bus_->Address());
    ASSERT_TRUE(fileManager.ok());
    ASSERT_EQ(macsys::GioDesktopBackend().Reveal(sandbox_.Root()), DesktopError::none);
    EXPECT_EQ(fileManager.WaitForShowItems(kWait), (Argv{"file://" + sandbox_.Root()}));
}

// ---------------------------------------------------------------------------
// DBusActivatable applications: opened over the session bus

struct ApplicationIdCase {
    const char* name;
    const char* file;
    bool activatable;
    const char* id;  // "": launched by its Exec line
};
void PrintTo(const ApplicationIdCase& c, std::ostream* os) { *os << c.name; }

class ApplicationIdTest : public ::testing::TestWithParam<ApplicationIdCase> {};

TEST_P(ApplicationIdTest, IsTheEntrysNameWhenThatIsAWellKnownBusName)
{
    const ApplicationIdCase& c = GetParam();
    macsys::DesktopEntry entry;
    entry.path = std::string("/usr/share/applications/") + c.file;
    entry.dbusActivatable = c.activatable;
    EXPECT_EQ(macsys::ActivatableApplicationId(entry), c.id);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopEntries, ApplicationIdTest,
    ::testing::Values(ApplicationIdCase{"ReverseDomainName", "org.example.Viewer.desktop", true,
                                        "org.example.Viewer"},
                      ApplicationIdCase{"WithDashes", "org.example.my-viewer.desktop", true,
                                        "org.example.my-viewer"},
                      ApplicationIdCase{"NotActivatable", "org.example.Viewer.desktop", false, ""},
                      ApplicationIdCase{"OneElementIsNoBusName", "viewer.desktop", true, ""},
                      ApplicationIdCase{"ElementStartingWithADigit", "org.example.9viewer.desktop",
                                        true, ""},
                      ApplicationIdCase{"NoDesktopSuffix", "org.example.Viewer", true, ""}),
    [](const ::testing::TestParamInfo<ApplicationIdCase>& row) {
        return std::string(row.param.name);
    });

TEST(ApplicationObjectPath, DotsBecomeSlashesAndDashesUnderscores)
{
    EXPECT_EQ(macsys::ApplicationObjectPath("org.example.my-viewer"), "/org/example/my_viewer");
}

class GioLaunchOnBus : public GioRevealOnBus {
protected:
    static constexpr const char* kId = "org.zorvane.TestViewer";

    void SetUp() override
    {
        GioRevealOnBus::SetUp();
        recorder_ = zptest::WriteArgvRecorder(sandbox_, "viewer");
        entry_ = sandbox_.WriteDesktopEntry(
            Scope::userData, std::string(kId) + ".desktop",
            zptest::ApplicationEntry("Test Viewer", recorder_.program + " %f", "image/png;",
                                     "DBusActivatable=true\n"));
    }

    zptest::ArgvRecorder recorder_;
    std::string entry_;
};

TEST_F(GioLaunchOnBus, TheRunningApplicationGetsTheDocumentAndNoSecondProcessStarts)
{
    zptest::FakeApplication running(bus_->Address(), kId, "/org/zorvane/TestViewer");
    ASSERT_TRUE(running.ok());
    const std::string document = WriteDocument(sandbox_, "my photo #1.png");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    const auto call = running.WaitForCall(kWait);
    EXPECT_EQ(call.method, "Open");
    EXPECT_EQ(call.strings, (Argv{"file://" + sandbox_.Root() + "/docs/my%20photo%20%231.png"}));
    EXPECT_EQ(zptest::TakeArgv(recorder_, std::chrono::milliseconds(500)), std::nullopt)
        << "the entry's program was started as well";
}

TEST_F(GioLaunchOnBus, WithoutADocumentTheApplicationIsActivated)
{
    zptest::FakeApplication running(bus_->Address(), kId, "/org/zorvane/TestViewer");
    ASSERT_TRUE(running.ok());
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, ""), DesktopError::none);
    EXPECT_EQ(running.WaitForCall(kWait).method, "Activate");
}

// A bus that neither has the application nor can start it: the entry's
// program is started, as it is without a bus.
TEST_F(GioLaunchOnBus, AnApplicationTheBusCannotReachIsStartedByItsProgram)
{
    const std::string document = WriteDocument(sandbox_, "photo.png");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(recorder_, kWait), (Argv{recorder_.program, document}));

    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_EQ(macsys::GioDesktopBackend().LaunchApplication(entry_, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(recorder_, kWait), (Argv{recorder_.program, document}));
}

TEST_F(GioLaunchOnBus, ARecordingNamesTheBusNameItWouldUse)
{
    macsys::RecordingBackend recording;
    const std::string document = WriteDocument(sandbox_, "photo.png");
    ASSERT_EQ(recording.LaunchApplication(entry_, document), DesktopError::none);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    EXPECT_EQ(recording.records().launches[0].applicationId, kId);
    EXPECT_EQ(recording.records().launches[0].argv, (Argv{recorder_.program, document}));
}

struct ScriptedDriver final : macsys::DialogDriver {
    DesktopResult<std::string> ChooseFile(const macsys::ChooserRequest& request) override
    {
        lastMessage = request.message;
        return {DesktopError::none, "/apps/viewer.desktop"};
    }
    macsys::AlertAnswer ShowAlert(const macsys::AlertRequest& request) override
    {
        lastMessage = request.error;
        return {DesktopError::none, 2};
    }
    std::string lastMessage;
};

TEST(GioDialogs, NeedTheHostsDialogDriver)
{
    macsys::DesktopBackend& gio = macsys::GioDesktopBackend();
    EXPECT_EQ(gio.ChooseFile({}).error, DesktopError::unavailable);
    EXPECT_EQ(gio.ShowAlert({}).error, DesktopError::unavailable);

    ScriptedDriver driver;
    macsys::DialogDriver* before = macsys::SetDialogDriver(&driver);
    macsys::ChooserRequest chooser;
    chooser.message = "Choose an application:";
    auto chosen = gio.ChooseFile(chooser);
    EXPECT_EQ(driver.lastMessage, "Choose an application:");
    macsys::AlertRequest alert;
    alert.error = "Conflict";
    auto hit = gio.ShowAlert(alert);
    EXPECT_EQ(driver.lastMessage, "Conflict");
    macsys::SetDialogDriver(before);
    EXPECT_EQ(chosen.value, "/apps/viewer.desktop");
    EXPECT_EQ(hit.value, 2);
}

// ---------------------------------------------------------------------------
// The recording backend on its own

TEST(Recording, LaunchesAreRecordedNotRun)
{
    macsys::RecordingBackend recording;
    XdgSandbox& sandbox = recording.Sandbox();
    const auto recorder = zptest::WriteArgvRecorder(sandbox, "recorder");
    const std::string entry =
        sandbox.WriteDesktopEntry(Scope::userData, "recorder.desktop",
                                  zptest::ApplicationEntry("Recorder", recorder.program + " %f"));
    const std::string document = WriteDocument(sandbox, "photo.png");
    ASSERT_EQ(recording.LaunchApplication(entry, document), DesktopError::none);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    const auto& launch = recording.records().launches[0];
    EXPECT_EQ(launch.entryPath, entry);
    EXPECT_EQ(launch.document, document);
    EXPECT_EQ(launch.result, DesktopError::none);

    // A launch that is really run afterwards shows that nothing ran before.
    recording.SetRealLaunches(true);
    const auto sentinel = zptest::WriteArgvRecorder(sandbox, "sentinel");
    const std::string sentinelEntry =
        sandbox.WriteDesktopEntry(Scope::userData, "sentinel.desktop",
                                  zptest::ApplicationEntry("Sentinel", sentinel.program + " %f"));
    ASSERT_EQ(recording.LaunchApplication(sentinelEntry, document), DesktopError::none);
    EXPECT_EQ(zptest::TakeArgv(sentinel, kWait), (Argv{sentinel.program, document}));
    struct stat info {};
    EXPECT_NE(stat(recorder.output.c_str(), &info), 0);
}

TEST(Recording, FailedLaunchesAreRecordedWithTheirError)
{
    macsys::RecordingBackend recording;
    const std::string document = WriteDocument(recording.Sandbox(), "photo.png");
    const std::string gone = recording.Sandbox().Root() + "/gone.desktop";
    EXPECT_EQ(recording.LaunchApplication(gone, document), DesktopError::notFound);
    ASSERT_EQ(recording.records().launches.size(), 1u);
    EXPECT_EQ(recording.records().launches[0].result, DesktopError::notFound);
    EXPECT_TRUE(recording.records().launches[0].argv.empty());
}

TEST(Recording, UrlsAreRecordedWithTheirHandler)
{
    macsys::RecordingBackend recording;
    const std::string browser = recording.Sandbox().WriteDesktopEntry(
        Scope::systemData, "browser.desktop",
        zptest::ApplicationEntry("Browser", "/bin/true %u", "x-scheme-handler/https;"));
    ASSERT_EQ(recording.OpenUrl("https://example.com/").value, browser);
    EXPECT_EQ(recording.OpenUrl("mailto:someone@example.com").error, DesktopError::noApplication);
    const auto& urls = recording.records().urls;
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0].url, "https://example.com/");
    EXPECT_EQ(urls[0].handlerPath, browser);
    EXPECT_EQ(urls[1].result, DesktopError::noApplication);
    EXPECT_EQ(urls[1].handlerPath, "");
    EXPECT_EQ(recording.records().launches.size(), 1u);
}

TEST(Recording, RevealsAreRecordedUnlessTheFileManagerIsAway)
{
    macsys::RecordingBackend recording;
    const std::string item = WriteDocument(recording.Sandbox(), "photo.png");
    EXPECT_EQ(recording.Reveal(item), DesktopError::none);
    recording.SetRevealResult(DesktopError::unavailable);
    EXPECT_EQ(recording.Reveal(item), DesktopError::unavailable);
    EXPECT_EQ(recording.records().reveals, (Argv{item}));
}

TEST(Recording, SysBeepGoesToTheCurrentBackend)
{
    macsys::RecordingBackend recording;
    {
        macsys::ScopedDesktopBackend installed(recording);
        EXPECT_EQ(&macsys::CurrentDesktopBackend(), &recording);
        SysBeep(5);
        SysBeep(1);
    }
    EXPECT_EQ(&macsys::CurrentDesktopBackend(), &macsys::GioDesktopBackend());
    EXPECT_EQ(recording.records().beeps, (std::vector<short>{5, 1}));
}

TEST(Recording, ChooserAnswersAreTheTestsInOrder)
{
    macsys::RecordingBackend recording;
    recording.QueueChooserAnswer("/apps/viewer.desktop");
    recording.QueueChooserCancel();
    macsys::ChooserRequest request;
    request.message = "Choose an application:";
    request.actionButtonLabel = "Choose";
    request.dialogOptionFlags = 0x1803;
    request.fileTypes = {FOUR_CHAR_CODE("APPL")};
    auto first = recording.ChooseFile(request);
    auto second = recording.ChooseFile(request);
    auto third = recording.ChooseFile(request);
    EXPECT_EQ(first.error, DesktopError::none);
    EXPECT_EQ(first.value, "/apps/viewer.desktop");
    EXPECT_EQ(second.error, DesktopError::cancelled);
    EXPECT_EQ(third.error, DesktopError::unavailable);  // nothing queued: no silent answer
    ASSERT_EQ(recording.records().choosers.size(), 3u);
    EXPECT_EQ(recording.records().choosers[0].message, "Choose an application:");
    EXPECT_EQ(recording.records().choosers[0].actionButtonLabel, "Choose");
    EXPECT_EQ(recording.records().choosers[0].dialogOptionFlags, 0x1803u);
    EXPECT_EQ(recording.records().choosers[0].fileTypes,
              (std::vector<OSType>{FOUR_CHAR_CODE("APPL")}));
}

TEST(Recording, AlertAnswersAreTheTestsInOrder)
{
    macsys::RecordingBackend recording;
    recording.QueueAlertAnswer(1);
    macsys::AlertRequest request;
    request.alertType = 2;
    request.error = "Conflict";
    request.defaultButton = "OK";
    EXPECT_EQ(recording.ShowAlert(request).value, 1);
    EXPECT_EQ(recording.ShowAlert(request).error, DesktopError::unavailable);
    ASSERT_EQ(recording.records().alerts.size(), 2u);
    EXPECT_EQ(recording.records().alerts[0].alertType, 2);
    EXPECT_EQ(recording.records().alerts[0].error, "Conflict");
}

TEST(Recording, SandboxIsRemovedWithTheBackend)
{
    const char* mimeCache = "/usr/share/mime/mime.cache";
    const bool hadMimeCache = g_file_test(mimeCache, G_FILE_TEST_EXISTS);
    std::string root;
    {
        macsys::RecordingBackend recording;
        root = recording.Sandbox().Root();
        recording.Sandbox().WriteFile("deep/folder/file", "x");
        chmod((root + "/deep/folder").c_str(), 0);
    }
    struct stat info {};
    EXPECT_NE(lstat(root.c_str(), &info), 0);
    // The link to the system's MIME database was removed, not followed.
    EXPECT_EQ(g_file_test(mimeCache, G_FILE_TEST_EXISTS) != FALSE, hadMimeCache);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == kChildFlag)
        return RunGioChild(argc, argv);
    zptest::UseOwnHome();
    zptest::IsolateDesktopEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}  // ---------------------------------------------------------------------------
// The lookups are kept for the process and read again when a file or folder
// they were read from changed

// Waits out the file system's timestamp granularity, so that the reading
// that follows is one the lookups keep (a reading made just after a change
// is never kept).
void LetTheFilesSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }

TEST(KeptLookupsTest, AnEditedListAndANewlyInstalledApplicationAreSeen)
{
    macsys::RecordingBackend desktop;
    XdgSandbox& s = desktop.Sandbox();
    App(s, Scope::systemData, "viewer.desktop", "image/png;");
    App(s, Scope::systemData, "editor.desktop");
    // An existing subfolder, where an application is installed later.
    s.WriteFile("share/applications/kde/.keep", "");
    IndexDesktopEntries(s);
    Defaults(s, Scope::userConfig, "image/png=viewer.desktop");
    const std::string photo = WriteDocument(s, "photo.png");
    auto idOf = [&](const DesktopResult<std::string>& found) {
        return found.ok() ? DesktopIdOf(s, found.value)
                          : std::string(DesktopErrorName(found.error));
    };
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");

    // The same number of bytes, so only the file's times tell the change.
    Defaults(s, Scope::userConfig, "image/png=editor.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");

    // A default that names an application not yet installed falls through
    // to the association, until the application appears in the subfolder.
    Defaults(s, Scope::userConfig, "image/png=kde-later.desktop");
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    App(s, Scope::systemData, "kde/later.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "kde-later.desktop");

    // An entry edited in place to hide the application.
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "kde-later.desktop");
    s.WriteDesktopEntry(Scope::systemData, "kde/later.desktop",
                        zptest::ApplicationEntry("later", "/bin/true %f", "", "Hidden=true"));
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
}

// Files that were not there when the lookup was kept are seen once they
// are made: a list in a folder that had none, and the file a dangling link
// names.
TEST(KeptLookupsTest, AListMadeWhereNoneWasIsSeen)
{
    macsys::RecordingBackend desktop;
    XdgSandbox& s = desktop.Sandbox();
    App(s, Scope::systemData, "viewer.desktop", "image/png;");
    App(s, Scope::systemData, "editor.desktop");
    App(s, Scope::systemData, "painter.desktop");
    IndexDesktopEntries(s);
    const std::string photo = WriteDocument(s, "photo.png");
    const std::string target = s.Root() + "/elsewhere/mimeapps.list";
    ASSERT_EQ(symlink(target.c_str(), (s.Folder(Scope::userConfig) + "/mimeapps.list").c_str()), 0);
    auto idOf = [&](const DesktopResult<std::string>& found) {
        return found.ok() ? DesktopIdOf(s, found.value)
                          : std::string(DesktopErrorName(found.error));
    };
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");

    Defaults(s, Scope::systemConfig, "image/png=editor.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");
    LetTheFilesSettle();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");

    s.WriteFile("elsewhere/mimeapps.list", "[Default Applications]\nimage/png=painter.desktop\n");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "painter.desktop");
}

// Writes `text` over the file at `path`, keeping the file (no rename).
void EditInPlace(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr) << path;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// Puts `text` in place of `path` by a rename from beside it, as editors and
// package managers do: a new file where the old one was.
void ReplaceByRename(const std::string& path, const std::string& text)
{
    const std::string beside = path + ".new";
    EditInPlace(beside, text);
    ASSERT_EQ(std::rename(beside.c_str(), path.c_str()), 0) << path;
}

// A kept answer is found again after each change of what it was read from,
// at the next lookup, and an unchanged repeat reads nothing again.
struct KeptAnswerChange {
    const char* name;
    void (*change)(XdgSandbox&);
    const char* expected;  // desktop id after the change
};
void PrintTo(const KeptAnswerChange& c, std::ostream* os) { *os << c.name; }

std::string UserList(const XdgSandbox& s) { return s.Folder(Scope::userConfig) + "/mimeapps.list"; }
std::string SystemEntry(const XdgSandbox& s, const std::string& relative)
{
    return s.Folder(Scope::systemData) + "/" + relative;
}

const KeptAnswerChange kKeptAnswerChanges[] = {
    {"ListEditedInPlace",
     [](XdgSandbox& s) {
         EditInPlace(UserList(s), "[Default Applications]\nimage/png=painter.desktop\n");
     },
     "painter.desktop"},
    {"ListReplacedByRename",
     [](XdgSandbox& s) {
         ReplaceByRename(UserList(s), "[Default Applications]\nimage/png=painter.desktop\n");
     },
     "painter.desktop"},
    {"ListRemoved", [](XdgSandbox& s) { ASSERT_EQ(unlink(UserList(s).c_str()), 0); },
     "viewer.desktop"},
    {"ListMadeWhereNoneWas",
     [](XdgSandbox& s) {
         Defaults(s, Scope::userConfig, "image/png=painter.desktop", "x-generic-mimeapps.list");
     },
     "painter.desktop"},
    {"EntryInstalledInSubfolder",
     [](XdgSandbox& s) { App(s, Scope::systemData, "kde/later.desktop"); }, "kde-later.desktop"},
    {"EntryEditedToHidden",
     [](XdgSandbox& s) {
         EditInPlace(SystemEntry(s, "editor.desktop"),
                     zptest::ApplicationEntry("editor", "/bin/true %f", "", "Hidden=true\n"));
     },
     "viewer.desktop"},
    {"EntryRemoved",
     [](XdgSandbox& s) { ASSERT_EQ(unlink(SystemEntry(s, "editor.desktop").c_str()), 0); },
     "viewer.desktop"},
    {"EntryReplacedByRename",
     [](XdgSandbox& s) {
         ReplaceByRename(SystemEntry(s, "editor.desktop"),
                         zptest::ApplicationEntry("editor", "/nonexistent/editor %f"));
     },
     "viewer.desktop"},
    {"ProgramRemoved",
     [](XdgSandbox& s) { ASSERT_EQ(unlink((s.Root() + "/bin/edit").c_str()), 0); },
     "viewer.desktop"},
    {"ProgramRenamedAway",
     [](XdgSandbox& s) {
         ASSERT_EQ(std::rename((s.Root() + "/bin/edit").c_str(), (s.Root() + "/bin/old").c_str()),
                   0);
     },
     "viewer.desktop"},
};

class KeptAnswers : public ::testing::TestWithParam<KeptAnswerChange> {};

TEST_P(KeptAnswers, AChangeIsSeenAtTheNextLookupAndARepeatReadsNothing)
{
    const KeptAnswerChange& c = GetParam();
    macsys::RecordingBackend desktop;
    XdgSandbox& s = desktop.Sandbox();
    s.SetCurrentDesktops({"X-Generic"});
    const std::string program = s.WriteFile("bin/edit", "#!/bin/sh\n");
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    App(s, Scope::systemData, "viewer.desktop", "image/png;");
    App(s, Scope::systemData, "editor.desktop", "", program + " %f");
    App(s, Scope::systemData, "painter.desktop");
    s.WriteFile("share/applications/kde/.keep", "");
    IndexDesktopEntries(s);
    Defaults(s, Scope::userConfig, "image/png=kde-later.desktop;editor.desktop;");
    const std::string photo = WriteDocument(s, "photo.png");
    auto idOf = [&] {
        const auto found = desktop.DefaultApplicationFor(photo);
        return found.ok() ? DesktopIdOf(s, found.value) : DesktopErrorName(found.error);
    };
    LetTheFilesSettle();  // where files must be stamped, so they can be kept
    ASSERT_EQ(idOf(), "editor.desktop");
    const size_t readings = macsys::MimeAppsReadingCount();
    const size_t answers = macsys::MimeAppsAnswerCount();
    EXPECT_EQ(idOf(), "editor.desktop");
    EXPECT_EQ(macsys::MimeAppsReadingCount(), readings) << "read again unchanged";
    EXPECT_EQ(macsys::MimeAppsAnswerCount(), answers) << "found again unchanged";

    c.change(s);
    EXPECT_EQ(idOf(), c.expected);
    EXPECT_GT(macsys::MimeAppsAnswerCount(), answers);
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptAnswers, ::testing::ValuesIn(kKeptAnswerChanges),
                         [](const auto& param) { return std::string(param.param.name); });

// A kept desktop entry is read again after each change of its file, at the
// next load, and an unchanged repeat reads nothing again.
struct KeptEntryChange {
    const char* name;
    const char* before;  // the entry's Name; nullptr: no file
    void (*change)(const std::string& path);
    const char* after;  // nullptr: no file
};
void PrintTo(const KeptEntryChange& c, std::ostream* os) { *os << c.name; }

std::string NamedEntry(const char* name) { return zptest::ApplicationEntry(name, "/bin/true"); }

const KeptEntryChange kKeptEntryChanges[] = {
    {"EditedInPlace", "Before", [](const std::string& p) { EditInPlace(p, NamedEntry("After")); },
     "After"},
    {"ReplacedByRename", "Before",
     [](const std::string& p) { ReplaceByRename(p, NamedEntry("After")); }, "After"},
    {"Removed", "Before", [](const std::string& p) { ASSERT_EQ(unlink(p.c_str()), 0); }, nullptr},
    {"MadeWhereNoneWas", nullptr, [](const std::string& p) { EditInPlace(p, NamedEntry("After")); },
     "After"},
};

class KeptEntries : public ::testing::TestWithParam<KeptEntryChange> {};

TEST_P(KeptEntries, AChangeIsSeenAtTheNextLoadAndARepeatReadsNothing)
{
    const KeptEntryChange& c = GetParam();
    XdgSandbox s;
    const std::string path = s.Folder(Scope::userData) + "/viewer.desktop";
    if (c.before)
        EditInPlace(path, NamedEntry(c.before));
    auto nameOf = [&] {
        auto entry = macsys::LoadDesktopEntry(path);
        return entry.ok() ? entry.value.name : DesktopErrorName(entry.error);
    };
    LetTheFilesSettle();
    const std::string missing = DesktopErrorName(DesktopError::notFound);
    ASSERT_EQ(nameOf(), c.before ? c.before : missing);
    const size_t reads = macsys::DesktopEntryReadCount();
    EXPECT_EQ(nameOf(), c.before ? c.before : missing);
    EXPECT_EQ(macsys::DesktopEntryReadCount(), reads) << "read again unchanged";

    c.change(path);
    EXPECT_EQ(nameOf(), c.after ? c.after : missing);
    EXPECT_EQ(macsys::DesktopEntryReadCount(), reads + 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptEntries, ::testing::ValuesIn(kKeptEntryChanges),
                         [](const auto& param) { return std::string(param.param.name); });

// The folders on a followed path are each watched once for all the
// readings that pass through them. A folder renamed away, and another made
// in its place, is watched itself from then on: a file made in the new
// folder is seen although another reading still holds the old one.
TEST(KeptEntryFolders, AFolderMadeInThePlaceOfAnotherIsWatchedItself)
{
    XdgSandbox s;
    const std::string folder = s.Folder(Scope::userData);
    const std::string path = folder + "/viewer.desktop";
    const std::string other = folder + "/other.desktop";
    auto nameOf = [](const std::string& file) {
        auto entry = macsys::LoadDesktopEntry(file);
        return entry.ok() ? entry.value.name : DesktopErrorName(entry.error);
    };
    const std::string missing = DesktopErrorName(DesktopError::notFound);
    EditInPlace(other, NamedEntry("Other"));
    LetTheFilesSettle();
    ASSERT_EQ(nameOf(other), "Other");  // kept, and holding the folder's watch
    ASSERT_EQ(nameOf(path), missing);

    ASSERT_EQ(rename(folder.c_str(), (folder + ".old").c_str()), 0);
    std::filesystem::create_directories(folder);
    LetTheFilesSettle();
    EXPECT_EQ(nameOf(path), missing);

    EditInPlace(path, NamedEntry("After"));  // made in the new folder
    EXPECT_EQ(nameOf(path), "After");
}

// A child of fork and its parent each see a change that the other made: the
// child does not read (and so take away) what the parent's watches report.
TEST(KeptLookupsTest, AChildOfForkAndItsParentEachSeeTheOthersChange)
{
    macsys::RecordingBackend desktop;
    XdgSandbox& s = desktop.Sandbox();
    App(s, Scope::systemData, "editor.desktop");
    App(s, Scope::systemData, "painter.desktop");
    App(s, Scope::systemData, "viewer.desktop");
    IndexDesktopEntries(s);
    Defaults(s, Scope::userConfig, "image/png=editor.desktop");
    const std::string photo = WriteDocument(s, "photo.png");
    auto idOf = [&] {
        const auto found = desktop.DefaultApplicationFor(photo);
        return found.ok() ? DesktopIdOf(s, found.value) : DesktopErrorName(found.error);
    };
    LetTheFilesSettle();
    ASSERT_EQ(idOf(), "editor.desktop");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool keptSeen = idOf() == "editor.desktop";
        EditInPlace(UserList(s), "[Default Applications]\nimage/png=painter.desktop\n");
        _exit(keptSeen && idOf() == "painter.desktop" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw its own change";
    EXPECT_EQ(idOf(), "painter.desktop") << "the parent sees the child's change";
}
