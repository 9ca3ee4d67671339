// Apple Event descriptors, lists, records and events: see AEDataModel.h.
#include <AEDataModel.h>

#include <platform/AEStore.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

// One entry of a container. Copying an Item copies only the descriptor's pointer, and there is no
// destructor, so exactly one copy may be treated as the owner and FreeDesc must be called for it.
// In a list the key is typeWildCard; in records, events and attributes it is the keyword.
struct Item {
    AEKeyword key;
    AEDesc desc;  // owned
};

}  // namespace

// The data behind a descriptor: bytes for a plain one, items for a list, a
// record or an event (whose attributes are kept apart).
struct OpaqueAEDataStorageType {
    // Filled only for plain descriptors; containers use the two vectors below and leave this
    // empty.
    std::vector<UInt8> bytes;
    std::vector<Item> items;
    // Set only while an Apple event is being created or copied. Calls that count or index items
    // look at `items` alone, so attributes do not show up there.
    std::vector<Item> attributes;
};

namespace {

// Counts descriptors that have storage, nested ones included. MakeDesc adds one and FreeDesc takes
// one away; null descriptors without storage are not counted. LiveAEDescCount reads it.
std::atomic<std::size_t> gLiveDescs{0};

bool IsList(DescType type) { return type == typeAEList; }
bool IsRecordLike(DescType type) { return type == typeAERecord || type == typeAppleEvent; }
bool IsContainer(DescType type) { return IsList(type) || IsRecordLike(type); }

// The handle is a pointer to a heap cell that holds the storage pointer, hence the double step. A
// null descriptor, or one without a handle, yields nullptr, which callers treat as having no data.
OpaqueAEDataStorageType* StorageOf(const AEDesc* desc)
{
    return desc && desc->dataHandle ? *desc->dataHandle : nullptr;
}

// A descriptor of `type` with empty storage; false when memory runs out.
bool MakeDesc(DescType type, AEDesc* desc)
{
    auto* storage = new (std::nothrow) OpaqueAEDataStorageType();
    auto* handle = storage ? new (std::nothrow) AEDataStorageType(storage) : nullptr;
    // Covers both allocations: if the first failed, storage is null and the delete does nothing;
    // if only the second failed, the storage is released here.
    if (!handle) {
        delete storage;
        return false;
    }
    desc->descriptorType = type;
    desc->dataHandle = handle;
    ++gLiveDescs;
    return true;
}

// Frees depth first: the nested descriptors go before the storage whose vectors hold them. The
// descriptor ends up null, so freeing it again does nothing, but a bitwise copy of it would still
// point at the released storage. A null pointer is accepted.
void FreeDesc(AEDesc* desc)
{
    if (OpaqueAEDataStorageType* storage = StorageOf(desc)) {
        for (Item& item : storage->items)
            FreeDesc(&item.desc);
        for (Item& item : storage->attributes)
            FreeDesc(&item.desc);
        delete storage;
        delete desc->dataHandle;
        --gLiveDescs;
    }
    AEInitializeDesc(desc);
}

// Declared ahead because CopyDesc and CopyItems call each other for nested containers.
bool CopyItems(const std::vector<Item>& from, std::vector<Item>* to);

// A deep copy; false (and *to a null descriptor) when memory runs out.
bool CopyDesc(const AEDesc& from, AEDesc* to)
{
    AEInitializeDesc(to);
    const OpaqueAEDataStorageType* source = StorageOf(&from);
    if (!source) {
        // Without storage there is nothing to copy but the type, and the copy needs no memory
        // either.
        to->descriptorType = from.descriptorType;
        return true;
    }
    if (!MakeDesc(from.descriptorType, to))
        return false;
    OpaqueAEDataStorageType* target = StorageOf(to);
    target->bytes = source->bytes;
    if (!CopyItems(source->items, &target->items) ||
        !CopyItems(source->attributes, &target->attributes)) {
        // CopyItems leaves the entries it has already copied in the target, so freeing the target
        // here releases a half-made copy as a whole.
        FreeDesc(to);
        return false;
    }
    return true;
}

// Appends deep copies in order. On failure the entries copied so far remain in *to, and the caller
// has to free them.
bool CopyItems(const std::vector<Item>& from, std::vector<Item>* to)
{
    for (const Item& item : from) {
        Item copy{item.key, {}};
        if (!CopyDesc(item.desc, &copy.desc))
            return false;
        // The shallow copy made by push_back takes over ownership; `copy` must not be freed after
        // this.
        to->push_back(copy);
    }
    return true;
}

// Allocates storage even when size is 0, so the result then still counts as live and has to be
// disposed of. Callers must have ruled out a negative size, and a null data pointer with a size
// above 0.
bool MakeDataDesc(DescType type, const void* data, Size size, AEDesc* desc)
{
    if (!MakeDesc(type, desc))
        return false;
    const auto* bytes = static_cast<const UInt8*>(data);
    StorageOf(desc)->bytes.assign(bytes, bytes + size);
    return true;
}

// Used for input data and for output buffers alike: a null pointer is fine only with size 0, and a
// negative size is refused.
bool BadData(const void* data, Size size) { return size < 0 || (size > 0 && !data); }

// Puts a copy of `desc` at a 1-based index (0 or count + 1 appends).
OSErr PutItem(std::vector<Item>* items, long index, AEKeyword key, const AEDesc& desc)
{
    const long count = long(items->size());
    // With 3 items, 0 and 4 append, 1 to 3 replace, and -1 or 5 is an illegal index.
    if (index < 0 || index > count + 1)
        return errAEIllegalIndex;
    // The copy comes before the old entry is freed. A failed copy thus leaves the list unchanged,
    // and `desc` may even be the entry that is about to be replaced.
    Item item{key, {}};
    if (!CopyDesc(desc, &item.desc))
        return memFullErr;
    if (index == 0 || index == count + 1) {
        items->push_back(item);
    } else {
        FreeDesc(&(*items)[size_t(index - 1)].desc);
        (*items)[size_t(index - 1)] = item;
    }
    return noErr;
}

// Puts a copy under `key`, replacing an item with that key.
OSErr PutKeyed(std::vector<Item>* items, AEKeyword key, const AEDesc& desc)
{
    // Replacing in place keeps the item's position. PutItem counts from 1, so a match at i = 0 is
    // passed on as index 1; without a match, index 0 appends. This keeps keys unique within the
    // vector.
    for (size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i].key == key)
            return PutItem(items, long(i + 1), key, desc);
    }
    return PutItem(items, 0, key, desc);
}

