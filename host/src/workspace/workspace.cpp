#include "host/Workspace.h"

namespace xthost {

Workspace::Workspace(Host& host)
    : screen_(std::make_unique<Screen>(host)), dialogs_(std::make_unique<DialogRuntime>(host))
{
}

void Workspace::closeLayout(UInt32 documentID)
{
    views_.erase(documentID);
    objects_.forgetDocument(documentID);
    documents_.close(documentID);
}

}  // namespace xthost
