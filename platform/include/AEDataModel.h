// Apple Event Manager data model: descriptors, descriptor lists, records and
// the parameters and attributes of Apple events, as Mac OS X 10.5 defines them.
//
// A descriptor owns its data; AEDisposeDesc frees it (and everything a list
// or record holds) and leaves a null descriptor. Puts copy what they are
// given. Live descriptors are counted (platform/AEStore.h).
//
// What is not provided: flattened list data (AECreateDesc of a list, record
// or event type fails with errAEWrongDataType) and factored lists
// (AECreateList with a factored size other than 0 fails with paramErr).
// Coercions: between typeFSRef, typeFSS, typeFileURL and, from an alias,
// typeAlias to any of them; a desired type of typeWildCard takes the data as
// it is. Any other coercion fails with errAECoercionFail.
#pragma once

#include <MacTypes.h>

typedef FourCharCode DescType;
typedef FourCharCode AEKeyword;
typedef FourCharCode AEEventClass;
typedef FourCharCode AEEventID;
typedef SInt16 AEReturnID;
typedef SInt32 AETransactionID;

enum : DescType {
    typeNull = FOUR_CHAR_CODE("null"),
    typeWildCard = FOUR_CHAR_CODE("****"),
    typeBoolean = FOUR_CHAR_CODE("bool"),
    typeSInt16 = FOUR_CHAR_CODE("shor"),
    typeSInt32 = FOUR_CHAR_CODE("long"),
    typeUInt32 = FOUR_CHAR_CODE("magn"),
    typeType = FOUR_CHAR_CODE("type"),
    typeEnumerated = FOUR_CHAR_CODE("enum"),
    typeChar = FOUR_CHAR_CODE("TEXT"),
    typeUTF8Text = FOUR_CHAR_CODE("utf8"),
    typeAEList = FOUR_CHAR_CODE("list"),
    typeAERecord = FOUR_CHAR_CODE("reco"),
    typeAppleEvent = FOUR_CHAR_CODE("aevt"),
    typeFSRef = FOUR_CHAR_CODE("fsrf"),
    typeFSS = FOUR_CHAR_CODE("fss "),
    typeAlias = FOUR_CHAR_CODE("alis"),
    typeFileURL = FOUR_CHAR_CODE("furl"),
    typeProcessSerialNumber = FOUR_CHAR_CODE("psn "),
    typeApplSignature = FOUR_CHAR_CODE("sign"),
};

// Attributes of an Apple event.
enum : AEKeyword {
    keyEventClassAttr = FOUR_CHAR_CODE("evcl"),
    keyEventIDAttr = FOUR_CHAR_CODE("evid"),
    keyAddressAttr = FOUR_CHAR_CODE("addr"),
    keyReturnIDAttr = FOUR_CHAR_CODE("rtid"),
    keyTransactionIDAttr = FOUR_CHAR_CODE("tran"),
};

enum : OSErr {
    errAECoercionFail = -1700,
    errAEDescNotFound = -1701,
    errAECorruptData = -1702,
    errAEWrongDataType = -1703,
    errAENotAEDesc = -1704,
    errAEBadListItem = -1705,
    errAENotAppleEvent = -1707,
    errAEEventNotHandled = -1708,
    errAEReplyNotValid = -1709,
    errAEUnknownSendMode = -1710,
    errAETimeout = -1712,
    errAENoUserInteraction = -1713,
    errAEParamMissed = -1715,
    errAEUnknownAddressType = -1716,
    errAEIllegalIndex = -1719,
};

enum : AEReturnID { kAutoGenerateReturnID = -1 };
enum : AETransactionID { kAnyTransactionID = 0 };

// Opaque storage of a descriptor's data.
typedef struct OpaqueAEDataStorageType* AEDataStorageType;
typedef AEDataStorageType* AEDataStorage;

struct AEDesc {
    DescType descriptorType;
    AEDataStorage dataHandle;  // NULL for a null descriptor
};
typedef AEDesc* AEDescPtr;
typedef AEDesc AEAddressDesc;
typedef AEDesc AEDescList;
typedef AEDescList AERecord;
typedef AERecord AppleEvent;
typedef AppleEvent* AppleEventPtr;

// Sets a null descriptor ({typeNull, NULL}); frees nothing.
void AEInitializeDesc(AEDesc* desc);

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* theAEDesc);
OSErr AEDuplicateDesc(const AEDesc* theAEDesc, AEDesc* result);
Size AEGetDescDataSize(const AEDesc* theAEDesc);
// Copies up to maximumSize bytes of a plain descriptor's data.
OSErr AEGetDescData(const AEDesc* theAEDesc, void* dataPtr, Size maximumSize);

// Lists and records. Indexes are 1-based; putting at index 0 or count + 1
// appends, at 1 ... count replaces.
OSErr AECreateList(const void* factoringPtr, Size factoredSize, Boolean isRecord,
                   AEDescList* resultList);
OSErr AECountItems(const AEDescList* theAEDescList, long* theCount);
OSErr AEPutPtr(AEDescList* theAEDescList, long index, DescType typeCode, const void* dataPtr,
               Size dataSize);
OSErr AEPutDesc(AEDescList* theAEDescList, long index, const AEDesc* theAEDesc);
// The nth item, coerced to desiredType: up to maximumSize bytes copied,
// *actualSize the whole size. The outputs are written only on success.
OSErr AEGetNthPtr(const AEDescList* theAEDescList, long index, DescType desiredType,
                  AEKeyword* theAEKeyword, DescType* typeCode, void* dataPtr, Size maximumSize,
                  Size* actualSize);
OSErr AEGetNthDesc(const AEDescList* theAEDescList, long index, DescType desiredType,
                   AEKeyword* theAEKeyword, AEDesc* result);

// Parameters of an Apple event or keyed items of a record.
OSErr AEPutParamPtr(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType typeCode,
                    const void* dataPtr, Size dataSize);
OSErr AEPutParamDesc(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, const AEDesc* theAEDesc);
OSErr AEGetParamPtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                    DescType* actualType, void* dataPtr, Size maximumSize, Size* actualSize);
OSErr AEGetParamDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                     AEDesc* result);

// Apple events: class, id, a copy of the target address, return and
// transaction ids as attributes.
OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID,
                         const AEAddressDesc* target, AEReturnID returnID,
                         AETransactionID transactionID, AppleEvent* result);
OSErr AEGetAttributePtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword,
                        DescType desiredType, DescType* typeCode, void* dataPtr, Size maximumSize,
                        Size* actualSize);
OSErr AEGetAttributeDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword,
                         DescType desiredType, AEDesc* result);