// The pointer leads into the vector, so it holds only until the vector is next changed. nullptr
// means the key is absent.
const Item* FindKeyed(const std::vector<Item>& items, AEKeyword key)
{
    for (const Item& item : items) {
        if (item.key == key)
            return &item;
    }
    return nullptr;
}

// The data of a plain item as `desiredType`.
OSErr CoercedData(const AEDesc& desc, DescType desiredType, DescType* type,
                  std::vector<UInt8>* data)
{
    // Lists, records and events have no bytes to coerce, so they fail here even when asked for as
    // typeWildCard. GetItemDesc handles those by copying before it gets this far.
    if (IsContainer(desc.descriptorType))
        return errAECoercionFail;
    const OpaqueAEDataStorageType* storage = StorageOf(&desc);
    // A descriptor without storage is treated as one with empty data.
    const std::vector<UInt8> none;
    const std::vector<UInt8>& bytes = storage ? storage->bytes : none;
    // With typeWildCard the bytes come back as they are, and the type reported below is the
    // descriptor's own rather than the wildcard.
    if (!macsys::CoerceDescData(desc.descriptorType, bytes, desiredType, data))
        return errAECoercionFail;
    *type = desiredType == typeWildCard ? desc.descriptorType : desiredType;
    return noErr;
}

OSErr GetItemPtr(const Item& item, DescType desiredType, AEKeyword* key, DescType* typeCode,
                 void* dataPtr, Size maximumSize, Size* actualSize)
{
    DescType type = typeNull;
    std::vector<UInt8> data;
    const OSErr err = CoercedData(item.desc, desiredType, &type, &data);
    if (err != noErr)
        return err;
    // Copies what fits, while actualSize below reports the full length after coercion. A 10-byte
    // item read into a 4-byte buffer copies 4 bytes and reports 10, so a caller can detect the
    // cut, or pass a null buffer just to ask for the size.
    if (dataPtr && maximumSize > 0)
        std::memcpy(dataPtr, data.data(), std::min(size_t(maximumSize), data.size()));
    if (key)
        *key = item.key;
    if (typeCode)
        *typeCode = type;
    if (actualSize)
        *actualSize = Size(data.size());
    return noErr;
}

