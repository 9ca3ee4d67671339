// Activation and add-hooks: the host's first two calls into the plug-in.
#include "XTInterfaceVersion.h"
#include "core/Registration.h"

extern "C" XTResult XTActivateCallback(xtactivaterec* record)
{
    // Without the host's core operations nothing below can be asked.
    if (!xtbindactivaterecord(record))
        return kXTCallbackFailed;

    constexpr xtinterfacevalues kInterface = xtinterfacefor(HOST_GENERATION);
    UInt32 accepted =
        XTCheckInterface(kZorvaneXTCode, 0, kInterface.majorVersion, kInterface.checkVersion, 0);
    if ((accepted & 0xFF) == 0)
        return kXTCallbackFailed;

    XTSetDefaultCallbackOption(kXTCallbackOption);
    XTSetSetupCallback(setup_callback, kXTCallbackKind, kXTCallbackOption, 0);
    XTSetAddHooksCallback(xtaddxthooks_callback, kXTCallbackKind, kXTCallbackOption, 0);
    return kXTSuccess;
}

XTResult xtaddxthooks_callback(void*)
{
    // Set-up registers the two window procedures under these codes.
    if (XTNewCallbackCodes(1, &gXtaboutwapcbcode) != 0)
        return kXTCallbackFailed;
    if (XTNewCallbackCodes(1, &gXtmainwapcbcode) != 0)
        return kXTCallbackFailed;
    return kXTSuccess;
}
