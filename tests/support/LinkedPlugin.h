// White-box fixture: runs the generation-9 plug-in code linked into the test
// program (plugin_* tests) through the stand-in host's life cycle, so a test
// can look at the plug-in's G_ records. Every test starts from the records
// as they are when the module is loaded: all zero.
#pragma once

#include <cstring>

#include "XTFullResOps.h"
#include "apps/Preferences.h"
#include "core/Registration.h"
#include "support/PluginHost.h"

namespace zptest {

class LinkedPluginTest : public PluginHostTest {
protected:
    void SetUp() override
    {
        PluginHostTest::SetUp();
        std::memset(&G_USERPREFS, 0, sizeof G_USERPREFS);
        G_FULLRESPREVIEWPRESENT = G_DROPSHADOWXTPRESENT = false;
        G_ResSpecRef = 0;
        gFullResSettingsFuncHndl = nullptr;  // bound by set-up only when the lookups answer
    }

    // Runs activation, add-hooks and set-up in the host made by makeHost (or
    // a default one).
    bool startLinked(std::string* error = nullptr)
    {
        if (!hasHost())
            makeHost();
        std::string ignored;
        return host().runLinkedPlugin(&XTActivateCallback,
                                      PluginModulePath().parent_path(),
                                      error != nullptr ? error : &ignored);
    }
};

}  // namespace zptest
