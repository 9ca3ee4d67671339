// Launch Services and CFURL as Mac OS facts, answered by the recording
// desktop backend over a sandbox; every output poisoned before the call.
#include <CoreFoundation.h>
#include <LaunchServices.h>
#include <platform/CFRuntime.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include "support/CaseName.h"
#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using macsys::DesktopError;
using Scope = macsys::XdgSandbox::Scope;
using Argv = std::vector<std::string>;

namespace {

const std::string kPngBytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);

FSRef Poisoned()
{
    FSRef ref;
    std::memset(&ref, 0xA5, sizeof ref);
    return ref;
}

bool IsPoisoned(const FSRef& ref)
{
    const FSRef poison = Poisoned();
    return std::memcmp(&ref, &poison, sizeof ref) == 0;
}

CFURLRef PoisonURL() { return reinterpret_cast<CFURLRef>(0x5A5A5A5A); }

std::string Utf8(CFStringRef string)
{
    if (!string)
        return "<NULL>";
    char buffer[4096];
    if (!CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return "<not UTF-8>";
    return buffer;
}

std::string PathOf(const FSRef& ref) { return macsys::PosixPathFromFSRef(ref).value_or("<stale>"); }

class LaunchServices : public ::testing::Test {
protected:
    void SetUp() override { cfObjects_ = macsys::LiveCFObjectCount(); }
    void TearDown() override
    {
        EXPECT_EQ(macsys::LiveCFObjectCount(), cfObjects_) << "CF objects leaked";
    }

    macsys::XdgSandbox& sandbox() { return recording_.Sandbox(); }
    const macsys::RecordingBackend::Records& records() const { return recording_.records(); }

    FSRef RefOf(const std::string& path)
    {
        FSRef ref = Poisoned();
        EXPECT_EQ(macsys::FSRefFromPosixPath(path, &ref), noErr) << path;
        return ref;
    }

    std::string Viewer(const std::string& exec = "/bin/true %f")
    {
        return sandbox().WriteDesktopEntry(
            Scope::userData, "viewer.desktop",
            zptest::ApplicationEntry("Photo Viewer", exec, "image/png;"));
    }

    std::string Document(const std::string& name = "photo.png")
    {
        return sandbox().WriteFile("docs/" + name, kPngBytes);
    }

    LSLaunchFSRefSpec Spec(const FSRef* app, const FSRef* docs, ItemCount count)
    {
        return LSLaunchFSRefSpec{app, count, docs, nullptr, kLSLaunchDefaults, nullptr};
    }

    macsys::RecordingBackend recording_;
    macsys::ScopedDesktopBackend installed_{recording_};
    std::size_t cfObjects_ = 0;
};

// --- LSGetApplicationForItem

TEST_F(LaunchServices, ApplicationForItemGivesItsDesktopEntry)
{
    const std::string viewer = Viewer();
    const FSRef doc = RefOf(Document());
    for (LSRolesMask roles : {kLSRolesAll, kLSRolesViewer, kLSRolesEditor}) {
        FSRef app = Poisoned();
        CFURLRef url = PoisonURL();
        ASSERT_EQ(LSGetApplicationForItem(&doc, roles, &app, &url), noErr) << roles;
        EXPECT_EQ(PathOf(app), viewer);
        EXPECT_EQ(Utf8(CFURLGetString(url)), "file://" + viewer);
        CFRelease(url);
    }
    FSRef app = Poisoned();
    EXPECT_EQ(LSGetApplicationForItem(&doc, kLSRolesAll, &app, nullptr), noErr);
    EXPECT_EQ(PathOf(app), viewer);
}

// The application's FSRef names its entry as it is now, after the entry,
// or the folder it is in, was replaced by a rename (a new file at the same
// path, as a package upgrade leaves it).
TEST_F(LaunchServices, ApplicationForItemNamesTheEntryAsItIsNow)
{
    const std::string viewer = Viewer();
    const std::string folder = sandbox().Folder(Scope::userData);
    const FSRef doc = RefOf(Document());
    auto application = [&] {
        FSRef app = Poisoned();
        EXPECT_EQ(LSGetApplicationForItem(&doc, kLSRolesAll, &app, nullptr), noErr);
        return app;
    };
    const struct {
        const char* name;
        std::function<void()> replace;
    } changes[] = {
        {"entry", [&] { Viewer("/bin/echo %f"); }},
        {"folder",
         [&] {
             namespace fs = std::filesystem;
             ASSERT_EQ(std::rename(folder.c_str(), (folder + ".old").c_str()), 0);
             fs::copy(folder + ".old", folder, fs::copy_options::recursive);
         }},
    };
    const FSRef before = application();
    EXPECT_TRUE(macsys::FSRefsNameSameObject(application(), before));
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.replace();
        const FSRef now = application();
        EXPECT_EQ(macsys::CheckFSRef(now), noErr);
        EXPECT_EQ(PathOf(now), viewer);
        EXPECT_FALSE(macsys::FSRefsNameSameObject(now, before));
    }
}

