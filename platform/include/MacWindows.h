// The Window Manager subset of Mac OS X 10.5: window objects with a class,
// attributes, a title, a place on the screen, a port to draw in and a
// front-to-back order.
//
// Every window the host shows (layout windows, palettes, modal dialogs,
// alerts) is one of these. Calls given a reference that is not a live
// window answer errInvalidWindowRef (or do nothing) and count the misuse
// (macsys::QuickDrawMisuseCount), where Mac OS would crash.
#pragma once

#include "CFString.h"
#include "MacTypes.h"
#include "QuickDraw.h"

typedef WindowRef WindowPtr;

typedef UInt32 WindowClass;
enum : WindowClass {
    kAlertWindowClass = 1,
    kMovableAlertWindowClass = 2,
    kModalWindowClass = 3,
    kMovableModalWindowClass = 4,
    kFloatingWindowClass = 5,
    kDocumentWindowClass = 6,
    kUtilityWindowClass = 8,
    kPlainWindowClass = 13,
};

typedef UInt32 WindowAttributes;
enum : WindowAttributes {
    kWindowNoAttributes = 0,
    kWindowCloseBoxAttribute = 1u << 0,
    kWindowHorizontalZoomAttribute = 1u << 1,
    kWindowVerticalZoomAttribute = 1u << 2,
    kWindowFullZoomAttribute = kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute,
    kWindowCollapseBoxAttribute = 1u << 3,
    kWindowResizableAttribute = 1u << 4,
    kWindowSideTitlebarAttribute = 1u << 5,
    kWindowNoUpdatesAttribute = 1u << 16,
    kWindowNoActivatesAttribute = 1u << 17,
    kWindowStandardHandlerAttribute = 1u << 25,
};

typedef UInt16 WindowRegionCode;
enum : WindowRegionCode {
    kWindowTitleBarRgn = 0,
    kWindowStructureRgn = 32,  // the whole window: title bar and content
    kWindowContentRgn = 33,
};

// What a window is and can do, as GetWindowFeatures reports it.
enum : UInt32 {
    kWindowCanGrow = 1u << 0,
    kWindowCanZoom = 1u << 1,
    kWindowCanCollapse = 1u << 2,
    kWindowIsModal = 1u << 3,
    kWindowCanGetWindowRegion = 1u << 4,
    kWindowIsAlert = 1u << 5,
    kWindowHasTitleBar = 1u << 6,
};

// The part of the screen a point lies in (FindWindow).
typedef SInt16 WindowPartCode;
enum : WindowPartCode {
    inDesk = 0,
    inNoWindow = 0,
    inMenuBar = 1,
    inContent = 3,
    inDrag = 4,  // the title bar
};

enum : OSStatus {
    errInvalidWindowRef = -5600,
    errUnsupportedWindowAttributesForClass = -5601,
    errWindowRegionCodeInvalid = -5617,
};

// Makes an invisible window of `windowClass` whose content lies at
// `contentBounds` (global coordinates), behind every other window. Classes
// with a title bar (document, movable modal, movable alert, utility,
// floating) get one 22 pixels high above the content.
OSStatus CreateNewWindow(WindowClass windowClass, WindowAttributes attributes,
                         const Rect* contentBounds, WindowRef* outWindow);
// Removes the window and its port; the current port becomes null when it
// was this window's.
void DisposeWindow(WindowRef window);

OSStatus GetWindowClass(WindowRef window, WindowClass* outClass);
OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes);
// Sets then clears attributes; an attribute in both lists is cleared.
OSStatus ChangeWindowAttributes(WindowRef window, WindowAttributes setTheseAttributes,
                                WindowAttributes clearTheseAttributes);

CGrafPtr GetWindowPort(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);

// The window's structure or content rectangle in global coordinates.
OSStatus GetWindowBounds(WindowRef window, WindowRegionCode regionCode, Rect* globalBounds);
// Moves the content's top-left corner to the global point; `front` also
// brings the window to the front.
void MoveWindow(WindowRef window, short hGlobal, short vGlobal, Boolean front);

void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
Boolean IsWindowVisible(WindowRef window);
// Brings the window to the front of the window list.
void SelectWindow(WindowRef window);
// The frontmost visible window, or null.
WindowRef FrontWindow();
// The frontmost visible window that is not a floating window (a palette or
// a utility window), or null.
WindowRef FrontNonFloatingWindow();
// The frontmost visible window whose structure holds the global point, in
// *window, and the part of it hit: inContent or inDrag. With no window
// there, *window is null and the answer is inMenuBar for the menu bar's
// 22 pixels at the top of the screen, else inDesk.
WindowPartCode FindWindow(Point where, WindowRef* window);
// The features of the window's class and attributes (kWindowIsModal for
// modal and alert windows, kWindowIsAlert for alerts, ...).
OSStatus GetWindowFeatures(WindowRef window, UInt32* outFeatures);
// The next window behind `window` in the window list (visible or not).
WindowRef GetNextWindow(WindowRef window);

// Titles: Mac Roman through the classic calls, any text through CF.
void SetWTitle(WindowRef window, ConstStr255Param title);
void GetWTitle(WindowRef window, Str255 title);
OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle);
