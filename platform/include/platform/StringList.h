// The string-list file format ("Master.strings"), shared by the Resource
// Manager (GetIndString, 'STR#' resources) and the stand-in host's resource
// sets.
//
//   # a comment line; blank lines are ignored too
//   [23333]              starts string list 23333
//   1<TAB>first entry    entry 1 of that list
//   7<TAB>a\ttab         entry 7: numbers start at 1 and may leave gaps
//
// Texts are UTF-8 and run to the end of the line (a trailing CR of a CRLF
// file is dropped); leading and trailing blanks belong to the text. The
// escapes \t, \n and \\ stand for a tab, a line break and a backslash; any
// other backslash is an error, as are an entry given twice, an entry before
// the first header and text that is not UTF-8.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <MacTypes.h>

namespace macsys {

// String lists by id, each its entries by index, texts in UTF-8.
using StringLists = std::map<SInt32, std::map<SInt32, std::string>>;

// Adds the lists of `text` to `lists`. False with `error` naming the line
// ("line 12: ...") at the first fault.
bool ParseStringLists(std::string_view text, StringLists* lists, std::string* error);

}  // namespace macsys