TEST_F(LaunchServices, ApplicationForItemFailuresLeaveOutputsAlone)
{
    const std::string unregistered = sandbox().WriteFile("docs/notes.xyz-unknown", "?");
    const std::string removed = Document("removed.png");
    const FSRef stale = RefOf(removed);
    ASSERT_EQ(unlink(removed.c_str()), 0);
    const FSRef none = RefOf(unregistered);
    struct Row {
        const char* what;
        const FSRef* item;
        bool wantRef, wantURL;
        OSStatus expected;
    } rows[] = {
        {"no application", &none, true, true, kLSApplicationNotFoundErr},
        {"stale FSRef", &stale, true, true, fnfErr},
        {"NULL item", nullptr, true, true, paramErr},
        {"no output", &none, false, false, paramErr},
    };
    for (const Row& row : rows) {
        FSRef app = Poisoned();
        CFURLRef url = PoisonURL();
        EXPECT_EQ(LSGetApplicationForItem(row.item, kLSRolesAll, row.wantRef ? &app : nullptr,
                                          row.wantURL ? &url : nullptr),
                  row.expected)
            << row.what;
        EXPECT_TRUE(IsPoisoned(app)) << row.what;
        EXPECT_EQ(url, PoisonURL()) << row.what;
    }
}

// --- LSGetApplicationForInfo

TEST_F(LaunchServices, ApplicationForInfoGoesByTheExtensionElseByTheFileType)
{
    const std::string viewer = Viewer();
    struct Row {
        const char* what;
        OSType type, creator;
        const char* extension;
        OSStatus expected;
    } rows[] = {
        {"the type's extension", FOUR_CHAR_CODE("PNGf"), kLSUnknownCreator, nullptr, noErr},
        {"the extension", kLSUnknownType, kLSUnknownCreator, "png", noErr},
        {"the extension before the type", FOUR_CHAR_CODE("TIFF"), kLSUnknownCreator, "png", noErr},
        {"a creator alone", FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("CREA"), nullptr,
         kLSApplicationNotFoundErr},
        {"a type without an application", FOUR_CHAR_CODE("TIFF"), kLSUnknownCreator, nullptr,
         kLSApplicationNotFoundErr},
        {"an unknown extension", kLSUnknownType, kLSUnknownCreator, "xyz-unknown",
         kLSApplicationNotFoundErr},
        {"nothing", kLSUnknownType, kLSUnknownCreator, nullptr, kLSApplicationNotFoundErr},
    };
    for (const Row& row : rows) {
        CFStringRef extension =
            row.extension ? CFStringCreateWithCString(nullptr, row.extension, kCFStringEncodingUTF8)
                          : nullptr;
        FSRef app = Poisoned();
        EXPECT_EQ(
            LSGetApplicationForInfo(row.type, row.creator, extension, kLSRolesAll, &app, nullptr),
            row.expected)
            << row.what;
        if (row.expected == noErr)
            EXPECT_EQ(PathOf(app), viewer) << row.what;
        else
            EXPECT_TRUE(IsPoisoned(app)) << row.what;
        if (extension)
            CFRelease(extension);
    }
    EXPECT_EQ(
        LSGetApplicationForInfo(FOUR_CHAR_CODE("PNGf"), 0, nullptr, kLSRolesAll, nullptr, nullptr),
        paramErr);
}

