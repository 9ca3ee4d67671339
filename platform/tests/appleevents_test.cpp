// Apple Event descriptors, aliases, the Process Manager and the reveal
// event to the file manager, as Mac OS facts; the desktop is the recording
// backend's. Outputs are poisoned before each call.
#include <Aliases.h>
#include <AppleEvents.h>
#include <MacMemory.h>
#include <Processes.h>
#include <platform/AEStore.h>
#include <platform/FaultInjection.h>
#include <platform/HFSPaths.h>
#include <platform/PosixFiles.h>
#include <platform/RecordingBackend.h>

#include "support/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

using macsys::DesktopError;

namespace {

constexpr SInt32 kPoison32 = 0x5A5A5A5A;

void Poison(void* p, std::size_t size) { std::memset(p, 0xA5, size); }

class AppleEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        descs_ = macsys::LiveAEDescCount();
        handles_ = macsys::LiveHandleCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(macsys::LiveAEDescCount(), descs_) << "descriptors leaked";
        EXPECT_EQ(macsys::LiveHandleCount(), handles_) << "handles leaked";
    }

    std::string Item(const std::string& name)
    {
        return recording_.Sandbox().WriteFile("docs/" + name, "x");
    }
    FSRef RefOf(const std::string& path)
    {
        FSRef ref;
        EXPECT_EQ(macsys::FSRefFromPosixPath(path, &ref), noErr);
        return ref;
    }

    macsys::RecordingBackend recording_;
    macsys::ScopedDesktopBackend installed_{recording_};
    std::size_t descs_ = 0;
    long handles_ = 0;
};

// --- Descriptors and lists

TEST_F(AppleEvents, DescriptorHoldsACopyOfItsData)
{
    char text[] = "abc";
    AEDesc desc;
    Poison(&desc, sizeof desc);
    ASSERT_EQ(AECreateDesc(typeChar, text, 3, &desc), noErr);
    text[0] = 'X';
    EXPECT_EQ(desc.descriptorType, typeChar);
    EXPECT_EQ(AEGetDescDataSize(&desc), 3);
    char out[8] = "-------";
    ASSERT_EQ(AEGetDescData(&desc, out, 2), noErr);  // truncated to the buffer
    EXPECT_EQ(std::string(out, 3), "ab-");
    AEDesc copy;
    ASSERT_EQ(AEDuplicateDesc(&desc, &copy), noErr);
    EXPECT_EQ(AEDisposeDesc(&desc), noErr);
    EXPECT_EQ(desc.descriptorType, typeNull);
    EXPECT_EQ(desc.dataHandle, nullptr);
    EXPECT_EQ(AEGetDescDataSize(&copy), 3);
    AEDisposeDesc(&copy);
    EXPECT_EQ(AEDisposeDesc(&copy), noErr);  // a null descriptor disposes quietly
}

TEST_F(AppleEvents, ListItemsByIndex)
{
    AEDescList list;
    Poison(&list, sizeof list);
    ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
    EXPECT_EQ(list.descriptorType, typeAEList);
    const SInt32 values[] = {10, 20, 30};
    ASSERT_EQ(AEPutPtr(&list, 0, typeSInt32, &values[0], 4), noErr);  // append
    ASSERT_EQ(AEPutPtr(&list, 2, typeSInt32, &values[1], 4), noErr);  // count + 1: append
    ASSERT_EQ(AEPutPtr(&list, 1, typeSInt32, &values[2], 4), noErr);  // replace the first
    EXPECT_EQ(AEPutPtr(&list, 4, typeSInt32, &values[0], 4), errAEIllegalIndex);
    long count = kPoison32;
    ASSERT_EQ(AECountItems(&list, &count), noErr);
    EXPECT_EQ(count, 2);

    struct Row {
        long index;
        DescType desired;
        OSErr expected;
        SInt32 value;
    } rows[] = {
        {1, typeSInt32, noErr, 30},
        {2, typeWildCard, noErr, 20},
        {0, typeSInt32, errAEIllegalIndex, kPoison32},
        {3, typeSInt32, errAEIllegalIndex, kPoison32},
        {1, typeFSRef, errAECoercionFail, kPoison32},
    };
    for (const Row& row : rows) {
        SInt32 value = kPoison32;
        AEKeyword key = kPoison32;
        DescType type = kPoison32;
        Size size = kPoison32;
        EXPECT_EQ(AEGetNthPtr(&list, row.index, row.desired, &key, &type, &value, 4, &size),
                  row.expected)
            << row.index;
        EXPECT_EQ(value, row.value) << row.index;
        if (row.expected == noErr) {
            EXPECT_EQ(key, typeWildCard);
            EXPECT_EQ(type, typeSInt32);
            EXPECT_EQ(size, 4);
        } else {
            EXPECT_EQ(key, AEKeyword(kPoison32));  // outputs untouched on failure
            EXPECT_EQ(size, kPoison32);
        }
    }
    AEDisposeDesc(&list);
}

