// Files that the host opens by name for a plug-in, and error reporting.
#pragma once

#include "XTTypes.h"

struct xtfile_group {
    xtgroupheader header;
    // Opens the named file of the host's per-user plug-in folder. `kind` is 1
    // (plug-in file), `permission` a File Manager permission (3 read/write).
    // On success *refNum is a File Manager reference number at byte 0 that
    // works with GetEOF, SetFPos, FSRead and FSWrite; the caller closes it with
    // closeFile. Error: -43 when the file does not exist.
    XTError (*openNamedFile)(QXStringRef name, UInt32 kind, SInt32 permission, long* refNum);
    // Creates the named file, empty, when it does not exist. [any time]
    XTError (*createNamedFile)(QXStringRef name);
    // Closes a reference number from openNamedFile. `kind` is 1. Error -51
    // for a reference that is not open.
    XTError (*closeFile)(long refNum, UInt32 kind);
};
extern const xtfile_group* xtfile_funchndl;

inline XTError XTOpenNamedFile(QXStringRef name, UInt32 kind, SInt32 permission, long* refNum)
{
    return xtfile_funchndl->openNamedFile(name, kind, permission, refNum);
}
inline XTError XTCreateNamedFile(QXStringRef name) { return xtfile_funchndl->createNamedFile(name); }
inline XTError XTCloseFile(long refNum, UInt32 kind) { return xtfile_funchndl->closeFile(refNum, kind); }

struct xterror_group {
    xtgroupheader header;
    // Tells the host of an error the plug-in met; the host records it.
    XTError (*reportErrorCode)(OSErr error);
};
extern const xterror_group* xterror_funchndl;

inline XTError XTReportErrorCode(OSErr error) { return xterror_funchndl->reportErrorCode(error); }
