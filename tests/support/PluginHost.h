// A test fixture that runs the stand-in host over a plug-in build, with its
// per-user files in a temporary folder. At teardown it checks what every
// test must leave behind: no misuse of the host, no fault inside one of its
// operations, no live host string or mutable string, no box record, file
// object, EPS record, image, drawing context, drawer or icon the plug-in did
// not give back, no named file or fork still open, and no more handles or
// Core Foundation objects alive than when the test began.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "XTGroupList.h"
#include "host/Host.h"
#include "support/PluginBuilds.h"
#include "support/TempDir.h"

namespace zptest {

// Host options that keep the ordered record of calls, for a test that
// checks which calls were made in which order (the host otherwise counts
// them only).
xthost::HostOptions WithCallRecord(xthost::HostOptions options = {});

// The module of a plug-in build in the build tree's bundles folder.
std::filesystem::path PluginModulePath(const std::string& build = kDefaultBuild);

class PluginHostTest : public ::testing::Test {
protected:
    // Makes the host; call before load() to change its options.
    xthost::Host& makeHost(xthost::HostOptions options = {});
    // Loads the build into the host (made with defaults when there is none).
    bool load(std::string* error = nullptr, const std::string& build = kDefaultBuild);
    xthost::Host& host() { return *host_; }
    bool hasHost() const { return host_ != nullptr; }
    const TempDir& temp() const { return temp_; }
    // The folder in which the host keeps the plug-in's named files.
    std::filesystem::path namedFilesFolder() const
    {
        return host_->services().namedFiles().folder();
    }

    void SetUp() override;
    void TearDown() override;

private:
    long handlesAtStart_ = 0;
    std::size_t cfObjectsAtStart_ = 0;
    TempDir temp_;
    std::unique_ptr<xthost::Host> host_;
};

// The identifier of a layer group, by its name in the group list.
constexpr XTFunctionGroupID LayerGroupID(std::string_view name)
{
#define XT_TEST_ID(group, id)                                                                      \
    if (name == #group)                                                                            \
        return id;
    XT_FOR_EACH_LAYER_GROUP(XT_TEST_ID)
#undef XT_TEST_ID
    return 0;
}

}  // namespace zptest
