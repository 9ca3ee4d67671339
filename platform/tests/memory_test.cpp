// Memory Manager: Mac OS facts about handles and pointers, MemError after
// each call, the live counts, and injected failures.
#include <MacMemory.h>
#include <platform/FaultInjection.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/CaseName.h"

namespace {

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macsys::ResetFaultInjection();
        handlesAtStart_ = macsys::LiveHandleCount();
        ptrsAtStart_ = macsys::LivePtrCount();
    }
    void TearDown() override
    {
        macsys::ResetFaultInjection();
        EXPECT_EQ(macsys::LiveHandleCount(), handlesAtStart_) << "a handle is still alive";
        EXPECT_EQ(macsys::LivePtrCount(), ptrsAtStart_) << "a pointer is still alive";
    }
    long handlesAtStart_ = 0;
    long ptrsAtStart_ = 0;
};

// NewHandle / NewPtr for a table of sizes: result and MemError.
struct SizeFact {
    const char* name;
    Size size;
    bool allocated;
    OSErr memError;
};

class SizeFacts : public MemoryTest, public ::testing::WithParamInterface<SizeFact> {};

TEST_P(SizeFacts, NewHandleAndNewPtr)
{
    const SizeFact& fact = GetParam();
    Handle h = NewHandleClear(fact.size);
    EXPECT_EQ(MemError(), fact.memError);
    EXPECT_EQ(h != nullptr, fact.allocated);
    if (h) {
        ASSERT_NE(*h, nullptr) << "a live handle has a master pointer";
        EXPECT_EQ(GetHandleSize(h), fact.size);
        for (Size i = 0; i < fact.size; ++i)
            ASSERT_EQ((*h)[i], 0);
        DisposeHandle(h);
        EXPECT_EQ(MemError(), noErr);
    }
    Ptr p = NewPtr(fact.size);
    EXPECT_EQ(MemError(), fact.memError);
    EXPECT_EQ(p != nullptr, fact.allocated);
    if (p) {
        EXPECT_EQ(GetPtrSize(p), fact.size);
        DisposePtr(p);
        EXPECT_EQ(MemError(), noErr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Facts, SizeFacts,
    ::testing::Values(SizeFact{"Zero", 0, true, noErr}, SizeFact{"Small", 16, true, noErr},
                      SizeFact{"HeaderBuffer", 2000, true, noErr},
                      SizeFact{"Negative", -1, false, memSCErr},
                      SizeFact{"TooLarge", kMaxBlockSize + 1, false, memFullErr}),
    zptest::CaseName());

TEST_F(MemoryTest, SetHandleSizeKeepsContents)
{
    Handle h = NewHandle(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, "abcd", 4);
    SetHandleSize(h, 100000);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 100000);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    SetHandleSize(h, 2);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(GetHandleSize(h), 2);
    EXPECT_EQ(std::memcmp(*h, "ab", 2), 0);
    SetHandleSize(h, -5);
    EXPECT_EQ(MemError(), memSCErr);
    EXPECT_EQ(GetHandleSize(h), 2);
    DisposeHandle(h);
}

TEST_F(MemoryTest, LockedHandleDoesNotMove)
{
    Handle h = NewHandle(64);
    ASSERT_NE(h, nullptr);
    HLock(h);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(UInt8(HGetState(h)) & 0x80, 0x80);
    Ptr before = *h;
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), memFullErr) << "growing would move the locked block";
    EXPECT_EQ(GetHandleSize(h), 64);
    SetHandleSize(h, 32);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, before);
    HUnlock(h);
    EXPECT_EQ(HGetState(h), 0);
    SetHandleSize(h, 1 << 20);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(h);
}

TEST_F(MemoryTest, BadHandlesSetMemErrorAndTouchNothing)
{
    Handle gone = NewHandle(8);
    DisposeHandle(gone);
    char notABlock[16] = {};
    Handle junk = reinterpret_cast<Handle>(notABlock);
    struct Case {
        Handle h;
        OSErr err;
    };
    for (Case c : {Case{nullptr, nilHandleErr}, Case{gone, memWZErr}, Case{junk, memWZErr}}) {
        EXPECT_EQ(GetHandleSize(c.h), 0);
        EXPECT_EQ(MemError(), c.err);
        SetHandleSize(c.h, 10);
        EXPECT_EQ(MemError(), c.err);
        HLock(c.h);
        EXPECT_EQ(MemError(), c.err);
        HUnlock(c.h);
        EXPECT_EQ(MemError(), c.err);
        DisposeHandle(c.h);
        EXPECT_EQ(MemError(), c.err);
    }
    DisposePtr(notABlock);
    EXPECT_EQ(MemError(), memWZErr);
    DisposePtr(nullptr);
    EXPECT_EQ(MemError(), noErr);
}