TEST_F(AppleEvents, WrongKindsOfDescriptor)
{
    AEDesc plain;
    AECreateDesc(typeSInt32, &kPoison32, 4, &plain);
    long count = kPoison32;
    EXPECT_EQ(AECountItems(&plain, &count), errAEWrongDataType);
    EXPECT_EQ(count, kPoison32);
    EXPECT_EQ(AEPutPtr(&plain, 0, typeSInt32, &kPoison32, 4), errAEWrongDataType);
    AEDesc flat;
    EXPECT_EQ(AECreateDesc(typeAEList, nullptr, 0, &flat), errAEWrongDataType);
    EXPECT_EQ(AECreateDesc(typeChar, nullptr, 4, &flat), paramErr);
    AEDescList factored;
    EXPECT_EQ(AECreateList(&kPoison32, 4, false, &factored), paramErr);
    AEDisposeDesc(&plain);
}

TEST_F(AppleEvents, NestedListsAreCopiedAndFreedWhole)
{
    AEDescList inner, outer;
    AECreateList(nullptr, 0, false, &inner);
    AEPutPtr(&inner, 0, typeChar, "in", 2);
    AECreateList(nullptr, 0, false, &outer);
    ASSERT_EQ(AEPutDesc(&outer, 0, &inner), noErr);
    AEDisposeDesc(&inner);  // the outer list holds its own copy
    AEDesc got;
    ASSERT_EQ(AEGetNthDesc(&outer, 1, typeWildCard, nullptr, &got), noErr);
    long count = 0;
    EXPECT_EQ(AECountItems(&got, &count), noErr);
    EXPECT_EQ(count, 1);
    AEDisposeDesc(&got);
    AEDisposeDesc(&outer);
}

TEST_F(AppleEvents, FileDescriptorsCoerceIntoEachOther)
{
    const std::string path = Item("a b.txt");
    const FSRef ref = RefOf(path);
    AEDescList list;
    AECreateList(nullptr, 0, false, &list);
    ASSERT_EQ(AEPutPtr(&list, 0, typeFSRef, &ref, sizeof ref), noErr);
    FSSpec spec;
    Poison(&spec, sizeof spec);
    Size size = 0;
    ASSERT_EQ(AEGetNthPtr(&list, 1, typeFSS, nullptr, nullptr, &spec, sizeof spec, &size), noErr);
    EXPECT_EQ(size, Size(sizeof(FSSpec)));
    std::string specPath;
    EXPECT_EQ(macsys::PosixPathFromFSSpec(spec, &specPath), noErr);
    EXPECT_EQ(specPath, path);
    char url[512] = {};
    ASSERT_EQ(AEGetNthPtr(&list, 1, typeFileURL, nullptr, nullptr, url, sizeof url - 1, &size),
              noErr);
    EXPECT_EQ(std::string(url, size_t(size)),
              "file://" + recording_.Sandbox().Root() + "/docs/a%20b.txt");

    ASSERT_EQ(unlink(path.c_str()), 0);  // a gone item coerces to nothing
    Poison(&spec, sizeof spec);
    EXPECT_EQ(AEGetNthPtr(&list, 1, typeFSS, nullptr, nullptr, &spec, sizeof spec, &size),
              errAECoercionFail);
    AEDisposeDesc(&list);
}

