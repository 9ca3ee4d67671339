// Every function group the plug-in binds, in one list that the glue, the
// host and the tests expand. Identifiers of the host-interface layer's own
// groups are this host's choice; the named service groups keep the
// identifiers the host publishes for them.
#pragma once

#include "XTBuildSwitches.h"

// XTLAYERGROUP(name, identifier): bound by setup_<name>_group into <name>_funchndl.
#define XT_FOR_EACH_LAYER_GROUP(XTLAYERGROUP)                                                      \
    XTLAYERGROUP(xtbox, 0x58540101)                                                                \
    XTLAYERGROUP(xtxtbox, 0x58540201)                                                              \
    XTLAYERGROUP(xtpicture, 0x58540301)                                                            \
    XTLAYERGROUP(xtfile, 0x58540401)                                                               \
    XTLAYERGROUP(xtinfo, 0x58540501)                                                               \
    XTLAYERGROUP(xtnumstr, 0x58540601)                                                             \
    XTLAYERGROUP(xtmemory, 0x58540701)                                                             \
    XTLAYERGROUP(xtdoc, 0x58540801)                                                                \
    XTLAYERGROUP(xtdocdisplay, 0x58540901)                                                         \
    XTLAYERGROUP(xtdocmeasure, 0x58540A01)                                                         \
    XTLAYERGROUP(xtmaster, 0x58540B01)                                                             \
    XTLAYERGROUP(xtpage, 0x58540C01)                                                               \
    XTLAYERGROUP(xtspread, 0x58540D01)                                                             \
    XTLAYERGROUP(xtmenu, 0x58540E01)                                                               \
    XTLAYERGROUP(xtxmenu, 0x58540F01)                                                              \
    XTLAYERGROUP(xtxtension, 0x58541001)                                                           \
    XTLAYERGROUP(xterror, 0x58541101)                                                              \
    XTLAYERGROUP(xtxrm, 0x58541201)                                                                \
    XTLAYERGROUP(xtscreen, 0x58541301)                                                             \
    XTLAYERGROUP(xtxdcore, 0x58541401)                                                             \
    XTLAYERGROUP(xtxddev, 0x58541501)                                                              \
    XTLAYERGROUP(xtxdctltxt, 0x58541601)                                                           \
    XTLAYERGROUP(xtxdctllst, 0x58541701)                                                           \
    XTLAYERGROUP(xtxdctlbtn, 0x58541801)                                                           \
    XTLAYERGROUP(xtxdctlssi, 0x58541901)                                                           \
    XTLAYERGROUP(xtxdctlpcb, 0x58541A01)                                                           \
    XTLAYERGROUP(xtxmetalist, 0x58541B01)                                                          \
    XT_FOR_EACH_GENERATION_LAYER_GROUP(XTLAYERGROUP)

// Layer groups that only some generations' builds bind. The error frames
// are bound by the generation-8 build alone; the host offers them in every
// generation.
#if XT_EVERY_GENERATION || XT_ERROR_FRAMES
#define XT_ERROR_FRAME_GROUP(XTLAYERGROUP) XTLAYERGROUP(xtxerr, 0x58541C01)
#else
#define XT_ERROR_FRAME_GROUP(XTLAYERGROUP)
#endif
// Generation 7's EPS records come from a group of their own, which only the
// generation-7 host offers.
#if XT_EVERY_GENERATION || XT_DCS_PLATES
#define XT_EPS_RECORD_GROUP(XTLAYERGROUP) XTLAYERGROUP(xteps, 0x58541D01)
#else
#define XT_EPS_RECORD_GROUP(XTLAYERGROUP)
#endif
#define XT_FOR_EACH_GENERATION_LAYER_GROUP(XTLAYERGROUP)                                           \
    XT_ERROR_FRAME_GROUP(XTLAYERGROUP)                                                             \
    XT_EPS_RECORD_GROUP(XTLAYERGROUP)

// The graphics groups were revision 1 up to host generation 8, 2 from 9 on.
#if XT_EVERY_GENERATION || XT_GXI_SECOND_REVISION
#define XT_GXI_REVISION 0x02
#else
#define XT_GXI_REVISION 0x01
#endif
#define XT_GXI_ID(letter) (0x4C470000u | (UInt32(letter) << 8) | XT_GXI_REVISION)

// XTNAMEDGROUP(handle, table type, identifier), in the order set-up binds them.
#define XT_FOR_EACH_NAMED_GROUP(XTNAMEDGROUP)                                                      \
    XTNAMEDGROUP(gXUnicodeConvFuncGrpH, xtunicodeconv_group, 0x4C544101)                           \
    XTNAMEDGROUP(gXUnicodePropFuncGrpH, xtservice_group, 0x4C544201)                               \
    XTNAMEDGROUP(gXUnicodeNormFuncGrpH, xtservice_group, 0x4C544301)                               \
    XTNAMEDGROUP(gXUnicodeMiscFuncGrpH, xtservice_group, 0x4C544401)                               \
    XTNAMEDGROUP(gXGXIDrawFuncGrpH, gxidraw_group, XT_GXI_ID('A'))                                 \
    XTNAMEDGROUP(gXGXIGraphicsPathFuncGrpH, xtservice_group, XT_GXI_ID('B'))                       \
    XTNAMEDGROUP(gXGXIImageContainerFuncGrpH, gxiimagecontainer_group, XT_GXI_ID('C'))             \
    XTNAMEDGROUP(gXGXIOffScreenFuncGrpH, xtservice_group, XT_GXI_ID('D'))                          \
    XTNAMEDGROUP(gXGXITileFuncGrpH, xtservice_group, XT_GXI_ID('E'))                               \
    XTNAMEDGROUP(gXGXICompositorFuncGrpH, xtservice_group, XT_GXI_ID('F'))                         \
    XTNAMEDGROUP(gXGXIImageHeaderFuncGrpH, xtservice_group, XT_GXI_ID('G'))                        \
    XTNAMEDGROUP(gXGXINColorFuncGrpH, xtservice_group, XT_GXI_ID('H'))                             \
    XTNAMEDGROUP(gXGXIImageStreamFuncGrpH, xtservice_group, XT_GXI_ID('I'))                        \
    XTNAMEDGROUP(gXGXIUtilityFuncGrpH, xtservice_group, XT_GXI_ID('J'))                            \
    XTNAMEDGROUP(gXGXIColorTableFuncGrpH, xtservice_group, XT_GXI_ID('K'))                         \
    XTNAMEDGROUP(gXGXILookupTableFuncGrpH, xtservice_group, XT_GXI_ID('L'))                        \
    XTNAMEDGROUP(gQXStringArrayFuncGrpH, xtservice_group, 0x51534101)                              \
    XTNAMEDGROUP(gQXMutableStringFuncGrpH, qxmutablestring_group, 0x51534301)                      \
    XTNAMEDGROUP(gQXAccessorStringFuncGrpH, qxaccessorstring_group, 0x51534201)                    \
    XTNAMEDGROUP(gXOpenTypeFuncGrpH, xtservice_group, 0x4C4F4101)
