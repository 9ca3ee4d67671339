// The interactive session's line editor, on libedit.
#include "LineEditor.h"

#include <cstdio>
#include <cstdlib>

#include <editline/readline.h>

namespace xthosttool {

bool ReadEditedLine(const std::string& prompt, std::string* line)
{
    char* typed = readline(prompt.c_str());
    if (typed == nullptr)
        return false;
    *line = typed;
    if (!line->empty())
        add_history(typed);
    std::free(typed);
    return true;
}

}  // namespace xthosttool