TEST_F(AppleEvents, RecordParametersByKey)
{
    AERecord record;
    AECreateList(nullptr, 0, true, &record);
    EXPECT_EQ(record.descriptorType, typeAERecord);
    const SInt32 one = 1, two = 2;
    ASSERT_EQ(AEPutParamPtr(&record, keyDirectObject, typeSInt32, &one, 4), noErr);
    ASSERT_EQ(AEPutParamPtr(&record, keyDirectObject, typeSInt32, &two, 4), noErr);  // replaces
    long count = 0;
    AECountItems(&record, &count);
    EXPECT_EQ(count, 1);
    SInt32 value = kPoison32;
    DescType type = 0;
    EXPECT_EQ(AEGetParamPtr(&record, keyDirectObject, typeSInt32, &type, &value, 4, nullptr),
              noErr);
    EXPECT_EQ(value, 2);
    value = kPoison32;
    EXPECT_EQ(AEGetParamPtr(&record, keySelection, typeSInt32, &type, &value, 4, nullptr),
              errAEDescNotFound);
    EXPECT_EQ(value, kPoison32);
    AEDisposeDesc(&record);
}

// --- Aliases

TEST_F(AppleEvents, AliasResolvesByIdentityThenByPath)
{
    const std::string path = Item("kept.txt");
    FSSpec spec;
    ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
    AliasHandle alias = nullptr;
    ASSERT_EQ(NewAlias(nullptr, &spec, &alias), noErr);
    EXPECT_EQ((**alias).userType, 0u);
    EXPECT_EQ((**alias).aliasSize, GetHandleSize(reinterpret_cast<Handle>(alias)));
    FSRef target;
    Boolean changed = true;
    ASSERT_EQ(FSResolveAlias(nullptr, alias, &target, &changed), noErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(macsys::PosixPathFromFSRef(target).value_or(""), path);

    // Replaced at the same path: found again, by path.
    ASSERT_EQ(unlink(path.c_str()), 0);
    Item("kept.txt");
    ASSERT_EQ(FSResolveAlias(nullptr, alias, &target, &changed), noErr);
    EXPECT_TRUE(changed);
    ASSERT_EQ(unlink(path.c_str()), 0);
    Poison(&target, sizeof target);
    FSRef poisoned = target;
    EXPECT_EQ(FSResolveAlias(nullptr, alias, &target, &changed), fnfErr);
    EXPECT_EQ(std::memcmp(&target, &poisoned, sizeof target), 0);
    DisposeHandle(reinterpret_cast<Handle>(alias));

    Handle junk = NewHandleClear(40);
    EXPECT_EQ(FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(junk), &target, nullptr),
              paramErr);
    DisposeHandle(junk);
    EXPECT_EQ(NewAlias(nullptr, &spec, &alias), fnfErr);  // no alias of a missing item
}

// --- Processes

TEST_F(AppleEvents, ProcessListEndsWithTheFileManager)
{
    ProcessSerialNumber psn{0, kNoProcess};
    std::vector<OSType> signatures;
    while (GetNextProcess(&psn) == noErr) {
        ProcessInfoRec info;
        Poison(&info, sizeof info);
        info.processInfoLength = 60;  // the record's 32-bit size, as callers pass it
        info.processName = nullptr;
        FSSpec appSpec;
        info.processAppSpec = &appSpec;
        ASSERT_EQ(GetProcessInformation(&psn, &info), noErr);
        EXPECT_EQ(info.processNumber.lowLongOfPSN, psn.lowLongOfPSN);
        signatures.push_back(info.processSignature);
    }
    EXPECT_EQ(psn.lowLongOfPSN, kNoProcess);
    EXPECT_EQ(signatures, (std::vector<OSType>{FOUR_CHAR_CODE("????"), FOUR_CHAR_CODE("MACS")}));

    ProcessInfoRec info{};
    info.processInfoLength = 59;
    ProcessSerialNumber self;
    GetCurrentProcess(&self);
    EXPECT_EQ(GetProcessInformation(&self, &info), paramErr);
    info.processInfoLength = sizeof info;
    const ProcessSerialNumber unknown{7, 7};
    EXPECT_EQ(GetProcessInformation(&unknown, &info), procNotFound);
    EXPECT_EQ(SetFrontProcess(&unknown), procNotFound);
    const ProcessSerialNumber current{0, kCurrentProcess};
    Boolean same = false;
    EXPECT_EQ(SameProcess(&self, &current, &same), noErr);
    EXPECT_TRUE(same);
}

