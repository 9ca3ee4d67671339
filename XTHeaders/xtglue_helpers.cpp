// Helpers of the host-interface layer that keep their own names:
// disposextbox and val2strbufEX.
#include "XTGroups.h"

void disposextbox(BOX* box, Boolean wholeRecord)
{
    if (box != nullptr && wholeRecord)
        xtbox_funchndl->disposeBoxRecord(box);
}

XTError val2strbufEX(SInt16 kind, Fixed value, StringPtr text)
{
    return xtdocmeasure_funchndl->valueToText(0, kind, value, text);
}
