// The plug-in module's life with the stand-in host: what it exports, the
// order of its start-up and how set-up fails.
#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "XTGroups.h"
#include "host/ModuleArchitecture.h"
#include "support/ElfSymbols.h"
#include "support/PluginHost.h"
#include "support/TempDir.h"

using zptest::PluginHostTest;
using zptest::PluginModulePath;

namespace {

std::vector<std::string> Operations(const xthost::CallLog& log)
{
    std::vector<std::string> names;
    for (const auto& call : log.calls())
        names.push_back(call.operation);
    return names;
}

TEST(ModuleTest, ExportsOnlyTheActivationEntryPoint)
{
    auto symbols = zptest::DefinedDynamicSymbols(PluginModulePath());
    ASSERT_TRUE(symbols.has_value());
    EXPECT_EQ(*symbols, std::vector<std::string>{"XTActivateCallback"});

    void* handle = dlopen(PluginModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, "XTActivateCallback"), nullptr);
    EXPECT_EQ(dlsym(handle, "setup_callback"), nullptr);
    dlclose(handle);
}

TEST_F(PluginHostTest, RefusesAModuleWithoutTheEntryPoint)
{
    // libmacsys is a loadable shared object that is no plug-in.
    std::filesystem::path notAPlugin = std::filesystem::path(ZP_BINARY_DIR) / "lib/libmacsys.so";
    makeHost();
    std::string error;
    EXPECT_FALSE(host().loadPlugin(notAPlugin, &error));
    EXPECT_NE(error.find("does not export XTActivateCallback"), std::string::npos) << error;
    EXPECT_NE(error.find("libmacsys.so"), std::string::npos) << error;
}

// The first bytes of a module built for an architecture that is not this
// host's: 32-bit big-endian PowerPC, or x86-64 on a PowerPC host.
std::string ForeignModuleHeader()
{
    std::string header(64, '\0');
    header.replace(0, 4,
                   "\x7f"
                   "ELF");
    const bool onPowerPC = xthost::HostArchitecture().machine == EM_PPC;
    header[EI_CLASS] = onPowerPC ? ELFCLASS64 : ELFCLASS32;
    header[EI_DATA] = onPowerPC ? ELFDATA2LSB : ELFDATA2MSB;
    header[EI_VERSION] = EV_CURRENT;
    header[16] = onPowerPC ? ET_DYN : 0;  // e_type, in the file's byte order
    header[17] = onPowerPC ? 0 : ET_DYN;
    header[18] = onPowerPC ? char(EM_X86_64) : 0;
    header[19] = onPowerPC ? 0 : char(EM_PPC);
    return header;
}

TEST(ModuleArchitectureTest, TheBuiltModuleIsTheHostsOwn)
{
    auto built = xthost::ReadModuleArchitecture(PluginModulePath());
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(*built, xthost::HostArchitecture());
    auto foreign = zptest::TempDir();
    auto described = xthost::ReadModuleArchitecture(foreign.write("m", ForeignModuleHeader()));
    ASSERT_TRUE(described.has_value());
    EXPECT_NE(*described, xthost::HostArchitecture());
    EXPECT_EQ(xthost::ReadModuleArchitecture(foreign.write("t", "not a module at all")),
              std::nullopt);
}

TEST_F(PluginHostTest, LoadsTheModuleOfItsOwnArchitectureFromABundleOfTwo)
{
    // The bundle's module of the plain name is another architecture's; the
    // host's own sits beside it under a suffix, as ZorvanePro40.ppc does.
    zptest::TempDir dir;
    std::filesystem::path bundle = dir.path() / "Both.bundle";
    std::filesystem::path built = PluginModulePath();
    std::filesystem::copy(built.parent_path(), bundle, std::filesystem::copy_options::recursive);
    std::filesystem::path module = bundle / built.filename();
    std::filesystem::rename(module, module.string() + ".own");
    dir.write("Both.bundle/" + built.filename().string(), ForeignModuleHeader());

    makeHost();
    std::string error;
    ASSERT_TRUE(host().loadPlugin(module, &error)) << error;
    EXPECT_EQ(host().lifecycle().plugin()->path(), module.string() + ".own");
    EXPECT_EQ(host().lifecycle().plugin()->bundleIdentifier(),
              xthost::ReadBundleIdentifier(built.parent_path()));
}