TEST_F(MemoryTest, EmptyHandleHasNoBlockUntilSized)
{
    Handle h = NewEmptyHandle();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(*h, nullptr);
    EXPECT_EQ(GetHandleSize(h), 0);
    SetHandleSize(h, 10);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_NE(*h, nullptr);
    DisposeHandle(h);
}

TEST_F(MemoryTest, CopiesBetweenPointersAndHandles)
{
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand("header", &h, 6), noErr);
    Handle copy = h;
    ASSERT_EQ(HandToHand(&copy), noErr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(GetHandleSize(copy), 6);
    EXPECT_EQ(std::memcmp(*copy, "header", 6), 0);
    char overlap[] = "abcdef";
    BlockMove(overlap, overlap + 2, 4);
    EXPECT_STREQ(overlap, "ababcd");
    BlockMoveData(overlap + 2, overlap, 4);
    EXPECT_STREQ(overlap, "abcdcd");
    DisposeHandle(h);
    DisposeHandle(copy);
}

TEST_F(MemoryTest, LiveCountsFollowAllocations)
{
    long handles = macsys::LiveHandleCount();
    long ptrs = macsys::LivePtrCount();
    Handle a = NewHandle(1), b = NewHandleClear(2);
    Ptr p = NewPtrClear(3);
    EXPECT_EQ(macsys::LiveHandleCount(), handles + 2);
    EXPECT_EQ(macsys::LivePtrCount(), ptrs + 1);
    DisposeHandle(a);
    DisposeHandle(b);
    DisposePtr(p);
    EXPECT_EQ(macsys::LiveHandleCount(), handles);
    EXPECT_EQ(macsys::LivePtrCount(), ptrs);
}

// Injected failures: the Nth call fails with the chosen error, once or from
// then on; the failing call allocates nothing.
struct FaultFact {
    const char* name;
    bool persistent;
    bool expected[4];  // did calls 1..4 succeed
};

class MemoryFaults : public MemoryTest, public ::testing::WithParamInterface<FaultFact> {};

TEST_P(MemoryFaults, NthNewHandleFails)
{
    const FaultFact& fact = GetParam();
    macsys::ScopedFault fault(macsys::Call::NewHandle, 2, memFullErr, fact.persistent);
    for (int i = 0; i < 4; ++i) {
        long live = macsys::LiveHandleCount();
        Handle h = NewHandle(10);
        EXPECT_EQ(h != nullptr, fact.expected[i]) << "call " << i + 1;
        EXPECT_EQ(MemError(), fact.expected[i] ? noErr : memFullErr);
        EXPECT_EQ(macsys::LiveHandleCount(), live + (h ? 1 : 0));
        DisposeHandle(h);
    }
    EXPECT_EQ(macsys::CallCount(macsys::Call::NewHandle), 4);
    EXPECT_EQ(macsys::FaultsInjected(), fact.persistent ? 3 : 1);
}

INSTANTIATE_TEST_SUITE_P(Facts, MemoryFaults,
                         ::testing::Values(FaultFact{"Once", false, {true, false, true, true}},
                                           FaultFact{
                                               "Persistent", true, {true, false, false, false}}),
                         zptest::CaseName());

TEST_F(MemoryTest, AnyCallFaultCountsEveryFailableCall)
{
    // Failable calls: NewHandle (1), NewHandle (2), HLock (3), NewPtr (4).
    // DisposeHandle cannot fail and does not count towards the fault.
    macsys::ScopedFault fault(macsys::kAnyCall, 3, memFullErr, false);
    Handle h = NewHandle(4);
    DisposeHandle(h);
    h = NewHandle(4);
    ASSERT_NE(h, nullptr);
    HLock(h);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(HGetState(h), 0) << "the failed HLock left it unlocked";
    Ptr p = NewPtr(4);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(macsys::TotalCallCount(), 5);
    DisposePtr(p);
    DisposeHandle(h);
}

TEST_F(MemoryTest, FailedSetHandleSizeKeepsTheBlock)
{
    Handle h = NewHandle(4);
    std::memcpy(*h, "keep", 4);
    {
        macsys::ScopedFault fault(macsys::Call::SetHandleSize, 1, memFullErr, false);
        SetHandleSize(h, 4096);
        EXPECT_EQ(MemError(), memFullErr);
    }
    EXPECT_EQ(GetHandleSize(h), 4);
    EXPECT_EQ(std::memcmp(*h, "keep", 4), 0);
    DisposeHandle(h);
}

}  // namespace
