// What every dialog item operation does first: find the dialog the
// operation addresses and the item, check the item's kind, and record the
// call; misuse is recorded under the operation's name.
#pragma once

#include <initializer_list>
#include <string>

#include "groups/Call.h"

namespace xthost {

class ItemTarget {
public:
    // Records the call, with the text of its arguments that
    // `makeArguments()` gives when the log keeps details (only then is it
    // called), and looks the item up; `kinds` empty accepts every kind.
    template <class MakeArguments>
    ItemTarget(Call& call, SInt32 itemID, std::initializer_list<ItemKind> kinds,
               MakeArguments makeArguments)
        : call_(call)
    {
        call.recordWith(makeArguments);
        find(itemID, kinds);
    }

    // Whether the item was found.
    explicit operator bool() const { return item_ != nullptr; }
    Dialog& dialog() { return *dialog_; }
    DialogItem& item() { return *item_; }

    // Adds what the call set to the item's history.
    void changed(std::string detail);
    // A text argument: the host string's UTF-8, or nullopt (misuse recorded).
    std::optional<std::string> text(QXStringRef string) { return call_.text(string); }
    // A length-prefixed text argument as UTF-8, or nullopt for a null one
    // (misuse recorded).
    std::optional<std::string> text(ConstStr255Param pascal);

private:
    // Looks the item up, recording a misuse when there is none of `kinds`.
    void find(SInt32 itemID, std::initializer_list<ItemKind> kinds);

    Call& call_;
    Dialog* dialog_ = nullptr;
    DialogItem* item_ = nullptr;
};

std::string HexWord(UInt32 value);

}  // namespace xthost