// --- LSCopyItemInfoForRef

TEST_F(LaunchServices, ItemInfoGivesTheExtensionAndTheFinderTypeAndCreator)
{
    struct Row {
        const char* name;
        const char* extension;  // nullptr: none
    } rows[] = {
        {"photo.png", "png"},      {"archive.tar.gz", "gz"},   {".hidden", nullptr},
        {"no-extension", nullptr}, {"trailing-dot.", nullptr}, {"Caf\u00E9.b\u00E9", "b\u00E9"},
    };
    for (const Row& row : rows) {
        const FSRef item = RefOf(Document(row.name));
        LSItemInfoRecord info;
        std::memset(&info, 0xA5, sizeof info);
        ASSERT_EQ(LSCopyItemInfoForRef(&item, kLSRequestExtension | kLSRequestTypeCreator, &info),
                  noErr)
            << row.name;
        EXPECT_EQ(info.extension ? Utf8(info.extension) : "<NULL>",
                  row.extension ? row.extension : "<NULL>")
            << row.name;
        // A PNG file by its bytes, whatever its name; no creator known.
        EXPECT_EQ(info.filetype, FOUR_CHAR_CODE("PNGf")) << row.name;
        EXPECT_EQ(info.creator, FOUR_CHAR_CODE("????")) << row.name;
        if (info.extension)
            CFRelease(info.extension);
    }
    const std::string removed = Document("removed.png");
    const FSRef stale = RefOf(removed);
    ASSERT_EQ(unlink(removed.c_str()), 0);
    LSItemInfoRecord info;
    std::memset(&info, 0xA5, sizeof info);
    const LSItemInfoRecord poisoned = info;
    EXPECT_EQ(LSCopyItemInfoForRef(&stale, kLSRequestExtension, &info), fnfErr);
    const FSRef item = RefOf(Document());
    EXPECT_EQ(LSCopyItemInfoForRef(&item, 0xFFFFFFFF, &info), paramErr) << "not provided";
    EXPECT_EQ(std::memcmp(&info, &poisoned, sizeof info), 0) << "nothing written";
}

// --- LSCopyDisplayNameForRef

TEST_F(LaunchServices, DisplayNames)
{
    const std::string entry = Viewer();
    const std::string file = Document("Shot 1.png");
    const std::string odd = sandbox().WriteFile("docs/caf\xe9.png", kPngBytes);
    struct Row {
        std::string path;
        const char* expected;
    } rows[] = {
        {entry, "Photo Viewer"},
        {file, "Shot 1.png"},
        {odd, "caf\xef\xbf\xbd.png"},  // the name's byte 0xE9 is no UTF-8: U+FFFD
        {sandbox().Root() + "/docs", "docs"},
    };
    for (const Row& row : rows) {
        const FSRef ref = RefOf(row.path);
        CFStringRef name = reinterpret_cast<CFStringRef>(PoisonURL());
        ASSERT_EQ(LSCopyDisplayNameForRef(&ref, &name), noErr) << row.path;
        EXPECT_EQ(Utf8(name), row.expected);
        CFRelease(name);
    }
}

