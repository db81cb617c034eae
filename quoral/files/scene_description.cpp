/*
 * Turns a line-based text description into the bytes of a scene file, in either of two formats.
 * Both paths cut each line into words with splitWords and read values through a WordCursor, but
 * one drives a SceneWriter from a recursive Compiler while the other feeds a LegacySceneWriter one
 * statement at a time and tracks nesting with a depth count. Faults are thrown as DescriptionError
 * from any depth and caught in the two entry functions, which add the line number. The caller's
 * file is assigned only once the whole text has compiled, so a failure leaves it as it was.
 */
#include "quoral/files/scene_description.h"
#include "quoral/files/hex_digit.h"

#include "platform/text/utf16.h"
#include "quoral/files/legacy_scene_writer.h"
#include "quoral/files/scene_writer.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace quoral {

namespace {

// The quoted flag keeps a text value such as "{" or "}" apart from the bare bracket that opens or
// closes a block.
struct Word {
    std::string text;
    bool quoted = false;
};

using Words = std::vector<Word>;

// A fault in the description; the compiler adds the line.
struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Cuts one line into bare and quoted words. A statement never runs over a line end, and a blank or
// comment-only line gives no words.
Words splitWords(const std::string& line)
{
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached only where a word could start, so a # inside a bare word belongs to it: a#b
            // is one word, while a #b is just a.
            break;
        } else if (c == '"') {
            Word word{"", true};
            for (++i;; ++i) {
                // Tested on every step because the loop has no end condition of its own; only the
                // closing quote leaves it normally.
                if (i >= line.size())
                    throw DescriptionError("a text without its closing quote");
                if (line[i] == '"')
                    break;
                if (line[i] != '\\') {
                    word.text += line[i];
                    continue;
                }
                if (++i >= line.size())
                    throw DescriptionError("a text without its closing quote");
                const char e = line[i];
                if (e == 'n') {
                    // Exactly two hex digits follow \x, so \x41 gives 4 * 16 + 1 = 65, the letter
                    // A. With fewer digits left on the line the test fails and the escape is
                    // reported as unknown.
                    word.text += '\n';
                } else if (e == 'x' && i + 2 < line.size() && hexDigit(line[i + 1]) >= 0 &&
                           hexDigit(line[i + 2]) >= 0) {
                    word.text += char(hexDigit(line[i + 1]) * 16 + hexDigit(line[i + 2]));
                    i += 2;
                } else if (e == '"' || e == '\\') {
                    word.text += e;
                } else {
                    throw DescriptionError(std::string("an unknown escape \\") + e);
                }
            }
            // Steps over the closing quote. No space is needed after it, so "a"b gives two words,
            // just as a quote ends a bare word.
            ++i;
            words.push_back(std::move(word));
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '"')
                ++i;
            words.push_back({line.substr(start, i - start), false});
        }
    }
    return words;
}

bool isOpen(const Word& w) { return !w.quoted && w.text == "{"; }

// The words of a statement, read left to right.
class WordCursor {
public:
    WordCursor(const Words& words, size_t at) : words(words), at(at) {}

    bool done() const { return at >= words.size(); }
    // The reference points into the statement's words and holds only while they are left
    // unchanged.
    const Word& next()
    {
        if (done())
            throw DescriptionError("a value is missing");
        return words[at++];
    }

    // Base 0 lets the prefix choose the base: 0x10 is 16 and 010 is 8. The value must fit a signed
    // 32-bit integer, so 0xFFFFFFFF is refused and has to be written as -1.
    int32_t integer()
    {
        const std::string& t = next().text;
        // strtoll sets errno on overflow but never clears it, so an old value would make a good
        // number look bad.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(t.c_str(), &end, 0);
        if (t.empty() || *end != '\0' || errno != 0 || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max())
            throw DescriptionError("\"" + t + "\" is not a 32-bit integer");
        return static_cast<int32_t>(v);
    }

    float number()
    {
        const std::string& t = next().text;
        char* end = nullptr;
        const float v = std::strtof(t.c_str(), &end);
        if (t.empty() || *end != '\0')
            throw DescriptionError("\"" + t + "\" is not a number");
        return v;
    }

    uint8_t byte()
    {
        const int32_t v = integer();
        if (v < 0 || v > 255)
            throw DescriptionError("a byte out of range");
        return static_cast<uint8_t>(v);
    }

