#include "JournalMark.h"

#include <string>

#include "JournalFormat.h"

namespace jf = journal_format;

bool MarkJournalUndone(IJournalFile& file, const JournalContents& contents, const LocalTime& when,
                       const UndoCounts& counts) {
    std::string line;
    // A record cut short must neither swallow the mark nor become whole: a
    // lone '%' at its end is no escape, so the line no longer reads as one.
    if (!contents.endsWithLineBreak) line.append("%\n");
    line.append(jf::kUndone).push_back('\t');
    jf::AppendTime(line, when);
    line.append("\tundone=").append(std::to_string(counts.undone));
    line.append("\tleft=").append(std::to_string(counts.left));
    line.append("\tfailed=").append(std::to_string(counts.failed)).push_back('\n');

    const bool written = file.Write(line);
    return file.Close() && written;
}
