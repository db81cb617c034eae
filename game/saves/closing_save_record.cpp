#include "game/saves/closing_save_record.h"

#include "core/storage/save_notices.h"
#include "platform/files/whole_file_write.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace zarn {

std::string ClosingSaveRecord::text(const std::vector<std::string>& lines)
{
    std::string all;
    for (std::string line : lines) {
        for (char& c : line)
            if (c == '\n' || c == '\r')
                c = ' ';
        all += line + "\n";
    }
    return all;
}

std::vector<std::string> ClosingSaveRecord::lines(const std::string& text)
{
    std::vector<std::string> out;
    std::string_view rest = text;
    while (!rest.empty() && out.size() < maxLines) {
        const size_t end = rest.find('\n');
        std::string_view words = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A line kept again, untold, carries its lead already.
        if (words.starts_with(toldAs))
            words.remove_prefix(std::string_view(toldAs).size());
        if (words.empty())
            continue;
        std::string told = toldAs + std::string(words.substr(0, maxLineBytes));
        std::replace(told.begin(), told.end(), '\r', ' ');
        out.push_back(std::move(told));
    }
    return out;
}

ClosingSaveRecord::ClosingSaveRecord(const std::string& folder) : path(folder + "/" + fileName)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    // No more than the writer writes.
    std::string text(maxRecordBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    for (const std::string& line : lines(text)) {
        noteSaveProblem(line);
        noted = true;
    }
}

void ClosingSaveRecord::keepFromNowOn()
{
    // A power cut runs no destructor: what is noted is kept as it comes.
    keepSaveProblemsWith(this, [this](const std::vector<std::string>& untold) {
        const std::vector<std::string> kept = lines(text(untold));
        if (!kept.empty() && platform::writeWholeFile(path, text(kept), 0644))
            noted = true;
    });
}

ClosingSaveRecord::~ClosingSaveRecord()
{
    stopKeepingSaveProblems(this);
    std::vector<std::string> untold = takeSaveProblems();
    if (untold.empty())
        return;
    // Held to the lines, and the bytes a line, that the next start reads:
    // a line kept again carries its lead, and a new one may be longer than
    // is told.
    const std::vector<std::string> kept = lines(text(untold));
    if (kept.empty())
        return;
    if (!platform::writeWholeFile(path, text(kept), 0644)) {
        std::printf("%s cannot be written: what was not saved is not kept to be told\n", path.c_str());
        std::fflush(stdout);
        returnSaveProblems(std::move(untold));
    }
}

void ClosingSaveRecord::told()
{
    if (noted && (std::remove(path.c_str()) == 0 || errno == ENOENT))
        noted = false;
}

} // namespace zarn
