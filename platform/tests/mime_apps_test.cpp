// The default application of a file by the mime-apps rules: both backends
// and xdg-mime (an independent implementation of the rules) and GIO's own
// lookup on one table; content types; and the lookups kept for the process,
// read again when a file or folder they were read from changed.
#include "DesktopTest.h"

namespace {

using zptest::EditInPlace;
using zptest::ReplaceByRename;

// ---------------------------------------------------------------------------
// Default applications: the backends and xdg-mime on one table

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

INSTANTIATE_TEST_SUITE_P(Backends, DefaultApplication,
                         ::testing::Combine(::testing::Values(Backend::gio, Backend::recording),
                                            ::testing::ValuesIn(kLookupCases)),
                         BackendCaseName<LookupCase>);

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

// The lookups are kept for the process and read again when a file or folder
// they were read from changed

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
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");

    // The same number of bytes, so only the file's times tell the change.
    Defaults(s, Scope::userConfig, "image/png=editor.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");

    // A default that names an application not yet installed falls through
    // to the association, until the application appears in the subfolder.
    Defaults(s, Scope::userConfig, "image/png=kde-later.desktop");
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    App(s, Scope::systemData, "kde/later.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "kde-later.desktop");

    // An entry edited in place to hide the application.
    zptest::WaitPastTimeGranularity();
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
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "viewer.desktop");

    Defaults(s, Scope::systemConfig, "image/png=editor.desktop");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");
    zptest::WaitPastTimeGranularity();
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "editor.desktop");

    s.WriteFile("elsewhere/mimeapps.list", "[Default Applications]\nimage/png=painter.desktop\n");
    EXPECT_EQ(idOf(desktop.DefaultApplicationFor(photo)), "painter.desktop");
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

void ExpectChangeSeenAndRepeatKept(const KeptAnswerChange& c)
{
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
    zptest::WaitPastTimeGranularity();  // where files must be stamped, so they can be kept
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

class KeptAnswers : public ::testing::TestWithParam<KeptAnswerChange> {};

TEST_P(KeptAnswers, AChangeIsSeenAtTheNextLookupAndARepeatReadsNothing)
{
    ExpectChangeSeenAndRepeatKept(GetParam());
}

// The same with the readings checked by stats instead of watches, as a
// process that looks at a few files keeps them.
TEST_P(KeptAnswers, AChangeIsSeenAtTheNextLookupAndARepeatReadsNothingWithoutWatches)
{
    struct StatsOnly {
        StatsOnly() { macsys::SetDesktopChangeWatches(false); }
        ~StatsOnly() { macsys::SetDesktopChangeWatches(true); }
    } statsOnly;
    ExpectChangeSeenAndRepeatKept(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptAnswers, ::testing::ValuesIn(kKeptAnswerChanges),
                         zptest::CaseName());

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
    zptest::WaitPastTimeGranularity();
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
                         zptest::CaseName());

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
    zptest::WaitPastTimeGranularity();
    ASSERT_EQ(nameOf(other), "Other");  // kept, and holding the folder's watch
    ASSERT_EQ(nameOf(path), missing);

    ASSERT_EQ(rename(folder.c_str(), (folder + ".old").c_str()), 0);
    std::filesystem::create_directories(folder);
    zptest::WaitPastTimeGranularity();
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
    zptest::WaitPastTimeGranularity();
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

}  // namespace

int main(int argc, char** argv) { return DesktopTestMain(argc, argv); }
