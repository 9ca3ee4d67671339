// A private tree of XDG folders in a temporary folder, for answering desktop
// requests without the user's desktop: its own config and data homes, one
// system config folder and one system data folder (which links to the
// system's shared MIME database, so content types are still known).
//
//   ROOT/home          HOME
//   ROOT/config        XDG_CONFIG_HOME
//   ROOT/etc-xdg       XDG_CONFIG_DIRS
//   ROOT/data          XDG_DATA_HOME   (applications/ inside)
//   ROOT/share         XDG_DATA_DIRS   (applications/ and mime -> the system's)
//
// The tree is removed when the sandbox is destroyed.
#pragma once

#include <platform/MimeApps.h>

#include <string>
#include <vector>

namespace macsys {

class XdgSandbox {
public:
    // Where a mimeapps.list or a desktop entry goes.
    enum class Scope {
        userConfig,    // XDG_CONFIG_HOME
        systemConfig,  // XDG_CONFIG_DIRS
        userData,      // XDG_DATA_HOME/applications
        systemData,    // XDG_DATA_DIRS/applications
    };

    // Makes the tree under $TMPDIR (else /tmp). Throws std::system_error when
    // the folders cannot be made.
    XdgSandbox();
    ~XdgSandbox();
    XdgSandbox(const XdgSandbox&) = delete;
    XdgSandbox& operator=(const XdgSandbox&) = delete;

    const std::string& Root() const { return root_; }
    XdgDirs Dirs() const;

    // XDG_CURRENT_DESKTOP of the sandbox, for desktop-specific mimeapps lists.
    void SetCurrentDesktops(std::vector<std::string> desktops) { desktops_ = std::move(desktops); }

    // The folder of a scope: a config folder itself, or a data folder's applications/.
    std::string Folder(Scope scope) const;

    // Writes `contents` to ROOT/relative (parents made as needed) with `mode`,
    // replacing any file there; returns the absolute path. Throws
    // std::system_error on failure.
    std::string WriteFile(const std::string& relative, const std::string& contents,
                          unsigned mode = 0644) const;

    // Writes a mimeapps.list (or `fileName`, e.g. "x-generic-mimeapps.list"
    // or "defaults.list") into the folder of `scope`.
    std::string WriteMimeApps(Scope scope, const std::string& contents,
                              const std::string& fileName = "mimeapps.list") const;

    // Writes a desktop entry under the applications folder of a data scope
    // and indexes the folder (mimeinfo.cache) as a package installation
    // would; `relative` is "viewer.desktop" or "vendor/app.desktop". Returns
    // its path.
    std::string WriteDesktopEntry(Scope scope, const std::string& relative,
                                  const std::string& contents) const;

    // The environment for a child process that should see only the sandbox:
    // HOME and the XDG variables (XDG_CURRENT_DESKTOP only when set), PATH
    // and the locale variables of this process, nothing else.
    std::vector<std::string> Environment() const;

private:
    std::string root_;
    std::vector<std::string> desktops_;
};

}  // namespace macsys
