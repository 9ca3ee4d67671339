// White-box fixture: runs the plug-in code linked into the test program
// (plugin_* tests) through the stand-in host's life cycle, so a test can look
// at the plug-in's G_ records. Every test starts from the plug-in's globals
// as they are when the module is loaded, all zero: ResetPluginGlobals puts
// back every one of the list in PluginGlobals.h.
#pragma once

#include "PluginGlobals.h"
#include "core/Registration.h"
#include "support/PluginHost.h"

namespace zptest {

class LinkedPluginTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        ResetPluginGlobals();
    }

    // Runs activation, add-hooks and set-up in the host made by makeHost (or
    // one of the linked build's generation), with the linked build's bundle.
    bool startLinked(std::string* error = nullptr)
    {
        if (!hasHost()) {
            xthost::HostOptions options;
            options.generation = HOST_GENERATION;
            makeHost(options);
        }
        std::string ignored;
        return host().runLinkedPlugin(&XTActivateCallback,
                                      PluginModulePath(ZP_PLUGIN_BUILD).parent_path(),
                                      error != nullptr ? error : &ignored);
    }
};

}  // namespace zptest
