// Set-up, idle and language callbacks.
#include <cstring>
#include <initializer_list>

#include "XTInterfaceVersion.h"
#include "apps/Preferences.h"
#include "core/Callbacks.h"
#include "core/DoubleClick.h"
#include "core/Registration.h"
#include "window/Controller.h"

XTResSpecRef G_ResSpecRef = 0;
Boolean G_FULLRESPREVIEWPRESENT = false;
Boolean G_DROPSHADOWXTPRESENT = false;
const xtfullres_group* gFullResSettingsFuncHndl = nullptr;

// Values the XTension lookups store; only the success of each lookup counts.
static UInt32 gFullResBaseCBCode = 0;
static XTFunctionGroupID gFullResBaseFuncGrp = 0;
static UInt32 gDropShadowBaseCBCode = 0;
static XTFunctionGroupID gDropShadowBaseFuncGrp = 0;
static XTFuncGroupHandle gDropShadowFunc1Hndl = nullptr;

#if HOST_GENERATION >= 9
static const char kBundleName[] = "Tolme Zorvane Pro 4.5.Bundle";
#else
static const char kBundleName[] = "Tolme Zorvane Pro 4.0.Bundle";
#endif

static XTError BindNamedServiceGroups()
{
    XTError err = 0;
    // A typed group must also be complete, as the layer's groups are checked.
#define XT_BIND_NAMED(handle, type, id)                                                            \
    if ((err = XTGetFunctionGroup(id, &handle, 0, 0)) != 0)                                        \
        return err;                                                                                \
    if (!xtgroupiscomplete(handle, sizeof(type)))                                                  \
        return paramErr;
    XT_FOR_EACH_NAMED_GROUP(XT_BIND_NAMED)
#undef XT_BIND_NAMED
    return err;
}

static void MakeHostString(const char* text, QXStringRef* out)
{
    Str255 pascal;
    size_t length = std::strlen(text);
    pascal[0] = static_cast<unsigned char>(length);
    std::memcpy(pascal + 1, text, length);
    *out = nullptr;
    XTCreateStringFromStr255(pascal, 0, pascal[0], out);
}

static void AttachBundleResources()
{
    QXStringRef identifier = nullptr;
    char text[256];
    std::strcpy(text, kXTBundleIdentifierPrefix);
    std::strcat(text, kBundleName);
    MakeHostString(text, &identifier);
    XTNewBundleResSpec(identifier, 1, &G_ResSpecRef);
    for (const char* fileName : {"Master.strings", "ZorvanePro4.nib"}) {
        QXStringRef name = nullptr;
        MakeHostString(fileName, &name);
        XTAddResourceFile(G_ResSpecRef, name, 0);
        if (name != nullptr)
            XTDisposeString(name);
    }
    if (identifier != nullptr)
        XTDisposeString(identifier);
}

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
        {kXTCreateContextMenuCallback, createcontextmenu_callback},
        {kXTCommandCallback, HandleCommandCallback},
        {kXTUpdateMenuItemsCallback, updatemenuitems_callback},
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

XTResult setup_callback(void* record)
{
    constexpr xtinterfacevalues kInterface = xtinterfacefor(HOST_GENERATION);
    auto* setup = static_cast<xtsetuprec*>(record);
    xtsetupptr = setup;
    if (initsetuprecord(setup, kInterface.majorVersion, kInterface.revision,
                        kInterface.setupVersion) != 0)
        return kXTCallbackFailed;
#if HOST_GENERATION >= 9
    if (BindNamedServiceGroups() != 0 || setup_all_layer_groups() != 0)
        return kXTCallbackFailed;
#elif HOST_GENERATION == 8
    if (setup_all_layer_groups() != 0 || BindNamedServiceGroups() != 0)
        return kXTCallbackFailed;
#else
#error "the generation-7 build binds its service groups by copying tables; not built yet"
#endif
    AttachBundleResources();
    RegisterCallbacks();
    LookUpFullResPreview();
    LookUpDropShadow();
    GetPreferences();
    return kXTSuccess;
}

XTResult idle_callback(void* record)
{
    if (G_ZORVANEDIALOGOPEN)
        return kXTSuccess;
    auto* idle = static_cast<xtidlerec*>(record);
    if (idle != nullptr && idle->event != nullptr)
        HandleDoubleClickEvent(idle->event);
    return kXTSuccess;
}

XTResult setlanguage_callback(void*) { return kXTSuccess; }
