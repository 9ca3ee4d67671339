// The conformance suite of the desktop backends, instantiated for the GIO
// backend and for the recording backend: lookup failures, display names,
// application icons, launches, URLs and reveals.
#include "DesktopTest.h"

namespace {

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
                         BackendCaseName<DisplayNameCase>);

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
                         BackendCaseName<ExecCase>);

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
                         BackendCaseName<LaunchFailureCase>);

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

}  // namespace

int main(int argc, char** argv) { return DesktopTestMain(argc, argv); }
