#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

// The saves made as the game closes run while it is destroyed, after the
// last frame that could tell the player how they went. What they could not
// save (and whatever else about the saves was still untold) is kept in a
// record in the save folder, and the next start tells it.
class ClosingSaveRecord {
public:
    static constexpr const char* fileName = "unsaved_at_close.txt";
    // Put before each line the record tells, so the player knows it is news
    // of the last session.
    static constexpr const char* toldAs = "When the game last closed: ";

    // Notes the lines of the record left by the last close, to be told.
    explicit ClosingSaveRecord(const std::string& folder);
    // Writes every save problem not yet told into the record. When the
    // record cannot be written they stay untold, for whoever outlives the
    // game to tell.
    ~ClosingSaveRecord();
    ClosingSaveRecord(const ClosingSaveRecord&) = delete;
    ClosingSaveRecord& operator=(const ClosingSaveRecord&) = delete;

    // From now on every line noted is written into the record at once,
    // with the others not yet told, so that a power cut loses none of them.
    void keepFromNowOn();

    // The lines noted at the start, and those kept since, have been told:
    // the record goes.
    void told();

    // The record's text for these lines, and the lines (as they are told)
    // of a record's text. A damaged record gives at most maxLines lines of
    // at most maxLineBytes bytes after their lead.
    static std::string text(const std::vector<std::string>& lines);
    static std::vector<std::string> lines(const std::string& text);
    static constexpr size_t maxLines = 64;
    static constexpr size_t maxLineBytes = 1024;
    // The most the record's writer writes, each line bounded as lines() gives
    // it and kept with its lead: all of it is read back.
    static constexpr size_t maxRecordBytes = maxLines * (std::string_view(toldAs).size() + maxLineBytes + 1);

private:
    std::string path;
    std::atomic<bool> noted = false; // written by the keeper on any thread
};

} // namespace zarn