OSErr GetItemDesc(const Item& item, DescType desiredType, AEDesc* result)
{
    // A matching type is deep copied, which is the one way a nested list or record gets out. Other
    // types go through bytes and come back as a new plain descriptor.
    if (desiredType == typeWildCard || desiredType == item.desc.descriptorType)
        return CopyDesc(item.desc, result) ? noErr : memFullErr;
    DescType type = typeNull;
    std::vector<UInt8> data;
    const OSErr err = CoercedData(item.desc, desiredType, &type, &data);
    if (err != noErr)
        return err;
    return MakeDataDesc(type, data.data(), Size(data.size()), result) ? noErr : memFullErr;
}

// `kind` picks the container types the caller accepts. A wrong type, missing storage and a null
// descriptor all give nullptr, which the callers report as errAEWrongDataType.
const std::vector<Item>* ItemsOf(const AEDesc* desc, bool (*kind)(DescType))
{
    const OpaqueAEDataStorageType* storage = StorageOf(desc);
    if (!desc || !kind(desc->descriptorType) || !storage)
        return nullptr;
    return &storage->items;
}

std::vector<Item>* MutableItemsOf(AEDesc* desc, bool (*kind)(DescType))
{
    OpaqueAEDataStorageType* storage = StorageOf(desc);
    if (!desc || !kind(desc->descriptorType) || !storage)
        return nullptr;
    return &storage->items;
}

// Hands out 1 to 32767 and then starts over: the call that draws 32768 returns 1 and sets the
// counter to 2 for the next one. IDs made here stay positive, apart from the negative
// kAutoGenerateReturnID.
AEReturnID NextReturnID()
{
    static std::atomic<int> next{1};
    int id = next++;
    if (id > 0x7FFF) {
        next = 2;
        id = 1;
    }
    return AEReturnID(id);
}

}  // namespace

namespace macsys {

std::size_t LiveAEDescCount() { return gLiveDescs.load(); }

}  // namespace macsys

// Only overwrites the two fields and frees nothing. A descriptor that owns storage goes to
// AEDisposeDesc instead.
void AEInitializeDesc(AEDesc* desc)
{
    if (desc) {
        desc->descriptorType = typeNull;
        desc->dataHandle = nullptr;
    }
}

OSErr AECreateDesc(DescType typeCode, const void* dataPtr, Size dataSize, AEDesc* result)
{
    if (!result || BadData(dataPtr, dataSize))
        return paramErr;
    if (IsContainer(typeCode))
        return errAEWrongDataType;  // flattened lists are not provided
    // From here on a failure leaves a null descriptor, while the refusals above do not touch
    // *result. Callers therefore free their descriptor only after success.
    AEInitializeDesc(result);
    // A null descriptor without data needs no storage, so it stays as initialized and is not
    // counted as live.
    if (typeCode == typeNull && dataSize == 0)
        return noErr;
    return MakeDataDesc(typeCode, dataPtr, dataSize, result) ? noErr : memFullErr;
}

OSErr AEDisposeDesc(AEDesc* theAEDesc)
{
    FreeDesc(theAEDesc);
    return noErr;
}

OSErr AEDuplicateDesc(const AEDesc* theAEDesc, AEDesc* result)
{
    if (!theAEDesc || !result)
        return paramErr;
    // Copied to a local first, so *result is unchanged when memory runs out. Whatever *result held
    // before is overwritten, not freed.
    AEDesc copy;
    if (!CopyDesc(*theAEDesc, &copy))
        return memFullErr;
    *result = copy;
    return noErr;
}

// Gives 0 for containers and for a null pointer as well as for empty data, so 0 alone does not
// tell these apart.
Size AEGetDescDataSize(const AEDesc* theAEDesc)
{
    const OpaqueAEDataStorageType* storage = StorageOf(theAEDesc);
    return storage && !IsContainer(theAEDesc->descriptorType) ? Size(storage->bytes.size()) : 0;
}

OSErr AEGetDescData(const AEDesc* theAEDesc, void* dataPtr, Size maximumSize)
{
    if (!theAEDesc || BadData(dataPtr, maximumSize))
        return paramErr;
    if (IsContainer(theAEDesc->descriptorType))
        return errAEWrongDataType;
    const OpaqueAEDataStorageType* storage = StorageOf(theAEDesc);
    // Copies at most maximumSize bytes and does not report a cut; compare with AEGetDescDataSize
    // when the whole data is needed.
    if (storage && maximumSize > 0)
        std::memcpy(dataPtr, storage->bytes.data(),
                    std::min(size_t(maximumSize), storage->bytes.size()));
    return noErr;
}

