// A stand-in host that runs the linked plug-in for a whole test program, for
// tests of plug-in code that calls the host (string comparison, strings)
// without a fixture of its own. Tests that make their own host nest inside it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Registration.h"
#include "support/PluginHost.h"

namespace zptest {

class LinkedHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        host_ = std::make_unique<xthost::Host>(xthost::HostOptions{9, {}, temp_.path()});
        std::string error;
        ASSERT_TRUE(
            host_->runLinkedPlugin(&XTActivateCallback, PluginModulePath().parent_path(), &error))
            << error;
    }
    void TearDown() override { host_.reset(); }

private:
    TempDir temp_;
    std::unique_ptr<xthost::Host> host_;
};

}  // namespace zptest