TEST_F(LaunchServices, DisplayNameOfGoneItemIsNull)
{
    const std::string removed = Document();
    const FSRef stale = RefOf(removed);
    ASSERT_EQ(unlink(removed.c_str()), 0);
    CFStringRef name = reinterpret_cast<CFStringRef>(PoisonURL());
    EXPECT_EQ(LSCopyDisplayNameForRef(&stale, &name), fnfErr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(LSCopyDisplayNameForRef(nullptr, &name), paramErr);
    EXPECT_EQ(LSCopyDisplayNameForRef(&stale, nullptr), paramErr);
}

// --- LSOpenFromRefSpec

TEST_F(LaunchServices, OpenWithApplicationLaunchesItWithTheDocument)
{
    const std::string viewer = Viewer();
    const std::string document = Document("my photo;$(x).png");
    const FSRef app = RefOf(viewer);
    const FSRef doc = RefOf(document);
    const LSLaunchFSRefSpec spec = Spec(&app, &doc, 1);
    FSRef launched = Poisoned();
    ASSERT_EQ(LSOpenFromRefSpec(&spec, &launched), noErr);
    EXPECT_EQ(PathOf(launched), viewer);
    ASSERT_EQ(records().launches.size(), 1u);
    EXPECT_EQ(records().launches[0].argv, (Argv{"/bin/true", document}));
}

TEST_F(LaunchServices, OpenWithoutApplicationUsesEachDocumentsDefault)
{
    const std::string viewer = Viewer();
    const FSRef docs[] = {RefOf(Document("a.png")), RefOf(Document("b.png"))};
    const LSLaunchFSRefSpec spec = Spec(nullptr, docs, 2);
    FSRef launched = Poisoned();
    ASSERT_EQ(LSOpenFromRefSpec(&spec, &launched), noErr);
    EXPECT_EQ(PathOf(launched), viewer);
    ASSERT_EQ(records().launches.size(), 2u);  // %f takes one file: one launch each
    EXPECT_EQ(records().launches[1].argv[1], sandbox().Root() + "/docs/b.png");
}

TEST_F(LaunchServices, OpenApplicationAloneStartsItWithoutDocument)
{
    const FSRef app = RefOf(Viewer());
    const LSLaunchFSRefSpec spec = Spec(&app, nullptr, 0);
    ASSERT_EQ(LSOpenFromRefSpec(&spec, nullptr), noErr);
    ASSERT_EQ(records().launches.size(), 1u);
    EXPECT_EQ(records().launches[0].argv, (Argv{"/bin/true"}));
}

struct OpenFailure {
    const char* name;
    const char* exec;     // the viewer's Exec; nullptr: a Link entry
    bool removeApp;       // the application is deleted before the launch
    bool removeDocument;  // the document is deleted before the launch
    OSStatus expected;
};

void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

const OpenFailure kOpenFailures[] = {
    {"ApplicationDeleted", "/bin/true %f", true, false, fnfErr},
    {"DocumentDeleted", "/bin/true %f", false, true, fnfErr},
    {"ExecUnparseable", "/bin/true \"%f", false, false, kLSExecutableIncorrectFormat},
    {"ProgramMissing", "/nonexistent/viewer %f", false, false, kLSNoExecutableErr},
    {"NotAnApplication", nullptr, false, false, kLSNotAnApplicationErr},
};

class OpenFromRefSpecFailure : public LaunchServices,
                               public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFromRefSpecFailure, ReturnsItsErrorAndLaunchesNothing)
{
    const OpenFailure& c = GetParam();
    const std::string entry =
        c.exec ? Viewer(c.exec)
               : sandbox().WriteDesktopEntry(Scope::userData, "viewer.desktop",
                                             "[Desktop Entry]\nType=Link\nName=Site\nURL=x\n");
    const std::string document = Document();
    const FSRef app = RefOf(entry);
    const FSRef doc = RefOf(document);
    if (c.removeApp) {
        ASSERT_EQ(unlink(entry.c_str()), 0);
    }
    if (c.removeDocument) {
        ASSERT_EQ(unlink(document.c_str()), 0);
    }
    const LSLaunchFSRefSpec spec = Spec(&app, &doc, 1);
    FSRef launched = Poisoned();
    EXPECT_EQ(LSOpenFromRefSpec(&spec, &launched), c.expected);
    EXPECT_TRUE(IsPoisoned(launched));
    for (const auto& launch : records().launches)
        EXPECT_TRUE(launch.argv.empty()) << "a program was to be started";
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenFromRefSpecFailure, ::testing::ValuesIn(kOpenFailures),
                         zptest::CaseName());

