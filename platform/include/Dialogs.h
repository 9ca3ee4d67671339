// The Dialog Manager's standard alert.
//
// An alert is a window of its own (an alert window in front of every other
// while it is up) whose answer comes from the desktop backend: the dialog
// driver of the real desktop (xthost's sessions and terminal), or the
// answers a test queued on the recording backend
// (platform/DesktopBackend.h).
#pragma once

#include "MacTypes.h"

typedef SInt16 AlertType;
enum : AlertType {
    kAlertStopAlert = 0,
    kAlertNoteAlert = 1,
    kAlertCautionAlert = 2,
    kAlertPlainAlert = 3,
};

// Items of an alert, as StandardAlert reports the one hit.
enum : SInt16 {
    kAlertStdAlertOKButton = 1,
    kAlertStdAlertCancelButton = 2,
    kAlertStdAlertOtherButton = 3,
    kAlertStdAlertHelpButton = 4,
};

// A button text of the parameters that asks for the system's own text
// ("OK", "Cancel", "Don't Save"); a null text leaves the button out.
#define kAlertDefaultOKText (reinterpret_cast<ConstStringPtr>(-1))
#define kAlertDefaultCancelText (reinterpret_cast<ConstStringPtr>(-1))
#define kAlertDefaultOtherText (reinterpret_cast<ConstStringPtr>(-1))

// The system's default place for the alert.
enum : UInt16 { kWindowDefaultPosition = 0 };

typedef void* ModalFilterUPP;

struct AlertStdAlertParamRec {
    Boolean movable;  // a movable alert (with a title bar)
    Boolean helpButton;
    ModalFilterUPP filterProc;   // not called here: must be null
    ConstStringPtr defaultText;  // length-prefixed Mac Roman texts, see above
    ConstStringPtr cancelText;
    ConstStringPtr otherText;
    SInt16 defaultButton;  // kAlertStdAlert... of the button Return hits
    SInt16 cancelButton;   // of the button Escape hits; 0 for none
    UInt16 position;
};

// Shows the alert and waits for the answer: *outItemHit is the button hit
// (kAlertStdAlert...). `error` and `explanation` are length-prefixed Mac
// Roman texts (`explanation` may be null); null `param` gives an OK button
// only. Errors (*outItemHit is then 0): paramErr for null `error` or
// `outItemHit`, an unknown alert type, a filter procedure, or an answer
// naming a button the alert does not have; userCanceledErr when the user
// dismissed an alert without a cancel button; unimpErr when nobody can
// answer alerts in this process (no dialog driver, no queued answer).
OSErr StandardAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec* param, SInt16* outItemHit);