// Without a file manager there is no Finder: the list ends after this
// process, and the file manager's number names nothing.
TEST_F(AppleEvents, WithoutAFileManagerTheFinderIsNotListed)
{
    ProcessSerialNumber psn{0, kNoProcess};
    ASSERT_EQ(GetNextProcess(&psn), noErr);
    const ProcessSerialNumber self = psn;
    ASSERT_EQ(GetNextProcess(&psn), noErr);
    const ProcessSerialNumber finder = psn;

    recording_.SetRevealResult(macsys::DesktopError::unavailable);
    psn = self;
    EXPECT_EQ(GetNextProcess(&psn), procNotFound);
    EXPECT_EQ(psn.lowLongOfPSN, kNoProcess);
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    EXPECT_EQ(GetProcessInformation(&finder, &info), procNotFound);
    EXPECT_EQ(SetFrontProcess(&finder), procNotFound);

    // An event addressed to it, by number or by signature, cannot be sent.
    const OSType signature = FOUR_CHAR_CODE("MACS");
    auto sendTo = [](DescType type, const void* data, Size size) {
        AEAddressDesc address{typeNull, nullptr};
        AppleEvent event{typeNull, nullptr};
        OSErr err = AECreateDesc(type, data, size, &address);
        if (err == noErr)
            err = AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &address,
                                     kAutoGenerateReturnID, kAnyTransactionID, &event);
        if (err == noErr)
            err = AESend(&event, nullptr, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr,
                         nullptr);
        AEDisposeDesc(&event);
        AEDisposeDesc(&address);
        return err;
    };
    EXPECT_EQ(sendTo(typeProcessSerialNumber, &finder, sizeof finder), procNotFound);
    EXPECT_EQ(sendTo(typeApplSignature, &signature, sizeof signature), procNotFound);
}

TEST_F(AppleEvents, ProcessNameIsAStr31)
{
    ProcessSerialNumber psn{0, kNoProcess};
    ASSERT_EQ(GetNextProcess(&psn), noErr);
    GetNextProcess(&psn);
    Str31 name;
    Poison(name, sizeof name);
    ProcessInfoRec info{};
    info.processInfoLength = sizeof info;
    info.processName = name;
    ASSERT_EQ(GetProcessInformation(&psn, &info), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "File Manager");
}

// --- Revealing through the file manager, the way a plug-in asks the Finder

struct RevealRequest {
    OSErr created = noErr;
    AppleEvent event{typeNull, nullptr};
    AliasHandle first = nullptr, second = nullptr;

    ~RevealRequest()
    {
        AEDisposeDesc(&event);
        if (first)
            DisposeHandle(reinterpret_cast<Handle>(first));
        if (second)
            DisposeHandle(reinterpret_cast<Handle>(second));
    }
};

// Finds the 'MACS' process, addresses a kAEMakeObjectsVisible event to it,
// and puts two aliases of the item in: the direct object and the selection.
// Each step runs only if the one before it succeeded.
void BuildReveal(const FSSpec& item, RevealRequest* request)
{
    ProcessSerialNumber psn{0, kNoProcess};
    ProcessInfoRec info{};
    FSSpec appSpec;
    bool found = false;
    while (!found && GetNextProcess(&psn) == noErr) {
        info.processInfoLength = 60;
        info.processName = nullptr;
        info.processAppSpec = &appSpec;
        found = GetProcessInformation(&psn, &info) == noErr &&
                info.processSignature == FOUR_CHAR_CODE("MACS");
    }
    OSErr& err = request->created;
    err = found ? OSErr(noErr) : OSErr(procNotFound);
    AEAddressDesc address{typeNull, nullptr};
    if (err == noErr)
        err = AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &address);
    if (err == noErr)
        err = AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &address,
                                 kAutoGenerateReturnID, kAnyTransactionID, &request->event);
    AEDisposeDesc(&address);
    if (err == noErr)
        err = NewAlias(nullptr, &item, &request->first);
    if (err == noErr)
        err = NewAlias(nullptr, &item, &request->second);
    if (err == noErr && AEInteractWithUser(kAEDefaultTimeout, nullptr, nullptr) == noErr)
        SetFrontProcess(&psn);
    AEDescList selection{typeNull, nullptr};
    if (err == noErr)
        err = AECreateList(nullptr, 0, false, &selection);
    for (AliasHandle alias : {request->first, request->second}) {
        if (err != noErr)
            break;
        Handle h = reinterpret_cast<Handle>(alias);
        HLock(h);
        err = MemError();
        if (err == noErr)
            err = alias == request->first
                      ? AEPutParamPtr(&request->event, keyDirectObject, typeAlias, *h,
                                      GetHandleSize(h))
                      : AEPutPtr(&selection, 0, typeAlias, *h, GetHandleSize(h));
        HUnlock(h);
    }
    if (err == noErr)
        err = AEPutParamDesc(&request->event, keySelection, &selection);
    AEDisposeDesc(&selection);
}