TEST_F(PluginHostTest, NamesWhatItFoundWhenNoModuleIsItsOwn)
{
    zptest::TempDir dir;
    std::filesystem::path module = dir.write("Other.bundle/ZorvanePro40", ForeignModuleHeader());
    dir.write("Other.bundle/ZorvanePro40.notes", "a text file beside it");
    makeHost();
    std::string error;
    EXPECT_FALSE(host().loadPlugin(module, &error));
    const std::string foreign =
        xthost::DescribeArchitecture(*xthost::ReadModuleArchitecture(module));
    for (const std::string& part :
         {module.string(), std::string("no module for this host's architecture"),
          xthost::DescribeArchitecture(xthost::HostArchitecture()),
          "ZorvanePro40 (" + foreign + ")", std::string("ZorvanePro40.notes (not a module)")})
        EXPECT_NE(error.find(part), std::string::npos) << part << "\n" << error;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The end of a module's program header table, from its ELF header.
std::size_t ProgramHeadersEnd(const std::string& module)
{
    auto field = [&](std::size_t at, std::size_t size) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = value << 8 |
                    std::uint8_t(module[at + (module[EI_DATA] == ELFDATA2MSB ? i : size - 1 - i)]);
        return value;
    };
    const bool wide = module[EI_CLASS] == ELFCLASS64;
    return field(wide ? 32 : 28, wide ? 8 : 4) +
           field(wide ? 54 : 42, 2) * field(wide ? 56 : 44, 2);
}

// A module cut short is refused before the loader would map its segments
// past the end of the file, with what is short; whole, it passes. Modules of
// both word sizes and byte orders, as the bundles hold.
TEST(ModuleArchitectureTest, AModuleCutShortIsToldBeforeLoading)
{
    zptest::TempDir dir;
    for (const char* name : {"x86-64.so", "powerpc.so", "s390x.so"}) {
        SCOPED_TRACE(name);
        const std::string module = FileBytes(std::string(ZP_FIXTURES_DIR "/modules/") + name);
        ASSERT_GT(module.size(), 4096u);
        const std::size_t header = module[EI_CLASS] == ELFCLASS64 ? 64 : 52;
        const struct {
            std::size_t size;
            std::string why;  // the start of the answer; empty: whole
        } cuts[] = {
            {module.size(), ""},
            {0, "its ELF header is cut short (0 bytes)"},
            {19, "its ELF header is cut short (19 bytes)"},
            {40, "its ELF header is cut short (40 of " + std::to_string(header) + " bytes)"},
            {header + 1, "its program header table ("},
            {ProgramHeadersEnd(module), "its segment 0 (LOAD) (bytes 0 to "},
            {module.size() / 2, "its segment "},
            {module.size() - 1, "its section header table ("},
        };
        for (const auto& cut : cuts) {
            SCOPED_TRACE(cut.size);
            const auto path = dir.write("cut", module.substr(0, cut.size));
            const std::string why = xthost::WhyModuleIsCutShort(path);
            if (cut.why.empty())
                EXPECT_EQ(why, "");
            else
                EXPECT_EQ(why.rfind(cut.why, 0), 0u) << why;
            if (!cut.why.empty() && cut.size > header) {
                EXPECT_NE(why.find("runs past the end of the file (" + std::to_string(cut.size) +
                                   " bytes)"),
                          std::string::npos)
                    << why;
            }
        }
    }
}

// The plug-in's own module cut in half: the host says so and lives on
// (the loader would have died of a bus error mapping it).
TEST_F(PluginHostTest, RefusesAModuleCutShort)
{
    zptest::TempDir dir;
    const std::filesystem::path built = PluginModulePath();
    const std::string module = FileBytes(built);
    // Cut within its first segment: where half the file ends depends on the
    // build (an optimised build's debugging sections fill its second half).
    const auto cut = dir.write("Cut.bundle/" + built.filename().string(),
                               module.substr(0, ProgramHeadersEnd(module)));
    makeHost();
    std::string error;
    EXPECT_FALSE(host().loadPlugin(cut, &error));
    EXPECT_EQ(
        error.rfind(cut.string() + ": cannot load the module: it is cut short: its segment ", 0),
        0u)
        << error;
    EXPECT_NE(error.find("(LOAD)"), std::string::npos) << error;
}

