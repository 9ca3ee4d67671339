#include "support/PluginHost.h"

#include <platform/CFRuntime.h>
#include <platform/FaultInjection.h>
#include <platform/WindowPorts.h>

namespace zptest {

// A build named X gives ZP_BUNDLES_DIR/X.bundle/X.
std::filesystem::path PluginModulePath(const std::string& build)
{
    return std::filesystem::path(ZP_BUNDLES_DIR) / (build + ".bundle") / build;
}

xthost::HostOptions WithCallRecord(xthost::HostOptions options)
{
    options.recordCalls = true;
    return options;
}

xthost::Host& PluginHostTest::makeHost(xthost::HostOptions options)
{
    if (options.configHome.empty())
        options.configHome = temp_.path() / "config";
    // The old host goes before the new one is built; assignment alone would have both alive for a
    // moment. References from an earlier makeHost are invalid from here on.
    host_.reset();
    host_ = std::make_unique<xthost::Host>(std::move(options));
    return *host_;
}

bool PluginHostTest::load(std::string* error, const std::string& build)
{
    if (!host_)
        makeHost();
    std::string ignored;
    return host_->loadPlugin(PluginModulePath(build), error != nullptr ? error : &ignored);
}

void PluginHostTest::SetUp()
{
    handlesAtStart_ = macsys::LiveHandleCount();
    cfObjectsAtStart_ = macsys::LiveCFObjectCount();
}

void PluginHostTest::TearDown()
{
    EXPECT_EQ(macsys::LiveHandleCount(), handlesAtStart_) << "handles left alive";
    EXPECT_EQ(macsys::LiveCFObjectCount(), cfObjectsAtStart_) << "CF objects left alive";
    EXPECT_EQ(macsys::LiveIconRefCount(), 0u) << "icons not released";
    if (!host_)
        return;
    EXPECT_EQ(host_->log().firstMisuse(), std::nullopt);
    EXPECT_EQ(host_->log().firstFault(), std::nullopt) << "the host failed inside an operation";
    EXPECT_EQ(host_->services().strings().live(), 0u) << "host strings left alive";
    EXPECT_EQ(host_->services().strings().liveMutable(), 0u) << "mutable strings left alive";
    EXPECT_EQ(host_->workspace().objects().liveBoxRecords(), 0u) << "box records not given back";
    EXPECT_EQ(host_->workspace().objects().liveFiles(), 0u) << "file objects not released";
    EXPECT_EQ(host_->workspace().objects().liveEPSRecords(), 0u) << "EPS records not released";
    EXPECT_EQ(host_->services().images().live(), 0u) << "images not released";
    EXPECT_EQ(host_->services().images().liveDrawing(), 0u)
        << "drawing contexts or drawers not released";
    EXPECT_EQ(host_->services().namedFiles().openCount(), 0u) << "named files left open";
    EXPECT_EQ(macsys::OpenForkCount(), 0) << "forks left open";
    host_.reset();
}

}  // namespace zptest