OSErr SendReveal(const RevealRequest& request)
{
    return AESend(&request.event, nullptr, kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer,
                  kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr);
}

TEST_F(AppleEvents, MakeObjectsVisibleRevealsTheItemOnce)
{
    EXPECT_EQ(kAENoReply | kAEAlwaysInteract | kAECanSwitchLayer, 0x71);
    for (const std::string& path : {Item("photo 1.png"), recording_.Sandbox().Root() + "/docs"}) {
        FSSpec spec;
        ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
        RevealRequest request;
        BuildReveal(spec, &request);
        ASSERT_EQ(request.created, noErr);
        recording_.ClearRecords();
        ASSERT_EQ(SendReveal(request), noErr) << path;
        EXPECT_EQ(recording_.records().reveals, (std::vector<std::string>{path}));
    }
}

// Every File Manager and Memory Manager call of the sequence fails in turn,
// once and from then on: the reveal happens whole or not at all, and nothing
// is left allocated.
TEST_F(AppleEvents, RevealSurvivesEveryFailingCall)
{
    const std::string path = Item("photo.png");
    FSSpec spec;
    ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
    for (bool persistent : {false, true}) {
        for (long nth = 1;; ++nth) {
            recording_.ClearRecords();
            OSErr sent = noErr;
            long injected = 0;
            {
                RevealRequest request;
                {
                    macsys::ScopedFault fault(macsys::kAnyCall, nth, memFullErr, persistent);
                    BuildReveal(spec, &request);
                    if (request.created == noErr)
                        sent = SendReveal(request);
                    injected = macsys::FaultsInjected();
                }
                if (request.created == noErr && sent == noErr) {
                    EXPECT_EQ(recording_.records().reveals, (std::vector<std::string>{path}))
                        << "call " << nth;
                } else {
                    EXPECT_TRUE(recording_.records().reveals.empty()) << "call " << nth;
                }
            }
            EXPECT_EQ(macsys::LiveAEDescCount(), descs_) << "call " << nth;
            EXPECT_EQ(macsys::LiveHandleCount(), handles_) << "call " << nth;
            if (injected == 0) {
                // Two aliases: FSpMakeFSRef, NewHandle and HLock each twice.
                EXPECT_GT(nth, 6) << "the sweep met fewer calls than the sequence makes";
                break;  // the sequence ran through before the Nth call
            }
        }
    }
}

TEST_F(AppleEvents, RevealFailures)
{
    const std::string path = Item("photo.png");
    FSSpec spec;
    ASSERT_EQ(macsys::FSSpecFromPosixPath(path, &spec), noErr);
    RevealRequest request;
    BuildReveal(spec, &request);
    ASSERT_EQ(request.created, noErr);

    recording_.SetRevealResult(DesktopError::unavailable);  // no file manager on the desktop
    EXPECT_EQ(SendReveal(request), procNotFound);
    recording_.SetRevealResult(DesktopError::none);
    ASSERT_EQ(unlink(path.c_str()), 0);
    EXPECT_EQ(SendReveal(request), fnfErr);
    EXPECT_TRUE(recording_.records().reveals.empty());
}

