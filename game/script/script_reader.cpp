/*
 * Turns the text of a play script into a list of steps, or into one error for the first bad line.
 * readScript cuts the text into lines and splitWords a line into words; readStep finds the step's
 * name and hands the words to the reader for its kind, which checks them and fills in the
 * ScriptStep. A Refusal with no value means the line was taken, otherwise it holds the reason.
 * After a refusal no steps are handed back, so a script is taken whole or not at all.
 */
#include "game/script/script_reader.h"

#include <SDL.h>

#include <array>
#include <charconv>
#include <cstdlib>

namespace zarn {

namespace {

// These bounds are also spelled out in the refusal texts below, which have to change with them.
constexpr int32_t maxFrames = 10'000'000;
constexpr int32_t maxWindowPoint = 16'384;
constexpr int32_t maxMotion = 10'000;

constexpr std::array reportSubjects{"position", "coins",  "inventory", "speech", "windows", "creatures",
                                    "foes",     "worlds", "action",    "hud",    "map-hover", "health",
                                    "ring",     "travel", "recipe"};

struct StepName {
    const char* word;
    StepKind kind;
};

// Each word may stand here only once, since readStep keeps the last match. A new row also needs a
// case in the switch there, or its step is refused as unknown.
constexpr StepName stepNames[] = {
    {"wait", StepKind::wait},         {"down", StepKind::keyDown},         {"up", StepKind::keyUp},
    {"press", StepKind::press},       {"type", StepKind::type},            {"point", StepKind::point},
    {"click", StepKind::click},       {"rightclick", StepKind::rightClick}, {"click-text", StepKind::clickText},
    {"wait-text", StepKind::waitText}, {"turn", StepKind::turn},           {"walk", StepKind::walk}, {"walk-by", StepKind::walkBy}, {"walk-to", StepKind::walkTo},
    {"fight", StepKind::fight},       {"loot", StepKind::loot},           {"click-cell", StepKind::clickCell},       {"click-tab", StepKind::clickTab}, {"point-marker", StepKind::pointMarker}, {"hold-craft", StepKind::holdCraft}, {"click-flight", StepKind::clickFlight}, {"wait-arrival", StepKind::waitArrival}, {"wade", StepKind::wade},       {"approach", StepKind::approach},       {"wait-speech", StepKind::waitSpeech}, {"wait-world", StepKind::waitWorld}, {"screenshot", StepKind::screenshot},
    {"report", StepKind::report},     {"quit", StepKind::quit},            {"repeat", StepKind::repeat},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line and, for the steps that take it, the rest of the line
// after the first word.
struct Words {
    std::vector<std::string_view> list;
    std::string_view rest;
};

// The views point into the line and so into the script's text, which must outlive them.
Words splitWords(std::string_view line)
{
    Words words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at == line.size())
            break;
        size_t end = at;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        // With one word stored, this is where the second begins. For "type  big  red " the rest
        // becomes "big  red", while the list holds three single words.
        if (words.list.size() == 1)
            words.rest = line.substr(at);
        words.list.push_back(line.substr(at, end - at));
        at = end;
    }
    // The rest keeps its inner blanks but not the trailing ones.
    while (!words.rest.empty() && isBlank(words.rest.back()))
        words.rest.remove_suffix(1);
    return words;
}

// Takes a whole decimal number between low and high, both included. Something like "12x", "+5" or
// a number too large for 32 bits is refused, and value then keeps what it had, so a default set
// earlier survives.
bool readNumber(std::string_view text, int32_t low, int32_t high, int32_t& value)
{
    int32_t read = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    // from_chars stops at the first character it cannot use, so the end has to be checked to
    // refuse trailing letters.
    if (error != std::errc() || end != text.data() + text.size() || read < low || read > high)
        return false;
    value = read;
    return true;
}

// Whole UTF-8 sequences only, so each typed character is one the game can
// take; no NUL, which would cut the text short.
bool isUtf8Text(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A
        // continuation byte in first place matches none and gives 0.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (lead == 0 || length == 0 || i + length > text.size())
            return false;
        // Strips the length bits: for two bytes the mask is 0x1F. The bytes C3 A9 give 3, then 3
        // << 6 | 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses characters written longer than needed, such as C0 80, which decodes to 0 though
        // two bytes start at 0x80. Surrogates and codes past the end of Unicode are refused as
        // well.
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The key names SDL knows, with '_' for the blank some of them hold.
bool isKeyName(std::string_view word)
{
    // SDL reads the name up to its first NUL; a word with one is not a name.
    if (word.find('\0') != std::string_view::npos)
        return false;
    // A copy, because SDL needs a terminating NUL and the script's text must not change:
    // "Left_Shift" is looked up as "Left Shift".
    std::string name(word);
    for (char& c : name)
        if (c == '_')
            c = ' ';
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

// Reads "within <b>" and "limit <frames>" in any order after the fixed words.
std::optional<std::string> readOptions(const std::vector<std::string_view>& words, size_t from, ScriptStep& step,
                                       bool allowWithin)
{
    // Goes by pairs of name and number. Options overwrite what the step holds, so callers set
    // their defaults first, and when one is given twice the later counts.
    for (size_t i = from; i < words.size(); i += 2) {
        if (i + 1 >= words.size())
            return "\"" + std::string(words[i]) + "\" needs a number";
        if (words[i] == "limit") {
            if (!readNumber(words[i + 1], 1, maxFrames, step.frames))
                return "the limit is a number of frames from 1 to 10000000";
        } else if (allowWithin && words[i] == "within") {
            if (!readNumber(words[i + 1], 0, 100'000, step.within))
                return "within takes a number of blocks from 0 to 100000";
        } else {
            return "unknown option \"" + std::string(words[i]) + "\"";
        }
    }
    return std::nullopt;
}

using Refusal = std::optional<std::string>;

// The step's words after its name are exactly `wanted`.
Refusal wordCount(const std::vector<std::string_view>& w, const StepName& name, size_t wanted)
{
    // The list also holds the step's name, hence one more than wanted.
    if (w.size() != wanted + 1)
        return std::string(name.word) + " takes " + std::to_string(wanted) + (wanted == 1 ? " word" : " words");
    return std::nullopt;
}

Refusal readKeyStep(const std::vector<std::string_view>& w, const StepName& name, ScriptStep& step)
{
    if (auto bad = wordCount(w, name, 1))
        return bad;
    if (!isKeyName(w[1]))
        return "unknown key \"" + std::string(w[1]) + "\"";
    // Stored with the blanks put back, so the text is a name SDL can look up as it stands.
    step.text = std::string(w[1]);
    for (char& c : step.text)
        if (c == '_')
            c = ' ';
    return std::nullopt;
}

Refusal readTextStep(const Words& words, const StepName& name, ScriptStep& step)
{
    // The rest is filled only when there is a second word, so this also rules out an empty text.
    if (words.list.size() < 2)
        return std::string(name.word) + " needs a text";
    if (!isUtf8Text(words.rest))
        return "the text is not UTF-8";
    step.text = std::string(words.rest);
    // Only these two wait for a text to show, so only they get a limit. They take no options, as
    // each word after the name belongs to the text.
    if (step.kind == StepKind::clickText || step.kind == StepKind::waitText)
        step.frames = 150;
    return std::nullopt;
}

// Two numbers: a window point, or a mouse motion for turn.
Refusal readPointStep(const std::vector<std::string_view>& w, const StepName& name, ScriptStep& step)
{
    if (auto bad = wordCount(w, name, 2))
        return bad;
    // A motion may go either way, so its numbers can be negative; a window point's cannot.
    if (step.kind == StepKind::turn) {
        if (!readNumber(w[1], -maxMotion, maxMotion, step.x) || !readNumber(w[2], -maxMotion, maxMotion, step.y))
            return "a mouse motion is two numbers from -10000 to 10000";
        return std::nullopt;
    }
    if (!readNumber(w[1], 0, maxWindowPoint, step.x) || !readNumber(w[2], 0, maxWindowPoint, step.y))
        return "a window point is two numbers from 0 to 16384";
    return std::nullopt;
}

Refusal readWalkStep(const std::vector<std::string_view>& w, const StepName& name, ScriptStep& step)
{
    if (w.size() < 3)
        return std::string(name.word) + " needs a block column x y";
    if (!readNumber(w[1], INT32_MIN, INT32_MAX, step.x) || !readNumber(w[2], INT32_MIN, INT32_MAX, step.y))
        return "a block column is two whole numbers";
    // Widened before std::abs, since the lowest 32-bit number has no positive counterpart in 32
    // bits.
    if (step.kind == StepKind::walkBy && (std::abs(int64_t(step.x)) > 1'000'000 || std::abs(int64_t(step.y)) > 1'000'000))
        return "walk-by goes at most 1000000 blocks each way";
    // The default limit, set before the options so that "walk 10 20 within 2 limit 600" ends with
    // 600.
    step.frames = 1800;
    return readOptions(w, 3, step, true);
}

Refusal readCellStep(const std::vector<std::string_view>& w, const StepName& name, ScriptStep& step)
{
    if (auto bad = wordCount(w, name, 2))
        return bad;
    if (!isCellGrid(w[1]))
        return std::string(w[0]) + " takes inventory, vendor or crafting";
    // The cell or tab number travels in step.x and the grid's name in step.text.
    if (!readNumber(w[2], 0, 10'000, step.x))
        return step.kind == StepKind::clickCell ? "a cell is a number from 0 to 10000"
                                                : "a tab is a number from 0 to 10000";
    step.text = std::string(w[1]);
    return std::nullopt;
}

// A step of no words but its options, and the frames it waits by default.
Refusal readWaitingStep(const std::vector<std::string_view>& w, ScriptStep& step, int32_t frames)
{
    step.frames = frames;
    return readOptions(w, 1, step, false);
}

// Needs at least one word, as it reads w[0] unchecked; readScript skips empty lines before calling
// it.
Refusal readStep(const Words& words, ScriptStep& step)
{
    const std::vector<std::string_view>& w = words.list;
    const StepName* name = nullptr;
    for (const StepName& candidate : stepNames)
        if (w[0] == candidate.word)
            name = &candidate;
    if (!name)
        return "unknown step \"" + std::string(w[0]) + "\"";
    // Set before the readers run, because those shared by several steps choose their ranges,
    // defaults and messages by it.
    step.kind = name->kind;
    switch (step.kind) {
    case StepKind::wait:
        if (auto bad = wordCount(w, *name, 1))
            return bad;
        if (!readNumber(w[1], 1, maxFrames, step.frames))
            return "wait takes a number of frames from 1 to 10000000";
        return std::nullopt;
    case StepKind::keyDown:
    case StepKind::keyUp:
    case StepKind::press:
        return readKeyStep(w, *name, step);
    case StepKind::type:
    case StepKind::clickText:
    case StepKind::waitText:
    case StepKind::screenshot:
        return readTextStep(words, *name, step);
    case StepKind::point:
    case StepKind::click:
    case StepKind::rightClick:
    case StepKind::turn:
        return readPointStep(w, *name, step);
    case StepKind::walk:
    case StepKind::walkBy:
        return readWalkStep(w, *name, step);
    case StepKind::walkTo:
        if (w.size() < 2 || !isWalkPlace(w[1]))
            return "walk-to takes village or camp";
        step.text = std::string(w[1]);
        // Counts as near enough at 8 blocks unless the line says otherwise.
        step.within = 8;
        step.frames = 1800;
        return readOptions(w, 2, step, true);
    case StepKind::approach:
        if (w.size() < 2 || !isApproachSubject(w[1]))
            return "approach takes character, vendor, armor-vendor, item-vendor, flight-master or hostile";
        step.text = std::string(w[1]);
        step.frames = 900;
        // "use" counts only right after the subject, and the options then start one word later. In
        // "approach vendor limit 300 use" it is read as an option and refused for lacking a
        // number.
        step.use = w.size() > 2 && w[2] == "use";
        return readOptions(w, step.use ? 3 : 2, step, false);
    case StepKind::fight: return readWaitingStep(w, step, 1800);
    case StepKind::loot: return readWaitingStep(w, step, 600);
    case StepKind::clickCell:
    case StepKind::clickTab:
        return readCellStep(w, *name, step);
    case StepKind::holdCraft:
        if (auto bad = wordCount(w, *name, 1))
            return bad;
        // The least is 1 because holdCraft needs the press and the release on different frames.
        if (!readNumber(w[1], 1, maxFrames, step.frames))
            return "hold-craft takes a number of frames from 1 to 10000000";
        return std::nullopt;
    case StepKind::clickFlight: return readWaitingStep(w, step, 300);
    case StepKind::waitArrival: return readWaitingStep(w, step, 3000);
    case StepKind::wade: return readWaitingStep(w, step, 1800);
    case StepKind::waitSpeech: return readWaitingStep(w, step, 600);
    case StepKind::waitWorld: return readWaitingStep(w, step, 1800);
    case StepKind::report:
        if (auto bad = wordCount(w, *name, 1))
            return bad;
        if (!isReportSubject(w[1]))
            return "nothing to report called \"" + std::string(w[1]) + "\"";
        step.text = std::string(w[1]);
        return std::nullopt;
    case StepKind::pointMarker:
        step.frames = 150;
        return wordCount(w, *name, 0);
    case StepKind::quit:
    case StepKind::repeat:
        return wordCount(w, *name, 0);
    }
    // Reached only by a kind that has a name in the table but no case above.
    return "unknown step";
}

} // namespace

bool isReportSubject(std::string_view what)
{
    for (const char* subject : reportSubjects)
        if (what == subject)
            return true;
    return false;
}

bool isWalkPlace(std::string_view place) { return place == "village" || place == "camp"; }

// The refusal text in readStep lists the same words and has to be kept in step with these.
bool isApproachSubject(std::string_view whom)
{
    return whom == "character" || whom == "vendor" || whom == "armor-vendor" || whom == "item-vendor" ||
           whom == "flight-master" || whom == "hostile";
}

bool isCellGrid(std::string_view grid) { return grid == "inventory" || grid == "vendor" || grid == "crafting"; }

ReadScript readScript(std::string_view text)
{
    ReadScript read;
    int32_t lineNumber = 0;
    size_t at = 0;
    while (at < text.size()) {
        // A last line without a newline runs to the end of the text; at then passes the size and
        // the loop ends.
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counts blank lines and comments too, so an error gives the line an editor shows.
        ++lineNumber;
        // Lines may end in CR LF; a CR left on would become part of the last word.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const Words words = splitWords(line);
        // A comment needs the # at the start of the line's first word. "type #5" types it, while
        // "wait 5 # note" is refused for its extra words.
        if (words.list.empty() || words.list[0].front() == '#')
            continue;
        ScriptStep step;
        step.line = lineNumber;
        if (std::optional<std::string> bad = readStep(words, step)) {
            // Drops the good steps before the bad line, so a caller cannot run half a script.
            read.steps.clear();
            read.error = ScriptError{lineNumber, *bad};
            return read;
        }
        read.steps.push_back(std::move(step));
    }
    return read;
}

std::string describe(const ScriptError& error)
{
    return "script line " + std::to_string(error.line) + ": " + error.reason;
}

} // namespace zarn