TEST_F(LaunchServices, OpenFromRefSpecRefusesBadSpecs)
{
    const FSRef app = RefOf(Viewer());
    const FSRef doc = RefOf(Document());
    const std::string unregistered = sandbox().WriteFile("docs/notes.xyz-unknown", "?");
    const FSRef none = RefOf(unregistered);
    LSLaunchFSRefSpec print = Spec(&app, &doc, 1);
    print.launchFlags = kLSLaunchDefaults | kLSLaunchAndPrint;
    const LSLaunchFSRefSpec noItems = Spec(&app, nullptr, 1);
    const LSLaunchFSRefSpec nothing = Spec(nullptr, nullptr, 0);
    const LSLaunchFSRefSpec noDefault = Spec(nullptr, &none, 1);
    EXPECT_EQ(LSOpenFromRefSpec(nullptr, nullptr), paramErr);
    EXPECT_EQ(LSOpenFromRefSpec(&print, nullptr), paramErr);
    EXPECT_EQ(LSOpenFromRefSpec(&noItems, nullptr), paramErr);
    EXPECT_EQ(LSOpenFromRefSpec(&nothing, nullptr), paramErr);
    EXPECT_EQ(LSOpenFromRefSpec(&noDefault, nullptr), kLSApplicationNotFoundErr);
    EXPECT_TRUE(records().launches.empty());
}

// --- LSOpenCFURLRef

TEST_F(LaunchServices, OpenURLUsesTheSchemeHandler)
{
    const std::string browser = sandbox().WriteDesktopEntry(
        Scope::systemData, "browser.desktop",
        zptest::ApplicationEntry("Browser", "/bin/true %u", "x-scheme-handler/https;"));
    CFURLRef url =
        CFURLCreateWithString(nullptr, CFSTR("https://www.example.com/about?a=1"), nullptr);
    ASSERT_NE(url, nullptr);
    CFURLRef launched = PoisonURL();
    ASSERT_EQ(LSOpenCFURLRef(url, &launched), noErr);
    EXPECT_EQ(Utf8(CFURLGetString(launched)), "file://" + browser);
    CFRelease(launched);
    ASSERT_EQ(records().urls.size(), 1u);
    EXPECT_EQ(records().urls[0].url, "https://www.example.com/about?a=1");
    ASSERT_EQ(records().launches.size(), 1u);
    EXPECT_EQ(records().launches[0].argv, (Argv{"/bin/true", "https://www.example.com/about?a=1"}));

    CFURLRef mail = CFURLCreateWithString(nullptr, CFSTR("mailto:someone@example.com"), nullptr);
    launched = PoisonURL();
    EXPECT_EQ(LSOpenCFURLRef(mail, &launched), kLSApplicationNotFoundErr);
    EXPECT_EQ(launched, nullptr);
    EXPECT_EQ(LSOpenCFURLRef(nullptr, nullptr), paramErr);
    CFRelease(mail);
    CFRelease(url);
}

TEST_F(LaunchServices, OpenRelativeURLResolvesItFirst)
{
    sandbox().WriteDesktopEntry(
        Scope::systemData, "browser.desktop",
        zptest::ApplicationEntry("Browser", "/bin/true %u", "x-scheme-handler/https;"));
    CFURLRef base = CFURLCreateWithString(nullptr, CFSTR("https://www.example.com/a/"), nullptr);
    CFURLRef page = CFURLCreateWithString(nullptr, CFSTR("b/c.html"), base);
    ASSERT_EQ(LSOpenCFURLRef(page, nullptr), noErr);
    ASSERT_EQ(records().urls.size(), 1u);
    EXPECT_EQ(records().urls[0].url, "https://www.example.com/a/b/c.html");
    CFRelease(page);
    CFRelease(base);
}