TEST_F(AppleEvents, EventsNobodyHandles)
{
    const ProcessSerialNumber self{0, kCurrentProcess};
    const OSType finder = FOUR_CHAR_CODE("MACS");
    const OSType other = FOUR_CHAR_CODE("ttxt");
    struct Row {
        const char* what;
        DescType addressType;
        const void* address;
        Size size;
        AEEventID id;
        OSErr expected;
    } rows[] = {
        {"to this process", typeProcessSerialNumber, &self, sizeof self, kAEMakeObjectsVisible,
         errAEEventNotHandled},
        {"another event to the file manager", typeApplSignature, &finder, 4, kAEOpenDocuments,
         errAEEventNotHandled},
        {"to an application that is not running", typeApplSignature, &other, 4,
         kAEMakeObjectsVisible, procNotFound},
        {"an address of an unknown kind", typeChar, "x", 1, kAEMakeObjectsVisible,
         errAEUnknownAddressType},
        {"without a direct object", typeApplSignature, &finder, 4, kAEMakeObjectsVisible,
         errAEParamMissed},
    };
    for (const Row& row : rows) {
        AEAddressDesc address;
        ASSERT_EQ(AECreateDesc(row.addressType, row.address, row.size, &address), noErr);
        AppleEvent event;
        ASSERT_EQ(
            AECreateAppleEvent(row.id == kAEOpenDocuments ? kCoreEventClass : kAEMiscStandards,
                               row.id, &address, kAutoGenerateReturnID, kAnyTransactionID, &event),
            noErr);
        AppleEvent reply;
        Poison(&reply, sizeof reply);
        EXPECT_EQ(AESend(&event, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout,
                         nullptr, nullptr),
                  row.expected)
            << row.what;
        EXPECT_EQ(reply.descriptorType, typeNull) << row.what;
        AEDisposeDesc(&reply);
        AEDisposeDesc(&event);
        AEDisposeDesc(&address);
    }
    EXPECT_TRUE(recording_.records().reveals.empty());
    AEDesc notAnEvent;
    AECreateList(nullptr, 0, false, &notAnEvent);
    EXPECT_EQ(AESend(&notAnEvent, nullptr, kAENoReply, 0, 0, nullptr, nullptr), errAENotAppleEvent);
    AEDisposeDesc(&notAnEvent);
}

TEST_F(AppleEvents, EventAttributes)
{
    const OSType finder = FOUR_CHAR_CODE("MACS");
    AEAddressDesc address;
    AECreateDesc(typeApplSignature, &finder, 4, &address);
    AppleEvent first, second;
    ASSERT_EQ(AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &address,
                                 kAutoGenerateReturnID, kAnyTransactionID, &first),
              noErr);
    ASSERT_EQ(AECreateAppleEvent(kAEMiscStandards, kAEMakeObjectsVisible, &address, 42, 7, &second),
              noErr);
    AEEventClass cls = 0;
    AEEventID id = 0;
    AEReturnID returnID = 0;
    EXPECT_EQ(AEGetAttributePtr(&first, keyEventClassAttr, typeType, nullptr, &cls, 4, nullptr),
              noErr);
    EXPECT_EQ(AEGetAttributePtr(&first, keyEventIDAttr, typeType, nullptr, &id, 4, nullptr), noErr);
    EXPECT_EQ(
        AEGetAttributePtr(&first, keyReturnIDAttr, typeSInt16, nullptr, &returnID, 2, nullptr),
        noErr);
    EXPECT_EQ(cls, kAEMiscStandards);
    EXPECT_EQ(id, kAEMakeObjectsVisible);
    EXPECT_GT(returnID, 0);  // generated
    EXPECT_EQ(
        AEGetAttributePtr(&second, keyReturnIDAttr, typeSInt16, nullptr, &returnID, 2, nullptr),
        noErr);
    EXPECT_EQ(returnID, 42);
    OSType target = 0;
    EXPECT_EQ(
        AEGetAttributePtr(&second, keyAddressAttr, typeWildCard, nullptr, &target, 4, nullptr),
        noErr);
    EXPECT_EQ(target, finder);
    AEDisposeDesc(&first);
    AEDisposeDesc(&second);
    AEDisposeDesc(&address);
}

}  // namespace