OSErr AECreateList(const void*, Size factoredSize, Boolean isRecord, AEDescList* resultList)
{
    if (!resultList || factoredSize != 0)
        return paramErr;  // factored lists are not provided
    AEInitializeDesc(resultList);
    return MakeDesc(isRecord ? typeAERecord : typeAEList, resultList) ? noErr : memFullErr;
}

OSErr AECountItems(const AEDescList* theAEDescList, long* theCount)
{
    if (!theAEDescList || !theCount)
        return paramErr;
    // For an event this counts the parameters, not the attributes.
    const std::vector<Item>* items = ItemsOf(theAEDescList, &IsContainer);
    if (!items)
        return errAEWrongDataType;
    *theCount = long(items->size());
    return noErr;
}

OSErr AEPutPtr(AEDescList* theAEDescList, long index, DescType typeCode, const void* dataPtr,
               Size dataSize)
{
    AEDesc item;
    const OSErr err = AECreateDesc(typeCode, dataPtr, dataSize, &item);
    if (err != noErr)
        return err;
    const OSErr put = AEPutDesc(theAEDescList, index, &item);
    // AEPutDesc stores its own copy, so the temporary is freed whether or not the put worked.
    FreeDesc(&item);
    return put;
}

OSErr AEPutDesc(AEDescList* theAEDescList, long index, const AEDesc* theAEDesc)
{
    if (!theAEDescList || !theAEDesc)
        return paramErr;
    // Only true lists take items by index. Records and events are filled through AEPutParamDesc,
    // which keeps their keys unique.
    std::vector<Item>* items = MutableItemsOf(theAEDescList, &IsList);
    if (!items)
        return errAEWrongDataType;
    return PutItem(items, index, typeWildCard, *theAEDesc);
}

OSErr AEGetNthPtr(const AEDescList* theAEDescList, long index, DescType desiredType,
                  AEKeyword* theAEKeyword, DescType* typeCode, void* dataPtr, Size maximumSize,
                  Size* actualSize)
{
    if (!theAEDescList || BadData(dataPtr, maximumSize))
        return paramErr;
    const std::vector<Item>* items = ItemsOf(theAEDescList, &IsContainer);
    if (!items)
        return errAEWrongDataType;
    // Reading counts from 1 to the item count; index 0, which appends when putting, is illegal
    // here.
    if (index < 1 || index > long(items->size()))
        return errAEIllegalIndex;
    return GetItemPtr((*items)[size_t(index - 1)], desiredType, theAEKeyword, typeCode, dataPtr,
                      maximumSize, actualSize);
}

OSErr AEGetNthDesc(const AEDescList* theAEDescList, long index, DescType desiredType,
                   AEKeyword* theAEKeyword, AEDesc* result)
{
    if (!theAEDescList || !result)
        return paramErr;
    const std::vector<Item>* items = ItemsOf(theAEDescList, &IsContainer);
    if (!items)
        return errAEWrongDataType;
    if (index < 1 || index > long(items->size()))
        return errAEIllegalIndex;
    const Item& item = (*items)[size_t(index - 1)];
    // The keyword and the result are written only once the copy or coercion has worked. The caller
    // owns the new descriptor and must dispose of it.
    AEDesc copy;
    const OSErr err = GetItemDesc(item, desiredType, &copy);
    if (err != noErr)
        return err;
    if (theAEKeyword)
        *theAEKeyword = item.key;
    *result = copy;
    return noErr;
}

OSErr AEPutParamPtr(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType typeCode,
                    const void* dataPtr, Size dataSize)
{
    AEDesc item;
    const OSErr err = AECreateDesc(typeCode, dataPtr, dataSize, &item);
    if (err != noErr)
        return err;
    const OSErr put = AEPutParamDesc(theAppleEvent, theAEKeyword, &item);
    // The event holds its own copy by now, so the temporary goes in either case.
    FreeDesc(&item);
    return put;
}

OSErr AEPutParamDesc(AppleEvent* theAppleEvent, AEKeyword theAEKeyword, const AEDesc* theAEDesc)
{
    if (!theAppleEvent || !theAEDesc)
        return paramErr;
    std::vector<Item>* items = MutableItemsOf(theAppleEvent, &IsRecordLike);
    if (!items)
        return errAEWrongDataType;
    // Putting under a keyword that is already there replaces the old value and frees it.
    return PutKeyed(items, theAEKeyword, *theAEDesc);
}

