// Set-up, idle and language callbacks.
#include <initializer_list>

#include <TextUtils.h>

#include "Q8_Library_CommonFunctions.h"
#include "XTBuildSwitches.h"
#include "XTInterfaceVersion.h"
#include "apps/Preferences.h"
#include "core/About.h"
#include "core/Callbacks.h"
#include "core/DoubleClick.h"
#include "core/Registration.h"
#include "window/Controller.h"

#if !XT_CLASSIC_GROUP_COPIES
// The host hands out each table; a typed group must also be complete, as
// the layer's groups are checked.
static XTError BindNamedServiceGroups()
{
    XTError err = 0;
#define XT_BIND_NAMED(handle, type, id)                                                            \
    if ((err = XTGetFunctionGroup(id, &handle, 0, 0)) != 0)                                        \
        return err;                                                                                \
    if (!xtgroupiscomplete(handle, xtgroupsize<type>(HOST_GENERATION)))                            \
        return paramErr;
    XT_FOR_EACH_NAMED_GROUP(XT_BIND_NAMED)
#undef XT_BIND_NAMED
    return err;
}
#else
// The generation-7 host copies each table into storage of the plug-in's
// own (a global of the plug-in's list), which then serves as the group's
// handle.
static XTError BindNamedServiceGroups()
{
    XTError err = 0;
#define XT_BIND_NAMED(handle, type, id)                                                            \
    if ((err = xtsetupptr->copyFunctionGroup(id, &ZP_GROUP_COPY(handle), sizeof(type))) != 0)      \
        return err;                                                                                \
    if (!xtgroupiscomplete(&ZP_GROUP_COPY(handle), sizeof(type)))                                  \
        return paramErr;                                                                           \
    handle = &ZP_GROUP_COPY(handle);
    XT_FOR_EACH_NAMED_GROUP(XT_BIND_NAMED)
#undef XT_BIND_NAMED
    return err;
}
#endif

#if XT_BUNDLE_RESOURCES
static void MakeHostString(const char* text, QXStringRef* out)
{
    Str255 pascal;
    CopyCStringToPascal(text, pascal);
    *out = nullptr;
    XTCreateStringFromStr255(pascal, 0, pascal[0], out);
}

static void AttachBundleResources()
{
    // The host's identifier of the bundle: its prefix and the bundle's name.
    static constexpr char kIdentifier[] = kXTBundleIdentifierPrefix ZP_BUNDLE_NAME;
    static_assert(sizeof kIdentifier <= sizeof(Str255), "the identifier fits a Str255");
    QXStringRef identifier = nullptr;
    MakeHostString(kIdentifier, &identifier);
    XTNewBundleResSpec(identifier, 1, &G_ResSpecRef);
    for (const char* fileName : {ZP_RESOURCE_FILES}) {
        QXStringRef name = nullptr;
        MakeHostString(fileName, &name);
        XTAddResourceFile(G_ResSpecRef, name, 0);
        if (name != nullptr)
            XTDisposeString(name);
    }
    if (identifier != nullptr)
        XTDisposeString(identifier);
}
#endif

static void RegisterCallbacks()
{
    const struct {
        UInt32 code;
        xtcallbackproc proc;
    } table[] = {
        {gXtaboutwapcbcode, AboutWap},
        {kXTIdleCallback, idle_callback},
        {gXtmainwapcbcode, ZorvaneProWap},
        {kXTSetLanguageCallback, setlanguage_callback},
        {kXTAddMenuItemsCallback, addmenuitems_callback},
#if XT_MENU_COMMANDS
        {kXTCreateContextMenuCallback, createcontextmenu_callback},
        {kXTCommandCallback, HandleCommandCallback},
        {kXTUpdateMenuItemsCallback, updatemenuitems_callback},
#endif
    };
    for (const auto& entry : table)
        XTRegisterCallback(entry.code, entry.proc, kXTCallbackKind, kXTCallbackOption, 0);
}

