// xthost as cmake --install lays it out under a prefix: the program finds
// its system library and its default plug-in there, not in the build tree,
// inspects pictures and reports documents from any folder, and the manual
// page and bash completion come with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/CommandLine.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zptest::Quote;
using zptest::RunCommand;

class InstalledXthostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prefix_ = new zptest::TempDir;
        installed_ =
            RunCommand(std::string(ZP_CMAKE_COMMAND) + " --install " + Quote(ZP_BINARY_DIR) +
                       " --prefix " + Quote(prefix_->path().string()) + " >/dev/null 2>&1")
                .status == 0;
    }
    static void TearDownTestSuite()
    {
        delete prefix_;
        prefix_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

    static std::string Prefix() { return prefix_->path().string(); }
    // A command line run from a folder outside the build tree, with the
    // installed xthost.
    static zptest::CommandOutput Run(const std::string& arguments)
    {
        zptest::TempDir elsewhere;
        return RunCommand("cd " + Quote(elsewhere.path().string()) + " && " +
                          zptest::ProgramCommand(Prefix() + "/bin/xthost") + " " + arguments);
    }
    // A build for another machine: its programs run under an emulator, and
    // it has no manual page (made by running the program at build time).
    static bool CrossBuild() { return zptest::ProgramWords("xthost").size() > 1; }

    static zptest::TempDir* prefix_;
    static bool installed_;
};
zptest::TempDir* InstalledXthostTest::prefix_ = nullptr;
bool InstalledXthostTest::installed_ = false;

TEST_F(InstalledXthostTest, TakesItsLibraryAndDefaultPluginFromTheInstall)
{
    zptest::CommandOutput version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("default plug-in: " + Prefix() + "/"), std::string::npos)
        << version.out;
    EXPECT_EQ(version.out.find(ZP_BINARY_DIR), std::string::npos) << version.out;

    if (!CrossBuild()) {
        zptest::CommandOutput linked = RunCommand("ldd " + Quote(Prefix() + "/bin/xthost"));
        EXPECT_NE(linked.out.find("libmacsys.so => " + Prefix() + "/"), std::string::npos)
            << linked.out;
    }

    zptest::CommandOutput shown =
        Run("inspect --json " + Quote(ZP_FIXTURES_DIR "/window/photo-150dpi.jpg"));
    EXPECT_EQ(shown.status, 0);
    std::vector<nlohmann::ordered_json> objects = zptest::JsonLines(shown.out);
    ASSERT_EQ(objects.size(), 1u) << shown.out;
    EXPECT_EQ(objects[0]["fileName"], "photo-150dpi.jpg");
    EXPECT_EQ(objects[0]["format"], "JPEG");
}

TEST_F(InstalledXthostTest, ReportsADocumentFromTheInstall)
{
    zptest::TempDir config;
    zptest::CommandOutput shown =
        Run("report --json --config-home " + Quote(config.path().string()) + " " +
            Quote(ZP_SOURCE_DIR "/examples/sample-layout.json"));
    // The sample layout has missing and low-resolution pictures on purpose.
    EXPECT_EQ(shown.status, 1) << shown.out;
    std::vector<nlohmann::ordered_json> objects = zptest::JsonLines(shown.out);
    ASSERT_GE(objects.size(), 2u) << shown.out;
    EXPECT_EQ(objects.front()["rows"]["fileName"], "cover.tif");
    EXPECT_EQ(objects.back()["summary"], true);
    EXPECT_EQ(objects.back()["pictures"], objects.size() - 1);
}

TEST_F(InstalledXthostTest, EveryBundleComesWithItsResources)
{
    for (const char* build : {"ZorvanePro45", "ZorvanePro40", "ZorvanePro35"}) {
        std::string bundle;
        for (const auto& entry : fs::recursive_directory_iterator(prefix_->path()))
            if (entry.path().filename() == std::string(build) + ".bundle")
                bundle = entry.path().string();
        ASSERT_FALSE(bundle.empty()) << build;
        EXPECT_TRUE(fs::is_regular_file(bundle + "/" + build)) << bundle;
        EXPECT_TRUE(fs::is_directory(bundle + "/Resources")) << bundle;
        EXPECT_TRUE(fs::is_regular_file(bundle + "/BundleName")) << bundle;
        zptest::CommandOutput loaded = Run("load --plugin " + Quote(bundle + "/" + build));
        EXPECT_EQ(loaded.status, 0) << build << "\n" << loaded.out;
        EXPECT_EQ(loaded.out.find("misuse"), std::string::npos) << loaded.out;
    }
}

TEST_F(InstalledXthostTest, TheManualAndTheCompletionCoverEveryCommand)
{
    if (CrossBuild())
        GTEST_SKIP() << "a cross build makes no manual page, and bash runs no program of it";
    std::string page = zptest::ReadFile(Prefix() + "/share/man/man1/xthost.1");
    ASSERT_FALSE(page.empty());
    for (const char* section :
         {".SS inspect", ".SS report", ".SS run", ".SS load", ".SH SESSION LANGUAGE"})
        EXPECT_NE(page.find(section), std::string::npos) << section;

    const std::string completion = Prefix() + "/share/bash-completion/completions/xthost";
    auto complete = [&](const std::string& words, int index) {
        return RunCommand("bash -c " + Quote("source " + Quote(completion) + "; COMP_WORDS=(" +
                                             Quote(Prefix() + "/bin/xthost") + " " + words +
                                             "); COMP_CWORD=" + std::to_string(index) +
                                             "; _xthost; echo \"${COMPREPLY[*]}\""))
            .out;
    };
    EXPECT_EQ(complete("ins", 1), "inspect\n");
    EXPECT_EQ(complete("help rep", 2), "report\n");
    EXPECT_EQ(complete("inspect --files", 2), "--files-from\n");
    EXPECT_EQ(complete("run --inter", 2), "--interactive\n");
}

}  // namespace
