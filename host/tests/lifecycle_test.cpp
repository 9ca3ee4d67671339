// The plug-in module's life with the stand-in host: what it exports, the
// order of its start-up and how set-up fails.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "XTGroups.h"
#include "support/ElfSymbols.h"
#include "support/PluginHost.h"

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

TEST_F(PluginHostTest, StartsUpInOrderAndRegistersItsCallbacks)
{
    makeHost(zptest::WithCallRecord());
    std::string error;
    ASSERT_TRUE(load(&error)) << error;

    const auto& registered = host().registrations();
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
    EXPECT_TRUE(host().registrations().empty());
    EXPECT_EQ(host().log().count("XTSetSetupCallback"), 0u);
}

TEST_F(PluginHostTest, NeitherXTensionLoadedStillReadsThePreferences)
{
    ASSERT_TRUE(load());
    EXPECT_EQ(host().log().count("XTOpenNamedFile"), 1u);
    EXPECT_EQ(host().registrations().size(), 8u);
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
    EXPECT_TRUE(host().registrations().empty());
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