// --- CFURL

struct UrlString {
    const char* text;
    bool valid;
};

TEST_F(LaunchServices, CFURLCreateWithStringTakesOnlyURLs)
{
    const UrlString rows[] = {
        {"https://www.example.com/", true},
        {"https://www.example.com/a%20b?q=1#top", true},
        {"mailto:someone@example.com", true},
        {"relative/path.html", true},
        {"file:///tmp/a%20b", true},
        {"https://exa mple.com/", false},
        {"https://example.com/a b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\"q\"", false},
        {"caf\xc3\xa9", false},
        {"", true},  // the empty relative reference
    };
    for (const UrlString& row : rows) {
        CFStringRef text = CFStringCreateWithCString(nullptr, row.text, kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
        EXPECT_EQ(url != nullptr, row.valid) << row.text;
        if (url) {
            EXPECT_EQ(Utf8(CFURLGetString(url)), row.text);
            CFRelease(url);
        }
        CFRelease(text);
    }
    EXPECT_EQ(CFURLCreateWithString(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(LaunchServices, CFURLFileSystemPaths)
{
    struct Row {
        const char* url;
        const char* path;  // nullptr: none
    } rows[] = {
        {"file:///tmp/a%20b/", "/tmp/a b"},
        {"file:///tmp/x.png", "/tmp/x.png"},
        {"file:///", "/"},
        {"https://example.com/docs/a%20b", "/docs/a b"},
        {"file:///tmp/%FF", nullptr},  // decodes to no UTF-8
        {"mailto:someone@example.com", "someone@example.com"},
    };
    for (const auto& row : rows) {
        CFStringRef text = CFStringCreateWithCString(nullptr, row.url, kCFStringEncodingUTF8);
        CFURLRef url = CFURLCreateWithString(nullptr, text, nullptr);
        ASSERT_NE(url, nullptr) << row.url;
        CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
        EXPECT_EQ(Utf8(path), row.path ? row.path : "<NULL>") << row.url;
        if (path)
            CFRelease(path);
        CFRelease(url);
        CFRelease(text);
    }
}

TEST_F(LaunchServices, CFURLOfFSRefAndBack)
{
    const std::string file = Document("a b.png");
    const FSRef fileRef = RefOf(file);
    const FSRef folderRef = RefOf(sandbox().Root() + "/docs");
    CFURLRef fileURL = CFURLCreateFromFSRef(nullptr, &fileRef);
    CFURLRef folderURL = CFURLCreateFromFSRef(nullptr, &folderRef);
    EXPECT_EQ(Utf8(CFURLGetString(fileURL)), "file://" + sandbox().Root() + "/docs/a%20b.png");
    EXPECT_EQ(Utf8(CFURLGetString(folderURL)), "file://" + sandbox().Root() + "/docs/");
    CFStringRef folderPath = CFURLCopyFileSystemPath(folderURL, kCFURLPOSIXPathStyle);
    EXPECT_EQ(Utf8(folderPath), sandbox().Root() + "/docs");
    FSRef back = Poisoned();
    ASSERT_TRUE(CFURLGetFSRef(fileURL, &back));
    EXPECT_TRUE(macsys::FSRefsNameSameObject(back, fileRef));
    CFRelease(folderPath);
    CFRelease(folderURL);

    ASSERT_EQ(unlink(file.c_str()), 0);
    back = Poisoned();
    EXPECT_FALSE(CFURLGetFSRef(fileURL, &back));
    EXPECT_TRUE(IsPoisoned(back));
    EXPECT_EQ(CFURLCreateFromFSRef(nullptr, &fileRef), nullptr);  // stale
    CFRelease(fileURL);
}

TEST_F(LaunchServices, CFURLHFSStyleIsNotProvided)
{
    CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("file:///tmp/"), nullptr);
    EXPECT_EQ(CFURLCopyFileSystemPath(url, kCFURLHFSPathStyle), nullptr);
    CFRelease(url);
}

}  // namespace
