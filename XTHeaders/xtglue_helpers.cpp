// Helpers of the host-interface layer that keep their own names:
// val2strbufEX and numsprds (disposextbox is inline in XTBoxOps.h).
#include "XTGroups.h"

XTError val2strbufEX(SInt16 kind, Fixed value, StringPtr text)
{
    return xtdocmeasure_funchndl->valueToText(0, kind, value, text);
}

SInt32 numsprds()
{
    DocID id = -1;
    XTGetCurrentDocID(&id);
    SInt32 count = -1;
    if (DocRef document = XTGetDocRef(id))
        XTGetSpreadCount(document, &count);
    return count;
}
