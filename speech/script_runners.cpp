/*
 * Plays scripts into speech pages. runScript reads string tokens and runCodedScript integer codes,
 * but both work alike: definitions fill a SpeechBindings that lasts for the whole run, and each
 * text is handed to appendText with the values bound so far. A page break is only noted in a flag
 * and carried out by the next text, so a break at the end of a script leaves no empty page. New
 * pages go behind those the caller's vector already holds.
 */
#include "core/math/round_to_tenth.h"
#include "platform/text/utf16.h"
#include "speech/speech.h"

#include <cstdio>
#include <stdexcept>

namespace zarn {
namespace {

constexpr SpeechColor runnerWhite{1.0f, 1.0f, 1.0f, 1.0f};

std::u16string widened(const std::string& token) { return platform::text::utf16FromUtf8(token); }

std::u16string decimalText(int32_t value)
{
    // The result holds only ASCII digits and perhaps a minus sign, so each byte can become one
    // UTF-16 unit.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Metres below 500, else kilometres to a tenth in the shortest form
// ("1.5", "2", "12.3"); the line feed ends the line where the text is shown
// whole and vanishes when it is split into words.
std::u16string distanceText(int32_t metres)
{
    std::string text;
    // 499 gives "499 m", 500 gives "0.5 km" and 1234 gives "1.2 km".
    if (metres >= 500) {
        char number[32];
        // %g keeps six significant digits and drops trailing zeros, which hides the small error of
        // a tenth held in a float and turns 2.0 into 2.
        std::snprintf(number, sizeof number, "%g", double(roundToTenth(float(metres) / 1000.0f)));
        text = std::string(number) + " km\n";
    } else {
        text = std::to_string(metres) + " m\n";
    }
    return std::u16string(text.begin(), text.end());
}

// Opens the first page if there is none, so that marks and gifts coming before any text have
// somewhere to go. The reference holds only until the vector grows, so callers use it at once.
SpeechPage& pageToFill(std::vector<SpeechPage>& pages)
{
    if (pages.empty())
        pages.emplace_back();
    return pages.back();
}

void addMarker(std::vector<SpeechPage>& pages, std::u16string marker)
{
    // A last page without words is reused, even if it already carries marks or items; otherwise
    // the marker gets a new page.
    if (pages.empty() || !pages.back().words.empty())
        pages.emplace_back();
    pages.back().addWords(std::move(marker), runnerWhite, false);
}

// Applies one definition command of a script. False when the token is no
// command. A missing argument leaves its value at zero.
bool applyCommand(const Speech& speech, const std::string& command, SpeechScriptReader& reader,
                  SpeechBindings& b, std::vector<SpeechPage>& pages, bool& newPage)
{
    int32_t a = 0, c = 0, d = 0;
    int64_t wide = 0;
    if (command == "new_page") {
        newPage = true;
    } else if (command == "define_mob" || command == "define_mob2") {
        // The script gives the seed before the kind, while bindCreature takes the kind first.
        reader.readInt(a).readInt(c);
        speech.bindCreature(command == "define_mob" ? u"mob" : u"mob2", c, a, b);
    } else if (command == "define_model" || command == "define_model2") {
        reader.readInt(a);
        speech.bindCreatureKind(command == "define_model" ? u"mob" : u"mob2", a, b);
    } else if (command == "define_specialization") {
        reader.readInt(a).readInt(c);
        speech.bindSpecialization(u"specialization", a, c, b);
    } else if (command == "define_item") {
        Item item;
        reader.readItem(item);
        speech.bindItem(u"item", item, b);
    } else if (command == "define_location") {
        reader.readInt(a).readInt(c).readInt(d);
        speech.bindPlace(u"zone", a, c, d, b);
    } else if (command == "mark_location") {
        reader.readInt(a).readInt(c);
        // The mark goes on the page that is last right now: a new_page just before it has only set
        // the flag, so the mark still lands on the earlier page.
        pageToFill(pages).markedPlaces.emplace_back(a, c);
    } else if (command == "define_land" || command == "define_land2") {
        reader.readInt(a).readInt64(wide);
        speech.bindLand(command == "define_land" ? u"land" : u"land2", a, wide, b);
    } else if (command == "define_direction") {
        reader.readIntPair(a, c);
        speech.directionTag(u"", a, c, b);
    } else if (command == "define_distance") {
        reader.readInt(a);
        b.values[u"@distance"] = distanceText(a);
    } else if (command == "define_skill") {
        reader.readInt(a);
        b.values[u"@skill"] = speech.skillName(a);
    } else if (command == "define_level") {
        reader.readInt(a);
        b.values[u"@level"] = decimalText(a);
    } else if (command == "define_number") {
        reader.readInt(a);
        b.values[u"@number"] = decimalText(a);
    } else if (command == "define_number2") {
        reader.readInt(a);
        b.values[u"@number2"] = decimalText(a);
    } else if (command == "define_name") {
        // The names written here are ASCII: one byte, one code unit.
        std::u16string name;
        // The next token is taken as it stands, and at the end of the script the name is empty.
        // Bytes are read as unsigned so that none can turn negative when widened.
        if (!reader.atEnd())
            for (unsigned char byte : reader.script->tokens[size_t(reader.next++)])
                name += char16_t(byte);
        b.values[u"@name"] = name;
    } else if (command == "define_realm") {
        reader.readInt(a).readInt(c);
        speech.bindRealmName(a, static_cast<uint32_t>(c), b);
    } else if (command == "define_faction") {
        reader.readInt(a);
        speech.bindFaction(u"faction", a, 0, 0, b);
    } else if (command == "define_ruler") {
        reader.readInt(a);
        speech.bindRuler(a, b);
    } else {
        return false;
    }
    return true;
}

} // namespace

void Speech::runScript(const SpeechScript& script, int32_t seed, std::vector<SpeechPage>& pages,
                       const std::u16string& label) const
{
    SpeechBindings bindings;
    SpeechScriptReader reader(script);
    bool newPage = false;
    while (!reader.atEnd()) {
        // Steps past the token first, so the reader stands on the first argument when the command
        // reads.
        const std::string& token = script.tokens[size_t(reader.next++)];
        try {
            // Commands read their arguments before they bind, so a throw from a read leaves the
            // earlier binding in force.
            if (applyCommand(*this, token, reader, bindings, pages, newPage))
                continue;
        } catch (const std::invalid_argument&) {
            continue; // a malformed number: the command counts as missing
        } catch (const std::out_of_range&) {
            continue;
        }
        if (!token.empty() && token.front() == '!') {
            addMarker(pages, widened(token));
            newPage = true; // the marker stands alone on its page
        } else if (!token.empty() && token.front() == '#') {
            // This loop never clears the tags, so they gather over the run.
            bindings.tags.insert(widened(token));
        } else {
            const bool choice = !token.empty() && token.back() == '?';
            // A text ending in a question mark is a choice and opens a page even without a pending
            // break; its token is kept with the page as well as shown. Clearing the flag here
            // means that several breaks in a row open just one page.
            if (newPage || choice) {
                pages.emplace_back();
                newPage = false;
                if (choice)
                    pages.back().choice = token;
            }
            appendText(widened(token), bindings, seed, pages, label);
        }
    }
}

namespace {

// A code that binds a value for the texts after it; false for any other code.
bool bindCodedValue(const Speech& speech, int32_t code, CodedScriptReader& reader, SpeechBindings& b,
                    std::vector<SpeechPage>& pages)
{
    int32_t a = 0, c = 0, d = 0;
    int64_t wide = 0;
    Item item;
    switch (code) {
    case 0:
    case 1:
        // The seed comes first and is read as 64 bits, where the string form reads 32.
        reader.readInt64(wide).readInt(a);
        speech.bindCreature(code == 0 ? u"mob" : u"mob2", a, wide, b);
        return true;
    case 2:
    case 3:
        reader.readInt(a);
        speech.bindCreatureKind(code == 2 ? u"mob" : u"mob2", a, b);
        return true;
    case 4:
        reader.readInt(a).readInt(c);
        speech.bindSpecialization(u"specialization", a, c, b);
        return true;
    case 5:
        reader.readItem(item);
        speech.bindItem(u"item", item, b);
        return true;
    case 6:
        reader.readInt(a);
        b.values[u"@number"] = decimalText(a);
        return true;
    case 7:
        reader.readInt(a);
        b.values[u"@number2"] = decimalText(a);
        return true;
    case 12:
        reader.readInt(a).readInt(c).readInt(d);
        speech.bindPlace(u"zone", a, c, d, b);
        // One code both binds and marks the place; the string form needs define_location and
        // mark_location for this.
        pageToFill(pages).markedPlaces.emplace_back(a, c);
        return true;
    case 13:
    case 14:
        reader.readInt64(wide);
        speech.bindLandName(code == 13 ? u"zone" : u"zone2", wide, b);
        return true;
    case 15:
    case 16:
        reader.readInt(a).readInt64(wide);
        speech.bindCount(code == 15 ? u"zone" : u"zone2", a, wide, b);
        return true;
    case 17:
        reader.readInt(a).readInt(c);
        speech.directionTag(u"", a, c, b);
        return true;
    case 18:
        reader.readInt(a);
        b.values[u"@distance"] = distanceText(a);
        return true;
    case 19:
        reader.readInt(a);
        b.values[u"@skill"] = speech.skillName(a);
        return true;
    case 20:
        reader.readInt(a);
        b.values[u"@level"] = decimalText(a);
        return true;
    case 21:
        reader.readInt(a).readInt(c);
        speech.bindRealmName(a, static_cast<uint32_t>(c), b);
        return true;
    case 22:
        reader.readInt(a);
        speech.bindRuler(a, b);
        return true;
    case 23:
        reader.readInt(a);
        speech.bindFaction(u"faction", a, 0, 0, b);
        return true;
    default:
        return false;
    }
}

// A code that gives, takes or records with the page being filled; false for
// any other code.
bool fillPageFromCode(int32_t code, CodedScriptReader& reader, std::vector<SpeechPage>& pages)
{
    int32_t a = 0;
    Item item;
    switch (code) {
    case 8: {
        reader.readItem(item);
        // The item is read before the page is fetched, and a second gift on the same page replaces
        // the first.
        SpeechPage& page = pageToFill(pages);
        page.giveItem = item;
        page.giveCount = 1;
        return true;
    }
    case 9: {
        reader.readInt(a);
        // Gold coins; the given item's other fields stay as they were.
        SpeechPage& page = pageToFill(pages);
        page.giveItem.type = 12;
        page.giveItem.material = 11;
        page.giveCount = a;
        return true;
    }
    case 10: {
        reader.readItem(item).readInt(a);
        SpeechPage& page = pageToFill(pages);
        page.takeItem = item;
        page.takeCount = a;
        return true;
    }
    case 11: {
        SpeechRecord record;
        reader.readRecord(record);
        // Records are appended, so several can gather on one page, unlike the single given and
        // taken items.
        pageToFill(pages).extraRecords.push_back(record);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void Speech::runCodedScript(const std::vector<int32_t>& codes, int32_t seed, std::vector<SpeechPage>& pages,
                            const std::u16string& label) const
{
    static constexpr std::u16string_view markers[] = {u"!love", u"!sweat", u"!angry", u"!alert", u"!question"};
    SpeechBindings b;
    CodedScriptReader reader(codes);
    bool newPage = false;
    while (!reader.atEnd()) {
        const int32_t code = codes[size_t(reader.next++)];
        // The two functions answer to separate codes, 8 to 11 being the second one's, so only
        // breaks, markers and texts reach the switch.
        if (bindCodedValue(*this, code, reader, b, pages) || fillPageFromCode(code, reader, pages))
            continue;
        switch (code) {
        case 61:
            newPage = true;
            break;
        case 62:
        case 63:
        case 64:
        case 65:
        case 66:
            // Code 62 is the first marker, so 64 gives index 2, "!angry".
            addMarker(pages, std::u16string(markers[code - 62]));
            newPage = true;
            break;
        default:
            // Codes above 10000 open a page even without a pending break: 10000 goes on with the
            // current page, 10001 starts a new one.
            if (newPage || code > 10000) {
                pages.emplace_back();
                newPage = false;
            }
            appendText(speechKeyForCode(static_cast<uint32_t>(code)), b, seed, pages, label);
            break;
        }
    }
}

} // namespace zarn