OSErr AEGetParamPtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                    DescType* actualType, void* dataPtr, Size maximumSize, Size* actualSize)
{
    if (!theAppleEvent || BadData(dataPtr, maximumSize))
        return paramErr;
    const std::vector<Item>* items = ItemsOf(theAppleEvent, &IsRecordLike);
    if (!items)
        return errAEWrongDataType;
    const Item* item = FindKeyed(*items, theAEKeyword);
    if (!item)
        return errAEDescNotFound;
    return GetItemPtr(*item, desiredType, nullptr, actualType, dataPtr, maximumSize, actualSize);
}

OSErr AEGetParamDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword, DescType desiredType,
                     AEDesc* result)
{
    if (!theAppleEvent || !result)
        return paramErr;
    const std::vector<Item>* items = ItemsOf(theAppleEvent, &IsRecordLike);
    if (!items)
        return errAEWrongDataType;
    const Item* item = FindKeyed(*items, theAEKeyword);
    if (!item)
        return errAEDescNotFound;
    AEDesc copy;
    const OSErr err = GetItemDesc(*item, desiredType, &copy);
    if (err == noErr)
        *result = copy;
    return err;
}

OSErr AECreateAppleEvent(AEEventClass theAEEventClass, AEEventID theAEEventID,
                         const AEAddressDesc* target, AEReturnID returnID,
                         AETransactionID transactionID, AppleEvent* result)
{
    if (!result)
        return paramErr;
    // Set to null early so that the later failures leave *result as a descriptor that can be
    // disposed of. The event is built in a local and handed over only when complete.
    AEInitializeDesc(result);
    AppleEvent event;
    if (!MakeDesc(typeAppleEvent, &event))
        return memFullErr;
    if (returnID == kAutoGenerateReturnID)
        returnID = NextReturnID();
    std::vector<Item>& attributes = StorageOf(&event)->attributes;
    AEDesc value;
    OSErr err = noErr;
    // Does nothing once an earlier step has failed, so the calls below need no checks of their own
    // and err keeps the first error. The value is freed after each put because PutKeyed stores a
    // copy.
    auto put = [&](AEKeyword key, DescType type, const void* data, Size size) {
        if (err == noErr)
            err = AECreateDesc(type, data, size, &value);
        if (err == noErr) {
            err = PutKeyed(&attributes, key, value);
            FreeDesc(&value);
        }
    };
    put(keyEventClassAttr, typeType, &theAEEventClass, sizeof theAEEventClass);
    put(keyEventIDAttr, typeType, &theAEEventID, sizeof theAEEventID);
    put(keyReturnIDAttr, typeSInt16, &returnID, sizeof returnID);
    put(keyTransactionIDAttr, typeSInt32, &transactionID, sizeof transactionID);
    // The target is optional, as in the answer AESend creates. An event without this attribute
    // cannot be sent: AESend then returns errAEUnknownAddressType.
    if (err == noErr && target)
        err = PutKeyed(&attributes, keyAddressAttr, *target);
    if (err != noErr) {
        // Frees the attributes stored so far along with the event.
        FreeDesc(&event);
        return err;
    }
    *result = event;
    return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword,
                        DescType desiredType, DescType* typeCode, void* dataPtr, Size maximumSize,
                        Size* actualSize)
{
    if (!theAppleEvent || BadData(dataPtr, maximumSize))
        return paramErr;
    const OpaqueAEDataStorageType* storage = StorageOf(theAppleEvent);
    // Attributes exist on events only, so a plain record is refused here although AEGetParamPtr
    // accepts it.
    if (theAppleEvent->descriptorType != typeAppleEvent || !storage)
        return errAENotAppleEvent;
    const Item* item = FindKeyed(storage->attributes, theAEKeyword);
    if (!item)
        return errAEDescNotFound;
    return GetItemPtr(*item, desiredType, nullptr, typeCode, dataPtr, maximumSize, actualSize);
}

OSErr AEGetAttributeDesc(const AppleEvent* theAppleEvent, AEKeyword theAEKeyword,
                         DescType desiredType, AEDesc* result)
{
    if (!theAppleEvent || !result)
        return paramErr;
    const OpaqueAEDataStorageType* storage = StorageOf(theAppleEvent);
    if (theAppleEvent->descriptorType != typeAppleEvent || !storage)
        return errAENotAppleEvent;
    const Item* item = FindKeyed(storage->attributes, theAEKeyword);
    if (!item)
        return errAEDescNotFound;
    AEDesc copy;
    const OSErr err = GetItemDesc(*item, desiredType, &copy);
    if (err == noErr)
        *result = copy;
    return err;
}
