// The preferences record in both byte orders: each build writes the fixture
// of its own order and reads the other order's as written. The same program
// runs on x86-64, on PowerPC under qemu-ppc and on s390x under qemu-s390x.
//   plugin_prefs_byte_order_test --write-fixture FILE
// writes this build's record to FILE (fixtures/preferences/make-fixtures.sh).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "apps/PrefsByteOrder.h"
#include "support/PrefsFixture.h"

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(PrefsByteOrderTest, ThisBuildWritesTheFixtureOfItsByteOrder)
{
    // The plug-in writes the record's image as it stands in memory.
    EXPECT_EQ(zptest::RecordImage(zptest::FixtureRecord()), FileBytes(zptest::OwnOrderFixture()));
}

TEST(PrefsByteOrderTest, TheOtherByteOrdersFixtureReadsAsWritten)
{
    const std::string other = FileBytes(zptest::OtherOrderFixture());
    ASSERT_EQ(other.size(), sizeof(UserPrefs));
    UserPrefs read;
    std::memcpy(&read, other.data(), sizeof read);
    // The record is packed: its fields are read by value.
    EXPECT_NE(SInt16{read.postAppCount}, 3) << "the fixtures differ in byte order";
    SwapUserPrefsByteOrder(&read);
    EXPECT_EQ(SInt16{read.postAppCount}, 3);
    EXPECT_EQ(SInt32{read.dimensionUnits}, 4);
    EXPECT_EQ(OSType{read.openWithAppInfo.fdCreator}, FOUR_CHAR_CODE("PNTR"));
    EXPECT_EQ(SInt16{read.openWithAppInfo.fdLocation.h}, -34);
    EXPECT_EQ(SInt32{read.postAppList[2].parID}, 0x12345);
    // Every byte, the names, spare and padding bytes included.
    EXPECT_EQ(zptest::RecordImage(read), zptest::RecordImage(zptest::FixtureRecord()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-fixture") == 0) {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << zptest::RecordImage(zptest::FixtureRecord());
        return out.flush() ? 0 : 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
