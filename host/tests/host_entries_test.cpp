// The host's table entries: an exception thrown inside any operation stops
// at the entry's thunk, which answers the operation's failure result and
// records a host fault under the operation's name; and each host
// generation offers a group's table at that generation's size.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "XTFullResOps.h"
#include "XTGroups.h"
#include "XTInterfaceVersion.h"
#include "support/PluginHost.h"

using zptest::PluginHostTest;

namespace {

using zptest::LayerGroupID;
constexpr XTFunctionGroupID kAccessorStringsID = 0x51534201;
constexpr XTFunctionGroupID kMutableStringsID = 0x51534301;
constexpr XTFunctionGroupID kDrawID = 0x4C474102;
constexpr XTFunctionGroupID kFullResID = 0x51505201;

template <class Group>
const Group* Table(xthost::Host& host, XTFunctionGroupID id)
{
    return static_cast<const Group*>(host.lifecycle().functionGroup(id));
}
template <class Group>
const Group* Layer(xthost::Host& host, std::string_view name)
{
    return Table<Group>(host, LayerGroupID(name));
}

// One operation of each file of host operations, called with arguments it
// accepts (giving back what it obtained), and the host function behind its
// table entry.
struct ThrowingCase {
    const char* file;
    const char* operation;  // its name in the call log
    const char* entry;      // the host function XT_ENTRY names
    std::function<XTError(xthost::Host&)> call;
};

const ThrowingCase kThrowingCases[] = {
    {"box_groups", "XTGetBoxPicture", "GetBoxPicture",
     [](xthost::Host& host) {
         XTPictureRef picture = reinterpret_cast<XTPictureRef>(0x5A5A);
         return Layer<xtbox_group>(host, "xtbox")->getBoxPicture(1, &picture);
     }},
    {"control_groups", "XTTextSetStyle", "TextSetStyle",
     [](xthost::Host& host) {
         return Layer<xtxdctltxt_group>(host, "xtxdctltxt")->setStyle(5, 0);
     }},
    {"core_group", "XTGetXTensionCallbackCode", "GetXTensionCallbackCode",
     [](xthost::Host& host) {
         UInt32 code = 0x5A5A5A5A;
         return host.lifecycle().coreTable()->getXTensionCallbackCode(XTCODE("QPRF"), &code);
     }},
    {"dialog_groups", "XTGetDialogID", "GetDialogID",
     [](xthost::Host& host) {
         SInt32 dialogID = 0x5A5A;
         return Layer<xtxdcore_group>(host, "xtxdcore")->getDialogID(&dialogID);
     }},
    {"draw_groups", "XTDrawNewPortContext", "NewPortContext",
     [](xthost::Host& host) {
         XTDrawContextRef context = nullptr;
         return Table<gxidraw_group>(host, kDrawID)->newPortContext(nullptr, &context);
     }},
    {"file_groups", "XTReportErrorCode", "ReportErrorCode",
     [](xthost::Host& host) {
         return Layer<xterror_group>(host, "xterror")->reportErrorCode(fnfErr);
     }},
    {"layout_groups", "XTGetCurrentDocID", "GetCurrentDocID",
     [](xthost::Host& host) {
         DocID id = 0x5A5A;
         return Layer<xtdoc_group>(host, "xtdoc")->getCurrentDocID(&id);
     }},
    {"measure_groups", "val2strbufEX", "ValueToText",
     [](xthost::Host& host) {
         Str255 text = {3, 'x', 'x', 'x'};
         return Layer<xtdocmeasure_group>(host, "xtdocmeasure")
             ->valueToText(-1, 101, 0x10000, text);
     }},
    {"menu_groups", "XTGetHostResFile", "GetHostResFile",
     [](xthost::Host& host) {
         SInt16 resFile = 0x5A5A;
         return Layer<xtmenu_group>(host, "xtmenu")->getHostResFile(&resFile);
     }},
    {"mutable_string_groups", "XTNewMutableStringCopy", "NewMutableStringCopy",
     [](xthost::Host& host) {
         const auto* strings = Table<qxaccessorstring_group>(host, kAccessorStringsID);
         QXStringRef source = nullptr;
         EXPECT_EQ(strings->createStringFromStr255(reinterpret_cast<ConstStr255Param>("\x03"
                                                                                      "abc"),
                                                   0, 3, &source),
                   0);
         const auto* mutableStrings = Table<qxmutablestring_group>(host, kMutableStringsID);
         QXMutableStringRef copy = nullptr;
         XTError err = mutableStrings->newMutableStringCopy(source, &copy);
         if (err == 0)
             mutableStrings->disposeMutableString(copy);
         else
             EXPECT_EQ(copy, nullptr);
         strings->disposeString(source);
         return err;
     }},
    {"picture_file_groups", "XTFSRefIsValid", "fileops::FSRefIsValid",
     [](xthost::Host& host) {
         FSRef ref;
         std::memset(&ref, 0x5A, sizeof ref);
         Boolean valid = 2;
         return Layer<xtfile_group>(host, "xtfile")->fsRefIsValid(&ref, &valid);
     }},
    {"picture_groups", "XTGetPictureKind", "GetPictureKind",
     [](xthost::Host& host) {
         SInt16 kind = 0x5A5A;
         return Layer<xtpicture_group>(host, "xtpicture")->getPictureKind(1, 1, &kind);
     }},
    {"resource_groups", "XTGetXTensionResFile", "GetXTensionResFile",
     [](xthost::Host& host) {
         SInt16 resFile = 0x5A5A;
         return Layer<xtxtension_group>(host, "xtxtension")->getXTensionResFile(&resFile);
     }},
    {"string_groups", "XTCreateStringFromStr255", "CreateStringFromStr255",
     [](xthost::Host& host) {
         const auto* strings = Table<qxaccessorstring_group>(host, kAccessorStringsID);
         QXStringRef string = reinterpret_cast<QXStringRef>(0x5A5A);
         XTError err = strings->createStringFromStr255(reinterpret_cast<ConstStr255Param>("\x03"
                                                                                          "abc"),
                                                       0, 3, &string);
         if (err == 0)
             strings->disposeString(string);
         else
             EXPECT_EQ(string, nullptr);  // nothing made that the plug-in would have to dispose of
         return err;
     }},
    {"xtension_registry", "XTGetFullResPreview", "GetFullResPreview",
     [](xthost::Host& host) {
         host.lifecycle().xtensions().set(XTCODE("QPRF"), xthost::XTensionPresence::present);
         Boolean on = 2;
         return Table<xtfullres_group>(host, kFullResID)->getFullResPreview(1, &on);
     }},
};

void PrintTo(const ThrowingCase& c, std::ostream* out) { *out << c.file << " " << c.operation; }

class ThrowingEntryTest : public PluginHostTest,
                          public ::testing::WithParamInterface<ThrowingCase> {};

TEST_P(ThrowingEntryTest, AnExceptionInsideBecomesMemFullErrAndARecordedFault)
{
    const ThrowingCase& c = GetParam();
    xthost::Host& host = makeHost();
    host.log().failNextRecordOf(c.operation);
    EXPECT_EQ(c.call(host), memFullErr);
    EXPECT_EQ(host.log().firstFault(), std::string(c.entry) + ": out of memory");
    EXPECT_EQ(host.log().faultCount(), 1u);
    // The operation works as before once the host can record again.
    host.log().clear();
    c.call(host);
    EXPECT_EQ(host.log().firstFault(), std::nullopt);
    EXPECT_EQ(host.log().count(c.operation), 1u);
    host.log().clear();
}

INSTANTIATE_TEST_SUITE_P(EachGroupFile, ThrowingEntryTest, ::testing::ValuesIn(kThrowingCases),
                         [](const auto& test) { return std::string(test.param.file); });

// Calls are counted by their operation's name, however it is given: a
// literal, or a name made at run time, even one that takes over the place
// another name had.
TEST(CallLogTest, EachNameIsCountedAsItself)
{
    xthost::CallLog log;
    for (int i = 0; i < 3; ++i)
        log.record("XTGetBoxRecord");
    std::string name = "XTGetBoxRecord";
    log.record(name);
    // The same place, another text of the same length.
    char buffer[] = "XTGetNextBoxAB";
    log.record(std::string_view(buffer));
    std::memcpy(buffer, "XTGetPrevBoxAB", sizeof buffer);
    log.record(std::string_view(buffer));
    log.record(std::string_view(buffer));
    EXPECT_EQ(log.count("XTGetBoxRecord"), 4u);
    EXPECT_EQ(log.count("XTGetNextBoxAB"), 1u);
    EXPECT_EQ(log.count("XTGetPrevBoxAB"), 2u);
    EXPECT_EQ(log.total(), 7u);
    log.clear();
    log.record("XTGetBoxRecord");
    EXPECT_EQ(log.count("XTGetBoxRecord"), 1u);
}

TEST_F(PluginHostTest, OperationsWithoutAnErrorCodeAnswerTheirNothingWhenTheHostFails)
{
    xthost::Host& host = makeHost();
    host.log().failNextRecordOf("XTIsPictureBox");
    EXPECT_FALSE(Layer<xtbox_group>(host, "xtbox")->isPictureBox(1));
    host.log().failNextRecordOf("XTGetMenuRef");
    EXPECT_EQ(Layer<xtmenu_group>(host, "xtmenu")->getMenuRef(11), nullptr);
    host.log().failNextRecordOf("XTCheckInterface");
    const xtinterfacevalues values = xtinterfacefor(9);
    EXPECT_EQ(
        host.lifecycle().coreTable()->checkInterface(XTCODE("TLZP"), 0, 5, values.checkVersion, 0),
        0u);
    host.log().failNextRecordOf("XTClearMemory");
    char block[4] = {1, 2, 3, 4};
    Layer<xtmemory_group>(host, "xtmemory")->clearMemory(block, sizeof block);
    EXPECT_EQ(host.log().faultCount(), 4u);
    EXPECT_EQ(host.log().firstFault(), "IsPictureBox: out of memory");
    host.log().clear();
}

TEST_F(PluginHostTest, EachGenerationOffersEveryGroupAtItsOwnSize)
{
    for (int generation : {8, 9}) {
        SCOPED_TRACE(generation);
        xthost::Host& host = makeHost({generation, {}, {}});
        // Generation 7's EPS records' group is gone from the later hosts.
        EXPECT_EQ(host.lifecycle().functionGroup(0x58541D01), nullptr);
#define XT_TEST_SIZE(name, id)                                                                     \
    if (std::string_view(#name) == "xteps")                                                        \
        ;                                                                                          \
    else if (const auto* table = Table<name##_group>(host, id); table != nullptr)                  \
        EXPECT_EQ(table->header.size, xtgroupsize<name##_group>(generation)) << #name;             \
    else                                                                                           \
        ADD_FAILURE() << #name << " not offered";
        XT_FOR_EACH_LAYER_GROUP(XT_TEST_SIZE)
#undef XT_TEST_SIZE
        EXPECT_EQ(host.lifecycle().coreTable()->header.size, xtgroupsize<xtcore_group>(generation));
    }
}

}  // namespace