TEST_F(PluginHostTest, StartsUpInOrderAndRegistersItsCallbacks)
{
    makeHost(zptest::WithCallRecord());
    std::string error;
    ASSERT_TRUE(load(&error)) << error;

    const auto& registered = host().lifecycle().registrations();
    ASSERT_EQ(registered.size(), 8u);
    UInt32 about = registered[0].code;
    UInt32 window = registered[2].code;
    EXPECT_NE(about, window);
    std::vector<UInt32> codes;
    for (const auto& registration : registered) {
        codes.push_back(registration.code);
        EXPECT_EQ(registration.kind, 7u);
        EXPECT_EQ(registration.option, 200u);
    }
    EXPECT_EQ(codes, (std::vector<UInt32>{about, 10, window, 5, 6, 318, 618, 7}));

    // The two window codes are the ones add-hooks asked for, in that order.
    auto fresh = host().log().details("XTNewCallbackCodes");
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_LT(about, window);

    std::vector<std::string> order = Operations(host().log());
    auto position = [&](const std::string& op) {
        return std::find(order.begin(), order.end(), op) - order.begin();
    };
    EXPECT_EQ(order.front(), "XTCheckInterface");
    EXPECT_LT(position("XTSetDefaultCallbackOption"), position("XTSetSetupCallback"));
    EXPECT_LT(position("XTSetSetupCallback"), position("XTSetAddHooksCallback"));
    EXPECT_LT(position("XTNewCallbackCodes"), position("XTGetFunctionGroup"));
    EXPECT_LT(position("XTAddResourceFile"), position("XTRegisterCallback"));
    EXPECT_LT(position("XTRegisterCallback"), position("XTGetXTensionCallbackCode"));
    EXPECT_LT(position("XTGetXTensionCallbackCode"), position("XTOpenNamedFile"));

    auto resources = host().log().details("XTAddResourceFile");
    EXPECT_EQ(resources, (std::vector<std::string>{"Master.strings -> 0", "ZorvanePro4.nib -> 0"}));
}

TEST_F(PluginHostTest, RefusedInterfaceRegistersNothing)
{
    xthost::HostOptions options;
    options.generation = 8;  // a generation-9 build in an older host
    makeHost(options);
    std::string error;
    EXPECT_FALSE(load(&error));
    EXPECT_NE(error.find("activation failed with 0x51000401"), std::string::npos) << error;
    EXPECT_TRUE(host().lifecycle().registrations().empty());
    EXPECT_EQ(host().log().count("XTSetSetupCallback"), 0u);
}

TEST_F(PluginHostTest, NeitherXTensionLoadedStillReadsThePreferences)
{
    ASSERT_TRUE(load());
    EXPECT_EQ(host().log().count("XTOpenNamedFile"), 1u);
    EXPECT_EQ(host().lifecycle().registrations().size(), 8u);
}

// One group the host does not offer makes set-up fail before anything is
// registered or read.
class WithheldGroupTest : public PluginHostTest,
                          public ::testing::WithParamInterface<XTFunctionGroupID> {};

TEST_P(WithheldGroupTest, SetUpFailsAndRegistersNothing)
{
    xthost::HostOptions options;
    options.withheldGroups = {GetParam()};
    makeHost(options);
    std::string error;
    EXPECT_FALSE(load(&error));
    EXPECT_NE(error.find("set-up failed with 0x51000401"), std::string::npos) << error;
    EXPECT_TRUE(host().lifecycle().registrations().empty());
    EXPECT_EQ(host().log().count("XTAddResourceFile"), 0u);
    EXPECT_EQ(host().log().count("XTOpenNamedFile"), 0u);
}

// Every group the reference build binds: the whole list but for the groups
// that only another generation's build binds.
std::vector<XTFunctionGroupID> AllGroups()
{
    std::vector<XTFunctionGroupID> ids, otherGenerations;
#define XT_ADD(name, id) ids.push_back(id);
#define XT_ADD_NAMED(handle, type, id) ids.push_back(id);
#define XT_ADD_OTHER(name, id) otherGenerations.push_back(id);
    XT_FOR_EACH_NAMED_GROUP(XT_ADD_NAMED)
    XT_FOR_EACH_LAYER_GROUP(XT_ADD)
    XT_FOR_EACH_GENERATION_LAYER_GROUP(XT_ADD_OTHER)
#undef XT_ADD
#undef XT_ADD_NAMED
#undef XT_ADD_OTHER
    std::erase_if(ids, [&](XTFunctionGroupID id) {
        return std::find(otherGenerations.begin(), otherGenerations.end(), id) !=
               otherGenerations.end();
    });
    return ids;
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, WithheldGroupTest, ::testing::ValuesIn(AllGroups()),
                         [](const auto& p) {
                             char name[16];
                             std::snprintf(name, sizeof name, "x%08X", p.param);
                             return std::string(name);
                         });

}  // namespace
