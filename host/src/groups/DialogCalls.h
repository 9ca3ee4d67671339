// What every dialog item operation does first: find the running host, the
// dialog the operation addresses and the item, check the item's kind, and
// record the call; misuse is recorded under the operation's name.
#pragma once

#include <initializer_list>
#include <string>

#include "host/Host.h"

namespace xthost {

class ItemCall {
public:
    // Records `operation` in the host's log, with the text of its arguments
    // that `makeArguments()` gives when the log keeps details (only then is
    // it called), and looks the item up; `kinds` empty accepts every kind.
    template <class MakeArguments>
    ItemCall(const char* operation, SInt32 itemID, std::initializer_list<ItemKind> kinds,
             MakeArguments makeArguments)
        : operation_(operation), host_(Host::current())
    {
        if (host_ == nullptr)
            return;
        host_->log().record(operation, host_->log().wantsDetail() ? std::string(makeArguments())
                                                                  : std::string());
        find(itemID, kinds);
    }

    explicit operator bool() const { return item_ != nullptr; }
    Host& host() { return *host_; }
    Dialog& dialog() { return *dialog_; }
    DialogItem& item() { return *item_; }

    // Records the misuse and answers paramErr.
    XTError misuse(const std::string& why);
    // Adds what the call set to the item's history.
    void changed(std::string detail);
    // A text argument: the host string's UTF-8, or nullopt (misuse recorded).
    std::optional<std::string> text(QXStringRef string);
    // A length-prefixed text argument as UTF-8, or nullopt for a null one
    // (misuse recorded).
    std::optional<std::string> text(ConstStr255Param pascal);

private:
    // Looks the item up, recording a misuse when there is none of `kinds`.
    void find(SInt32 itemID, std::initializer_list<ItemKind> kinds);

    const char* operation_;
    Host* host_ = nullptr;
    Dialog* dialog_ = nullptr;
    DialogItem* item_ = nullptr;
};

std::string HexWord(UInt32 value);

}  // namespace xthost