// The settings group is called like the host's own groups, so it is held to
// the same check: a table too short for both operations, or with one of
// them unset, counts as no full-resolution preview XTension. A failed
// look-up leaves no handle behind from an earlier set-up.
static void LookUpFullResPreview()
{
    G_FULLRESPREVIEWPRESENT = false;
    gFullResSettingsFuncHndl = nullptr;
    if (XTGetXTensionCallbackCode(kFullResPreviewXTCode, &gFullResBaseCBCode) != 0)
        return;
    if (XTGetXTensionFunctionGroupID(kFullResPreviewXTCode, &gFullResBaseFuncGrp) != 0)
        return;
    const xtfullres_group* group = nullptr;
    if (XTGetFunctionGroup(gFullResBaseFuncGrp, &group, 0, 0) != 0 ||
        !xtgroupiscomplete(group, sizeof(xtfullres_group)))
        return;
    gFullResSettingsFuncHndl = group;
    G_FULLRESPREVIEWPRESENT = true;
}

#if XT_SPREAD_NAVIGATION
static void LookUpDropShadow()
{
    G_DROPSHADOWXTPRESENT = false;
    if (XTGetXTensionFunctionGroupID(kDropShadowXTCode, &gDropShadowBaseFuncGrp) != 0)
        return;
    if (XTGetFunctionGroup(gDropShadowBaseFuncGrp, &gDropShadowFunc1Hndl, 0, 0) != 0)
        return;
    if (XTGetXTensionCallbackCode(kDropShadowXTCode, &gDropShadowBaseCBCode) != 0)
        return;
    G_DROPSHADOWXTPRESENT = true;
}
#endif

XTResult setup_callback(void* record)
{
    constexpr xtinterfacevalues kInterface = xtinterfacefor(HOST_GENERATION);
    auto* setup = static_cast<xtsetuprec*>(record);
    xtsetupptr = setup;
    if (initsetuprecord(setup, kInterface.majorVersion, kInterface.revision,
                        kInterface.setupVersion) != 0)
        return kXTCallbackFailed;
    if constexpr (XT_LAYER_GROUPS_FIRST) {
        if (setup_all_layer_groups() != 0 || BindNamedServiceGroups() != 0)
            return kXTCallbackFailed;
    } else if (BindNamedServiceGroups() != 0 || setup_all_layer_groups() != 0) {
        return kXTCallbackFailed;
    }
#if XT_BUNDLE_RESOURCES
    AttachBundleResources();
#endif
    RegisterCallbacks();
    LookUpFullResPreview();
#if XT_SPREAD_NAVIGATION
    LookUpDropShadow();
#endif
    GetPreferences();
    return kXTSuccess;
}

#if XT_EDITORIGINAL_IDLE_LOOK
// The look at EditOriginal of the first idle call, made once whatever it
// finds. Generation 8 asks for its status and reports the conflict nowhere;
// generation 7 warns with the conflict alert while it runs with status 4.
static void LookAtEditOriginalOnce()
{
    if (G_EDITORIGINALCHECKED)
        return;
    G_EDITORIGINALCHECKED = true;
    SInt32 status = 0;
#if !XT_CONFLICT_ALERT
    XTGetXTensionStatus(kEditOriginalXTCode, &status);
#else
    if (!IsXTensionRunning(kEditOriginalXTCode))
        return;
    XTGetXTensionStatus(kEditOriginalXTCode, &status);
    if (status == 4)
        HandleEditOriginalAlert();
#endif
}
#endif

XTResult idle_callback(void* record)
{
#if XT_EDITORIGINAL_IDLE_LOOK
    LookAtEditOriginalOnce();
#endif
    // Generation 7 hands every event to the filter, window open or not.
    if (XT_WINDOW_OPEN_FLAG && G_ZORVANEDIALOGOPEN)
        return kXTSuccess;
    auto* idle = static_cast<xtidlerec*>(record);
    if (idle != nullptr && idle->event != nullptr)
        HandleIdleMouseDown(idle->event);
    return kXTSuccess;
}

XTResult setlanguage_callback(void*) { return kXTSuccess; }