    // The read overloads share one name so that single and arrayOf can read a value of their
    // attribute's type without knowing which it is.
    void read(int32_t& v) { v = integer(); }
    void read(float& v) { v = number(); }
    void read(std::u16string& v) { v = platform::text::utf16FromUtf8(next().text); }
    // Takes one word per float in V, so a type of three floats takes three words. V must consist
    // of floats alone and be indexable, since the count comes from its size.
    template <class V>
    void read(V& v)
    {
        for (int i = 0; i < static_cast<int>(sizeof(V) / sizeof(float)); ++i)
            v[i] = number();
    }
    void read(Matrix& m)
    {
        for (float& e : m.m)
            e = number();
    }

    // Hex digits, or "repeat count byte...".
    std::vector<uint8_t> bytes()
    {
        // The repeat form takes every remaining word as its pattern, so it must be the last value
        // of a statement: repeat 3 1 2 gives 1 2 1 2 1 2. Pattern bytes go through integer() and
        // may carry 0x, while the plain form is one word of bare digit pairs.
        std::vector<uint8_t> out;
        const std::string& first = next().text;
        if (first == "repeat") {
            const int32_t count = integer();
            std::vector<uint8_t> pattern;
            while (!done())
                pattern.push_back(byte());
            // The total is limited to 2^28 bytes and checked before any copy is made, so a
            // mistyped count fails instead of filling memory.
            if (count < 0 || pattern.empty() || size_t(count) * pattern.size() > (size_t(1) << 28))
                throw DescriptionError("a repeat needs a sensible count and some bytes");
            for (int32_t k = 0; k < count; ++k)
                out.insert(out.end(), pattern.begin(), pattern.end());
            return out;
        }
        // Must come before the loop, which reads the digit at i + 1 without a bounds check.
        if (first.size() % 2 != 0)
            throw DescriptionError("hex bytes come in pairs of digits");
        for (size_t i = 0; i < first.size(); i += 2) {
            const int high = hexDigit(first[i]), low = hexDigit(first[i + 1]);
            if (high < 0 || low < 0)
                throw DescriptionError("\"" + first + "\" is not hex");
            out.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        return out;
    }

    // Called after the last value of a statement so that surplus words are an error rather than
    // silently dropped.
    void finish() const
    {
        if (!done())
            throw DescriptionError("\"" + words[at].text + "\" is left over");
    }

private:
    // Held by reference: the words must outlive the cursor and must not be refilled while it is in
    // use.
    const Words& words;
    size_t at;
};

// A recursive reader: block takes statements, element writes each one, and a statement ending in
// an open bracket consumes the lines up to its own close. All levels share the position in line,
// so a nested call leaves the outer one just after the block.
class Compiler {
public:
    explicit Compiler(const std::string& text)
    {
        size_t start = 0;
        // With <=, a text ending in a newline yields one more empty line, which nextStatement
        // skips.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }

    void compile()
    {
        block(false);
    }

    SceneWriter writer;
    size_t line = 0; // the statement being read, from 1

private:
    // The next statement's words, or false at the end of the text.
    bool nextStatement(Words& words)
    {
        while (line < lines.size()) {
            // line moves on before splitWords runs, so it already names the current line, counted
            // from 1, if that call throws.
            words = splitWords(lines[line++]);
            if (!words.empty())
                return true;
        }
        return false;
    }

    static bool isClose(const Words& words) { return words.size() == 1 && !words[0].quoted && words[0].text == "}"; }

    // Statements up to the closing "}" of a container, or the end of the text.
    void block(bool nested)
    {
        // Each level has its own words. The caller's statement must stay intact while nested lines
        // are read, because its tag is passed down by reference.
        Words words;
        while (nextStatement(words)) {
            if (isClose(words)) {
                if (!nested)
                    throw DescriptionError("a \"}\" closes nothing");
                return;
            }
            element(words);
        }
        if (nested)
            throw DescriptionError("a \"{\" is never closed");
    }

    // Chooses between three shapes: a tag and a bracket for a container, a tag with attribute or
    // array, a type and a bracket for an animated value, and otherwise a tag followed by typed
    // values. An empty container still needs its brackets, as a lone tag is refused.
    void element(const Words& words)
    {
        const std::string& tag = words[0].text;
        if (words.size() == 2 && isOpen(words[1])) {
            writer.beginElement(tag);
            block(true);
            writer.endElement();
            return;
        }
        if (words.size() == 4 && !words[1].quoted && isOpen(words[3]) &&
            (words[1].text == "attribute" || words[1].text == "array")) {
            attribute(tag, words[1].text == "array", words[2].text);
            return;
        }
        writer.beginElement(tag);
        WordCursor cursor(words, 1);
        if (cursor.done())
            throw DescriptionError("\"" + tag + "\" has no value");
        // Several typed values may share one element: after the tag, int 3 float 0.5 writes both,
        // one after the other.
        while (!cursor.done())
            typedValue(cursor);
        writer.endElement();
    }

    void typedValue(WordCursor& cursor)
    {
        const std::string type = cursor.next().text;
        if (type == "int")
            writer.writeInt(cursor.integer());
        else if (type == "float")
            writer.writeFloat(cursor.number());
        else if (type == "string")
            writer.writeString(cursor.next().text);
        else if (type == "wstring")
            writer.writeWideString(platform::text::utf16FromUtf8(cursor.next().text));
        else if (type == "vec2")
            writeBare<Vector2f>(cursor);
        else if (type == "vec3")
            writeBare<Vector3f>(cursor);
        else if (type == "vec4")
            writeBare<Vector4f>(cursor);
        else if (type == "matrix")
            writeBare<Matrix>(cursor);
        else if (type == "bytes" || type == "zbytes") {
            std::vector<uint8_t> data = cursor.bytes();
            // Compression comes before the count is written, so the count is the number of stored
            // bytes, not the original length.
            if (type == "zbytes")
                data = SceneWriter::deflate(data);
            writer.writeInt(static_cast<int32_t>(data.size()));
            writer.writeBytes(data);
        } else {
            throw DescriptionError("\"" + type + "\" is not a value type");
        }
    }

    template <class T>
    void writeBare(WordCursor& cursor)
    {
        T value{};
        cursor.read(value);
        writer.writeValue(value);
    }

    // Maps a type word to the attribute class that single or arrayOf is built for. Arrays exist
    // only for float, vec2 and vec4.
    void attribute(const std::string& tag, bool array, const std::string& type)
    {
        if (!array && type == "int")
            single<IntAttribute>(tag);
        else if (!array && type == "wstring")
            single<StringAttribute>(tag);
        else if (!array && type == "float")
            single<FloatAttribute>(tag);
        else if (!array && type == "vec2")
            single<Vector2Attribute>(tag);
        else if (!array && type == "vec3")
            single<Vector3Attribute>(tag);
        else if (!array && type == "vec4")
            single<Vector4Attribute>(tag);
        else if (!array && type == "matrix")
            single<MatrixAttribute>(tag);
        else if (array && type == "float")
            arrayOf<FloatArrayAttribute>(tag);
        else if (array && type == "vec2")
            arrayOf<Vector2ArrayAttribute>(tag);
        else if (array && type == "vec4")
            arrayOf<Vector4ArrayAttribute>(tag);
        else
            throw DescriptionError("\"" + type + "\" is not an attribute type");
    }

    // A sequence statement's keys, into the attribute.
    void sequence(Attribute& attribute, const Words& words)
    {
        if (words.size() != 3 || !isOpen(words[2]))
            throw DescriptionError("a sequence is: sequence \"name\" {");
        KeySequence* keys = attribute.addSequence(platform::text::utf16FromUtf8(words[1].text));
        Words key;
        while (true) {
            if (!nextStatement(key))
                throw DescriptionError("a sequence is never closed");
            if (isClose(key))
                return;
            if (key[0].text != "key")
                throw DescriptionError("a sequence holds keys: key frame time smoothness");
            WordCursor cursor(key, 1);
            // Read into locals because C++ leaves the evaluation order of call arguments open;
            // reading inside the insertKey call could swap the words.
            const int32_t frame = cursor.integer();
            const int32_t time = cursor.integer();
            const float smoothness = cursor.number();
            cursor.finish();
            keys->insertKey(frame, time, smoothness);
        }
    }

    template <class A>
    void single(const std::string& tag)
    {
        A attribute("description", typename A::Value{});
        // Drops whatever the constructor put in, so values holds just the frames stated in the
        // text. With none stated it stays empty here, unlike in arrayOf.
        attribute.values.clear();
        Words words;
        while (true) {
            if (!nextStatement(words))
                throw DescriptionError("an attribute is never closed");
            if (isClose(words))
                break;
            if (words[0].text == "sequence") {
                sequence(attribute, words);
                continue;
            }
            if (words[0].text != "frame")
                throw DescriptionError("an attribute holds frames and sequences");
            WordCursor cursor(words, 1);
            typename A::Value value{};
            cursor.read(value);
            cursor.finish();
            attribute.values.push_back(value);
        }
        writer.attributeElement(tag, attribute);
    }

    template <class A>
    void arrayOf(const std::string& tag)
    {
        using Element = typename A::Value::value_type;
        A attribute("description", {});
        attribute.values.clear();
        // Applies to the frames that follow, so size has to come first. After size 2, a vec2 frame
        // takes four numbers; with the initial 0, any number on a frame is left over and fails.
        size_t size = 0;
        Words words;
        while (true) {
            if (!nextStatement(words))
                throw DescriptionError("an attribute is never closed");
            if (isClose(words))
                break;
            WordCursor cursor(words, 1);
            if (words[0].text == "sequence") {
                sequence(attribute, words);
            } else if (words[0].text == "size") {
                const int32_t n = cursor.integer();
                if (n < 0)
                    throw DescriptionError("a negative size");
                size = static_cast<size_t>(n);
                cursor.finish();
            } else if (words[0].text == "frame") {
                std::vector<Element> frame(size);
                for (Element& e : frame)
                    cursor.read(e);
                cursor.finish();
                attribute.values.push_back(std::move(frame));
            } else {
                throw DescriptionError("an array attribute holds a size, frames and sequences");
            }
        }
        // A size without frames still gives one frame of default elements: size 3 in a float array
        // writes three zeros.
        if (attribute.values.empty())
            attribute.values.emplace_back(size);
        writer.attributeElement(tag, attribute);
    }

    std::vector<std::string> lines;
};

} // namespace

// An outline is first translated into a description, which then goes through this same function.
bool compileSceneDescription(const std::string& text, std::vector<uint8_t>& file,
                             std::string& error)
{
    if (isSceneOutline(text)) {
        std::string description;
        if (!translateSceneOutline(text, description, error))
            return false;
        if (compileSceneDescription(description, file, error))
            return true;
        // The line number inside this message counts lines of the translated description, not of
        // the caller's outline, hence the prefix.
        error = "the outline's description failed, " + error;
        return false;
    }
    Compiler compiler(text);
    try {
        compiler.compile();
    } catch (const DescriptionError& e) {
        error = "line " + std::to_string(compiler.line) + ": " + e.what();
        return false;
    }
    file = compiler.writer.bytes();
    return true;
}

namespace {

// One statement of an older-format description into the writer.
void compileLegacyStatement(const Words& words, LegacySceneWriter& writer, int& depth)
{
    // depth counts the chunks open in the writer and is kept by the caller between statements.
    if (words.empty())
        return;
    WordCursor cursor(words, 1);
    const std::string& kind = words[0].text;
    if (kind == "}" && !words[0].quoted) {
        // LegacySceneWriter::end() takes the last open chunk without checking that there is one,
        // so an unmatched bracket must be stopped here.
        if (depth == 0)
            throw DescriptionError("a \"}\" without its chunk");
        // Fills in the size left as 0 by begin(). For chunk 7 holding int 1 2 there are 16 bytes
        // with the size field at 4, so it becomes 16 - 4 - 4 = 8.
        writer.end();
        --depth;
    } else if (kind == "chunk") {
        writer.begin(cursor.integer());
        if (cursor.done() || !isOpen(cursor.next()))
            throw DescriptionError("a chunk without \"{\"");
        ++depth;
    } else if (kind == "int") {
        // Writes each number raw, with no count or type in front; the description itself must
        // supply whatever the format expects there.
        while (!cursor.done())
            writer.writeInt(cursor.integer());
    } else if (kind == "float") {
        while (!cursor.done())
            writer.writeFloat(cursor.number());
    } else if (kind == "string") {
        writer.writeString(cursor.next().text);
    } else if (kind == "wstring") {
        writer.writeWideString(platform::text::utf16FromUtf8(cursor.next().text));
    } else {
        throw DescriptionError("an unknown statement \"" + kind + "\"");
    }
    if (!cursor.done())
        throw DescriptionError("more words than the statement takes");
}

} // namespace

bool compileLegacySceneDescription(const std::string& text, std::vector<uint8_t>& file,
                                   std::string& error)
{
    LegacySceneWriter writer;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int depth = 0;
    try {
        while (std::getline(lines, line)) {
            ++number;
            // The temporary words live until the call returns, which covers the cursor that refers
            // to them.
            compileLegacyStatement(splitWords(line), writer, depth);
        }
        // An open chunk would keep its placeholder size of 0. The check sits inside the try so
        // that it is reported like other faults, against the last line read.
        if (depth != 0)
            throw DescriptionError("a chunk without its \"}\"");
    } catch (const DescriptionError& e) {
        error = "line " + std::to_string(number) + ": " + e.what();
        return false;
    }
    file = writer.bytes;
    return true;
}

} // namespace quoral
