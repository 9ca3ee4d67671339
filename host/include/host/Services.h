// What the host serves a plug-in's calls from, apart from the documents:
// host strings, menus, images and drawing contexts, named files, resource
// sets, and the plug-in's error frames and reported errors.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "XTGroups.h"
#include "host/CallLog.h"
#include "host/HostImages.h"
#include "host/HostMenus.h"
#include "host/HostOptions.h"
#include "host/HostStrings.h"
#include "host/NamedFiles.h"
#include "host/ResourceSets.h"

namespace xthost {

class Services {
public:
    // Named files are kept in `options`' configHome (or the user's), or for
    // this session only when there is no home.
    Services(const HostOptions& options, CallLog& log);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    HostStrings& strings() { return strings_; }
    HostMenus& menus() { return menus_; }
    // Images handed to the plug-in, and its drawing contexts and drawers.
    HostImages& images() { return images_; }
    NamedFiles& namedFiles() { return namedFiles_; }
    ResourceSets& resources() { return resources_; }

    // The text of a host string the plug-in passed to `operation`; nullopt,
    // and a misuse entry, when the host does not know the string.
    std::optional<std::string> stringArgument(const char* operation, QXStringRef string);

    // Errors the plug-in reported through XTReportErrorCode, in order.
    std::vector<OSErr>& reportedErrors() { return reportedErrors_; }
    // The plug-in's error frames (group xtxerr), innermost last. A host
    // operation that fails raises its error in the innermost frame.
    std::vector<xterrorframe*>& errorFrames() { return errorFrames_; }
    void raiseInErrorFrame(XTError error);

private:
    // A private folder for this session's named files, when there is no home
    // (said once on standard error); removed with the services.
    std::filesystem::path sessionFolder();

    CallLog& log_;
    HostStrings strings_;
    ResourceSets resources_;
    NamedFiles namedFiles_;
    std::filesystem::path sessionFolder_;
    HostMenus menus_;
    HostImages images_;
    std::vector<OSErr> reportedErrors_;
    std::vector<xterrorframe*> errorFrames_;
};

}  // namespace xthost
