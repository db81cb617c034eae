// Translates a scene outline (the hand-written text form) into a scene
// description. In order:
//   tokenize: statements, their words and the blocks they open
//   Expander: templates and "like" statements expanded in place
//   The records compiled: colours, meshes, texts, widgets, animation keys,
//     nodes
//   OutlineCompiler: the statements read (palette, nodes, properties,
//     widgets, texts, drawings, animations), then the description written
//     (shapes, transformations, displays, widgets, nodes)
//   translateSceneOutline and isSceneOutline: the entry points
#include "quoral/files/scene_description.h"
#include "quoral/files/hex_digit.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace quoral {

// Named, not anonymous: the folder's sources share translation units.
namespace outline_form {

// A fault in the outline; the compiler adds the line.
struct OutlineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The quotes themselves are gone from the text, so the flag is what lets later steps refuse a
// quoted 12 as a number and demand quotes around a node's name or a text.
struct Token {
    std::string text;
    bool quoted = false;
};

// One statement: its words, the line it starts on, and whether a "{" ends
// it (its block follows). A lone "}" is a statement of its own.
struct Statement {
    // Never empty in a tokenized statement, as the tokenizer drops statements without words;
    // head() depends on this.
    std::vector<Token> words;
    size_t line = 0;
    bool opens = false;
    bool closes() const { return words.size() == 1 && !words[0].quoted && words[0].text == "}"; }
    const std::string& head() const { return words[0].text; }
};

// Statements end at a line end, a ";", a "{" (which opens a block) or before
// a "}"; "#" at the start of a word comments out the rest of the line.
std::vector<Statement> tokenize(const std::string& text)
{
    std::vector<Statement> out;
    Statement current;
    size_t line = 1;
    // Ends the current statement. One without words is dropped, so blank lines and ";;" leave
    // nothing behind. A "{" needs words before it in the same statement, and since a line end has
    // already closed the statement, a brace on a line of its own is an error.
    auto flush = [&](bool opens) {
        if (!current.words.empty()) {
            current.opens = opens;
            out.push_back(std::move(current));
        } else if (opens) {
            throw OutlineError("line " + std::to_string(line) + ": a \"{\" opens nothing");
        }
        current = Statement{};
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Keeps moving with the text until the first word is stored, so a statement carries the
        // line of its first word.
        if (current.words.empty())
            current.line = line;
        if (c == '\n') {
            flush(false);
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == ';') {
            flush(false);
            ++i;
        } else if (c == '{') {
            flush(true);
            ++i;
        } else if (c == '}') {
            // Ends what stands before the brace, so in "node { at 1 2 }" the words "at 1 2" form a
            // statement without a ";".
            flush(false);
            Statement close;
            close.line = line;
            close.words.push_back({"}", false});
            out.push_back(std::move(close));
            ++i;
        } else if (c == '"') {
            // A quoted text is one word even when it is empty or holds blanks, braces or a "#". It
            // may not run over a line end, but \n puts one into it.
            Token word{"", true};
            for (++i;; ++i) {
                if (i >= text.size() || text[i] == '\n')
                    throw OutlineError("line " + std::to_string(line) +
                                       ": a text without its closing quote");
                if (text[i] == '"')
                    break;
                if (text[i] != '\\') {
                    word.text += text[i];
                    continue;
                }
                // At the very end of the text e becomes a zero byte, which matches no escape and
                // so ends in the error below.
                const char e = i + 1 < text.size() ? text[++i] : '\0';
                if (e == 'n')
                    word.text += '\n';
                else if (e == '"' || e == '\\')
                    word.text += e;
                else if (e == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                         hexDigit(text[i + 2]) >= 0) {
                    // Two hex digits make one byte: \x41 gives 4 * 16 + 1 = 65, the letter A. The
                    // loop's own step then moves past the second digit.
                    word.text += char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
                    i += 2;
                } else
                    throw OutlineError("line " + std::to_string(line) + ": an unknown escape");
            }
            ++i;
            current.words.push_back(std::move(word));
        } else {
            const size_t start = i;
            // A brace, a ";" or a quote ends a word even without a blank before it. "#" is not
            // among them, so "a#b" stays one word and only a "#" at the start of a word begins a
            // comment.
            while (i < text.size() && std::string(" \t\r\n;{}\"").find(text[i]) == std::string::npos)
                ++i;
            current.words.push_back({text.substr(start, i - start), false});
        }
    }
    // The last statement may end with the text instead of a line end.
    flush(false);
    return out;
}

// The statements of the block that starts after `open` (an opening
// statement), up to its "}"; returns the index of that "}".
size_t blockEnd(const std::vector<Statement>& list, size_t open)
{
    // Starts at 1 for the block already open. Inner blocks raise the depth and their "}" lowers it
    // again, so only the brace matching `open` brings it to 0.
    int depth = 1;
    for (size_t i = open + 1; i < list.size(); ++i) {
        if (list[i].opens)
            ++depth;
        else if (list[i].closes() && --depth == 0)
            return i;
    }
    throw OutlineError("line " + std::to_string(list[open].line) + ": a \"{\" is never closed");
}

// Templates are statement lists with $1..$9 standing for the words a "like"
// passes; expansion is textual and may nest.
class Expander {
public:
    // Works in two passes: the first takes the templates out of the list, the second expands the
    // rest. A template may therefore stand below the "like" that uses it, and of two with one name
    // the later one wins.
    std::vector<Statement> run(const std::vector<Statement>& input)
    {
        std::vector<Statement> rest;
        for (size_t i = 0; i < input.size(); ++i) {
            const Statement& s = input[i];
            if (!s.words[0].quoted && s.head() == "template") {
                if (s.words.size() != 2 || !s.opens)
                    fail(s, "a template is: template NAME {");
                const size_t end = blockEnd(input, i);
                // Keeps the statements between the opening line and its "}", both left out, so the
                // body is put in place without a block around it.
                templates[s.words[1].text] =
                    std::vector<Statement>(input.begin() + long(i) + 1, input.begin() + long(end));
                // Jumps to the closing brace, which the loop's step then passes.
                i = end;
                continue;
            }
            rest.push_back(s);
        }
        std::vector<Statement> out;
        expand(rest, out, 0);
        return out;
    }

private:
    [[noreturn]] static void fail(const Statement& s, const std::string& what)
    {
        throw OutlineError("line " + std::to_string(s.line) + ": " + what);
    }

    // Copies the statements to `out`, replacing a "like" by the template's body. The body is
    // expanded in turn, since it may hold a "like" of its own.
    void expand(const std::vector<Statement>& in, std::vector<Statement>& out, int depth)
    {
        for (const Statement& s : in) {
            if (s.words[0].quoted || s.head() != "like") {
                out.push_back(s);
                continue;
            }
            if (s.words.size() < 2 || s.opens)
                fail(s, "a like is: like NAME words...");
            const auto found = templates.find(s.words[1].text);
            if (found == templates.end())
                fail(s, "no template \"" + s.words[1].text + "\"");
            // A template that uses itself, directly or through others, would never end; the limit
            // turns it into an error.
            if (depth > 16)
                fail(s, "templates nest too deeply");
            // A copy, as the words are overwritten here and the stored template must still hold
            // its $n for the next use.
            std::vector<Statement> body = found->second;
            for (Statement& b : body) {
                // A fault in the expanded statements is reported at the "like" that caused it.
                // With nested templates this is the outermost one, as each level passes its line
                // on.
                b.line = s.line;
                for (Token& w : b.words)
                    substitute(w, s);
            }
            expand(body, out, depth + 1);
        }
    }

    // "$n" inside a word becomes the n-th word after the template's name.
    static void substitute(Token& w, const Statement& call)
    {
        std::string result;
        for (size_t i = 0; i < w.text.size(); ++i) {
            if (w.text[i] == '$' && i + 1 < w.text.size() && w.text[i + 1] >= '1' &&
                w.text[i + 1] <= '9') {
                // The call's words start with "like" and the template's name, so $1 is word 2.
                // Only one digit is read: "$12" is the first word followed by a 2.
                const size_t n = size_t(w.text[i + 1] - '0') + 1;
                if (n >= call.words.size())
                    fail(call, "the template wants more words");
                // When the word is nothing but "$n", it takes over the quoting of the word passed,
                // so a quoted text can be handed through a template. Inside a longer word, such as
                // "item$1", the word keeps its own quoting.
                if (w.text.size() == 2)
                    w.quoted = call.words[n].quoted;
                result += call.words[n].text;
                ++i;
            } else {
                result += w.text[i];
            }
        }
        // Set once at the end, so a "$" that came in with a passed word is not replaced again in
        // this call.
        w.text = result;
    }

    std::map<std::string, std::vector<Statement>> templates;
};

// The default is opaque white.
struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
};

// A drawing as points, with a colour for each, and faces that list points by index. Several draw
// statements add to the same mesh, which is why faces use the index vertex() returns and not a
// count of their own.
struct Mesh {
    std::vector<float> xy;
    std::vector<Colour> colours;
    std::vector<std::vector<int32_t>> faces;

    // Adds two coordinates and one colour together, so xy stays twice as long as colours, and the
    // index is the same for both. Points are not merged, even at the same place.
    int32_t vertex(float x, float y, const Colour& c)
    {
        xy.push_back(x);
        xy.push_back(y);
        colours.push_back(c);
        return int32_t(colours.size() - 1);
    }
    bool empty() const { return faces.empty(); }
};

// What a text statement sets, with the values that hold when a setting is left out. A stroke above
// 0 makes the node get a second layer.
struct TextSpec {
    std::string text;
    float size = 12;
    float stroke = 0;
    Colour colour;
    Colour strokeColour{0, 0, 0, 1};
    int32_t flags = 0;
    float wrap = 0;
    float lineSpacing = 3;
    float letterSpacing = 0;
    std::string font = "resource1.dat";
};

// The frame and its margins as written; the inner rectangle is worked out only when the widget is
// written. The optional members tell a setting that was left out from one given as 0.
struct WidgetSpec {
    std::string kind = "Widget";
    float x = 0, y = 0, w = 0, h = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    int32_t flags = 0;
    int32_t alignX = 0, alignY = 0;
    std::optional<int32_t> type, direction;
    std::optional<std::string> caption;
};

// One key of an animation: its time and the value it reaches.
struct Key {
    int32_t time = 0;
    std::vector<float> value;
    float smoothness = 0;
};

// One animate block. A node may have several for the same attribute, each with its own sequence;
// they are written into one attribute later.
struct Animation {
    std::string attribute; // at, scale, rotate, colour, visible
    std::string sequence;
    std::vector<Key> keys;
};

// A node as collected from its statements. Children are indices into the compiler's node list
// rather than pointers, because that list moves its elements when it grows.
struct OutNode {
    std::optional<std::string> name;
    float at[2] = {0, 0};
    float pivot[2] = {0, 0};
    float scale[2] = {1, 1};
    float rotate = 0;
    Colour colour;
    bool hidden = false;
    bool clip = false;
    int32_t flags = 0;
    Mesh mesh;
    std::optional<TextSpec> text;
    std::optional<WidgetSpec> widget;
    std::vector<Animation> animations;
    std::vector<size_t> children;
};

constexpr float pi = 3.14159265358979f;

// Holds the whole translation in two stages: compile() first reads the statements into the node
// list, then emit() writes the description from that list alone. The position of a node in the
// list is also its number in the description, so nodes are only ever appended.
class OutlineCompiler {
public:
    std::string compile(const std::string& text)
    {
        statements = Expander().run(tokenize(text));
        // Node 0 is written first and has only children. The loader takes the first Node of a file
        // as the caller's own node, so the outline's top-level nodes end up under it.
        nodes.emplace_back(); // the node the scene is loaded under
        for (size_t i = 0; i < statements.size(); ++i) {
            const Statement& s = statements[i];
            // Files joined into one may each begin with their own mark.
            if (s.head() == "outline" && s.words.size() == 1 && !s.opens)
                continue;
            if (s.head() == "colour" && !s.opens)
                palette(s);
            else if (s.head() == "node") {
                // node() may move the list, so the index comes first.
                const size_t child = node(i);
                nodes[0].children.push_back(child);
            }
            else
                fail(s, "at the top come colours, templates and nodes, not \"" + s.head() + "\"");
        }
        return emit();
    }

private:
    [[noreturn]] static void fail(const Statement& s, const std::string& what)
    {
        throw OutlineError("line " + std::to_string(s.line) + ": " + what);
    }

    // Reads the words of a statement left to right.
    struct Cursor {
        // A reference, so the statement must outlive the cursor. The statement list is not changed
        // once compile() has filled it.
        const Statement& s;
        // Word 0 is the statement's head, already looked at by the caller.
        size_t at = 1;
        bool done() const { return at >= s.words.size(); }
        const Token& next()
        {
            if (done())
                fail(s, "\"" + s.head() + "\" wants more words");
            return s.words[at++];
        }
        // Looks without moving on. It is used where a number decides how to read on, as for one
        // margin or four, and for a colour given as numbers.
        bool peekNumber() const
        {
            if (done() || s.words[at].quoted)
                return false;
            const std::string& t = s.words[at].text;
            char* end = nullptr;
            std::strtof(t.c_str(), &end);
            return !t.empty() && *end == '\0';
        }
        float number()
        {
            const Token& t = next();
            char* end = nullptr;
            const float v = std::strtof(t.text.c_str(), &end);
            // The whole word has to be used up, so "12px" is refused, and so are a quoted number
            // and the infinities and NaN that strtof would take.
            if (t.quoted || t.text.empty() || *end != '\0' || !std::isfinite(v))
                fail(s, "\"" + t.text + "\" is not a number");
            return v;
        }
        int32_t integer()
        {
            const Token& t = next();
            // strtoll reports an overflow only through errno and does not clear it, so an old
            // value would look like a fault.
            errno = 0;
            char* end = nullptr;
            // Base 0 lets the prefix choose: 0x10 is 16 and 010 is 8, which suits flags.
            const long long v = std::strtoll(t.text.c_str(), &end, 0);
            if (t.quoted || t.text.empty() || *end != '\0' || errno != 0 || v < INT32_MIN ||
                v > INT32_MAX)
                fail(s, "\"" + t.text + "\" is not an integer");
            return int32_t(v);
        }
        // Called after a statement is read, so that a surplus word is an error instead of being
        // ignored.
        void finish() const
        {
            if (!done())
                fail(s, "\"" + s.words[at].text + "\" is left over");
        }
    };

    // Entries are added as the statements are met, so a name must be defined above its first use.
    // Uses copy the colour, so defining a name again changes only what comes after it.
    void palette(const Statement& s)
    {
        Cursor c{s};
        const std::string name = c.next().text;
        colours[name] = colourValue(c);
        c.finish();
    }

    // A palette name, h:RRGGBB or h:RRGGBBAA, or four numbers.
    Colour colourValue(Cursor& c)
    {
        // Numbers are tried first, so a palette entry whose name reads as a number cannot be
        // reached here. Once one number is found, all four are needed.
        if (c.peekNumber()) {
            Colour k;
            k.r = c.number();
            k.g = c.number();
            k.b = c.number();
            k.a = c.number();
            return k;
        }
        const Token& t = c.next();
        if (t.text.size() > 2 && t.text.compare(0, 2, "h:") == 0) {
            const std::string hex = t.text.substr(2);
            if (hex.size() != 6 && hex.size() != 8)
                fail(c.s, "\"" + t.text + "\" is not a colour");
            // Alpha starts at 1 and stays so with six digits, as the loop then fills only three
            // parts.
            float v[4] = {1, 1, 1, 1};
            for (size_t k = 0; k < hex.size() / 2; ++k) {
                const int hi = hexDigit(hex[2 * k]), lo = hexDigit(hex[2 * k + 1]);
                if (hi < 0 || lo < 0)
                    fail(c.s, "\"" + t.text + "\" is not a colour");
                // Scales a byte to the range 0 to 1: for "80" the digits are 8 and 0, which make
                // 128, and 128 / 255 is about 0.502.
                v[k] = float(hi * 16 + lo) / 255.0f;
            }
            return {v[0], v[1], v[2], v[3]};
        }
        const auto found = colours.find(t.text);
        if (found == colours.end())
            fail(c.s, "no colour \"" + t.text + "\"");
        return found->second;
    }

    // Tells whether an optional second colour follows. Only a palette name or an h: word counts;
    // numbers do not, as they could belong to something else.
    bool peekColour(Cursor& c) const
    {
        if (c.done() || c.s.words[c.at].quoted)
            return false;
        const std::string& t = c.s.words[c.at].text;
        return colours.count(t) != 0 || t.compare(0, 2, "h:") == 0;
    }

    // The node statement at index i and its block; i ends on its last
    // statement. Returns the node's index.
    size_t node(size_t& i)
    {
        const Statement& s = statements[i];
        OutNode n;
        Cursor c{s};
        if (!c.done()) {
            const Token& name = c.next();
            if (!name.quoted)
                fail(s, "a node's name is quoted");
            n.name = name.text;
        }
        c.finish();
        // The index is fixed and the node stored before its block is read, so a node comes before
        // its children in the list. From here on it is reached by index, since reading children
        // may move the list.
        const size_t index = nodes.size();
        nodes.push_back(std::move(n));
        if (s.opens)
            nodeBlock(i, index);
        // Comes after the block, when it is known whether the node has a text and a stroke.
        addFillLayer(index);
        return index;
    }

    // The font draws a glyph's outline over its fill, so an outlined text is
    // two layers, as the interface makes its own: the node's text is the
    // outline, and a first child without a name draws the fill over it.
    // Texts set through a node's whole subtree change both.
    void addFillLayer(size_t index)
    {
        // A text without a stroke needs no second layer.
        if (!nodes[index].text || nodes[index].text->stroke <= 0)
            return;
        OutNode fill;
        // The copy keeps font, size, wrapping and spacing, so the two layers lay out alike; only
        // the stroke is taken away. The other properties keep their defaults, so the layer sits
        // exactly on its parent.
        fill.text = nodes[index].text;
        fill.text->stroke = 0;
        const size_t child = nodes.size();
        nodes.push_back(std::move(fill));
        // Taken only after the push above, which may move the nodes and would leave an earlier
        // reference dangling.
        auto& children = nodes[index].children;
        // Put before the children already there, so the fill is drawn over the outline but under
        // the node's own children.
        children.insert(children.begin(), child);
    }

    // Reads the statements up to the matching "}" and leaves i on that brace, so the caller's loop
    // step goes past it. node() and animation() do the same for inner blocks, whose statements are
    // therefore never seen here.
    void nodeBlock(size_t& i, size_t index)
    {
        const size_t end = blockEnd(statements, i);
        for (++i; i < end; ++i) {
            const Statement& b = statements[i];
            if (b.head() == "node") {
                const size_t child = node(i);
                nodes[index].children.push_back(child);
            } else if (b.head() == "animate") {
                animation(i, nodes[index]);
            } else if (b.opens) {
                fail(b, "only nodes and animations have blocks");
            } else {
                property(b, nodes[index]);
            }
        }
    }

    // Reads one plain statement into the node. A property given twice keeps its last value, while
    // draw statements add up.
    void property(const Statement& s, OutNode& n)
    {
        Cursor c{s};
        const std::string& p = s.head();
        if (p == "at") {
            n.at[0] = c.number();
            n.at[1] = c.number();
        } else if (p == "pivot") {
            n.pivot[0] = c.number();
            n.pivot[1] = c.number();
        } else if (p == "scale") {
            n.scale[0] = c.number();
            // One number scales both directions alike.
            n.scale[1] = c.done() ? n.scale[0] : c.number();
        } else if (p == "rotate") {
            n.rotate = c.number();
        } else if (p == "colour") {
            n.colour = colourValue(c);
        } else if (p == "hidden") {
            n.hidden = true;
        } else if (p == "clip") {
            n.clip = true;
        } else if (p == "flags") {
            n.flags = c.integer();
        } else if (p == "widget") {
            widget(c, n);
        } else if (p == "text") {
            text(c, n);
        } else if (p == "draw") {
            draw(c, n);
        } else {
            fail(s, "\"" + p + "\" is no node property");
        }
        c.finish();
        // Tested after each statement, so the clash is reported at the second of the two,
        // whichever comes first. A node refers to a single shape and could not show both.
        if (n.text && !n.mesh.empty())
            fail(s, "a node shows either a text or a drawing");
    }

    void widget(Cursor& c, OutNode& n)
    {
        static const char* kinds[] = {"Widget", "Button",       "ListWidget", "Edit",
                                      "ScrollButton", "ScrollSlider", "PopUpButton"};
        WidgetSpec w;
        w.kind = c.next().text;
        if (std::find(std::begin(kinds), std::end(kinds), w.kind) == std::end(kinds))
            fail(c.s, "\"" + w.kind + "\" is no widget kind");
        w.x = c.number();
        w.y = c.number();
        w.w = c.number();
        w.h = c.number();
        // A frame without a width or height is refused, negative sizes included.
        if (w.w <= 0 || w.h <= 0)
            fail(c.s, "a widget's frame has a size");
        while (!c.done()) {
            const std::string key = c.next().text;
            if (key == "margins") {
                w.left = c.number();
                // Either one margin for the four sides or all four: "margins 4 flags 2" sets each
                // side to 4, while "margins 4 6" fails for want of two more numbers.
                if (c.peekNumber()) {
                    w.top = c.number();
                    w.right = c.number();
                    w.bottom = c.number();
                } else {
                    w.top = w.right = w.bottom = w.left;
                }
            } else if (key == "flags") {
                w.flags = c.integer();
            } else if (key == "align") {
                w.alignX = c.integer();
                w.alignY = c.integer();
            } else if (key == "type") {
                w.type = c.integer();
            } else if (key == "direction") {
                w.direction = c.integer();
            } else if (key == "caption") {
                w.caption = c.next().text;
            } else {
                fail(c.s, "\"" + key + "\" is no widget setting");
            }
        }
        // Keeps the inner rectangle, which is the frame less its margins, from getting a negative
        // size. Margins that just fill the frame are allowed.
        if (w.left + w.right > w.w || w.top + w.bottom > w.h)
            fail(c.s, "a widget's margins are wider than its frame");
        n.widget = w;
    }

    void text(Cursor& c, OutNode& n)
    {
        TextSpec t;
        const Token& string = c.next();
        if (!string.quoted)
            fail(c.s, "a text is quoted");
        t.text = string.text;
        // Settings may come in any order, each a key and its value; a repeated one keeps the last
        // value.
        while (!c.done()) {
            const std::string key = c.next().text;
            if (key == "size")
                t.size = c.number();
            else if (key == "stroke")
                t.stroke = c.number();
            else if (key == "colour")
                t.colour = colourValue(c);
            else if (key == "outline")
                t.strokeColour = colourValue(c);
            else if (key == "flags")
                t.flags = c.integer();
            else if (key == "wrap")
                t.wrap = c.number();
            else if (key == "spacing")
                t.lineSpacing = c.number();
            else if (key == "letters")
                t.letterSpacing = c.number();
            else if (key == "font")
                t.font = c.next().text;
            else
                fail(c.s, "\"" + key + "\" is no text setting");
        }
        // Replaces an earlier text of the same node, settings included.
        n.text = t;
    }

    // Every drawing is a set of convex faces, each a fan from its first
    // point, with a colour per point: what a smooth mesh without
    // subdivision draws as plain triangles.
    void draw(Cursor& c, OutNode& n)
    {
        Mesh& m = n.mesh;
        const std::string kind = c.next().text;
        if (kind == "rect") {
            // Declarators in one declaration are evaluated left to right, so the words are taken
            // in the order written. As arguments of one call their order would not be fixed.
            const float x = c.number(), y = c.number(), w = c.number(), h = c.number();
            const Colour top = colourValue(c);
            const Colour bottom = peekColour(c) ? colourValue(c) : top;
            // Top left, top right, bottom right, bottom left. The braces guarantee evaluation from
            // left to right, so the four points get rising indices.
            m.faces.push_back({m.vertex(x, y, top), m.vertex(x + w, y, top),
                               m.vertex(x + w, y + h, bottom), m.vertex(x, y + h, bottom)});
        } else if (kind == "round") {
            const float x = c.number(), y = c.number(), w = c.number(), h = c.number();
            const float r = c.number();
            const Colour top = colourValue(c);
            const Colour bottom = peekColour(c) ? colourValue(c) : top;
            std::vector<int32_t> face;
            for (const auto& [px, py] : roundedOutline(x, y, w, h, r)) {
                // How far down the point lies, from 0 at the top edge to 1 at the bottom: with y
                // 10 and h 40 a point at 20 gives 0.25. A height of 0 takes the top colour instead
                // of dividing by it.
                const float f = h > 0 ? (py - y) / h : 0;
                face.push_back(m.vertex(px, py, mix(top, bottom, f)));
            }
            m.faces.push_back(face);
        } else if (kind == "border") {
            const float x = c.number(), y = c.number(), w = c.number(), h = c.number();
            const float r = c.number(), t = c.number();
            const Colour k = colourValue(c);
            // Taken from the outer radius and passed to both outlines. With r 4 and t 6 the inner
            // radius is 0, yet its corners still give seven points each, as many as the outer
            // ones, which band() needs to pair them.
            const int steps = r > 0 ? 6 : 0;
            band(m, roundedOutline(x, y, w, h, r, steps),
                 roundedOutline(x + t, y + t, w - 2 * t, h - 2 * t, std::max(r - t, 0.0f), steps),
                 k, k);
        } else if (kind == "circle") {
            const float cx = c.number(), cy = c.number(), r = c.number();
            const Colour centre = colourValue(c);
            const Colour rim = peekColour(c) ? colourValue(c) : centre;
            // The face starts at the centre, so its fan runs from there and the colour shades from
            // centre to rim.
            std::vector<int32_t> face{m.vertex(cx, cy, centre)};
            const int steps = 32;
            for (int k = 0; k <= steps; ++k) {
                // The last step wraps to angle 0 and repeats the first rim point exactly, which
                // closes the fan. With 32 steps the face has the centre and 33 rim points.
                const float a = 2 * pi * float(k % steps) / steps;
                face.push_back(m.vertex(cx + r * std::cos(a), cy + r * std::sin(a), rim));
            }
            m.faces.push_back(face);
        } else if (kind == "ring" || kind == "arc") {
            const float cx = c.number(), cy = c.number(), r = c.number(), t = c.number();
            float from = 0, to = 360;
            if (kind == "arc") {
                from = c.number();
                to = c.number();
            }
            const Colour k = colourValue(c);
            // One step for 10 degrees, but at least four: a ring gets 36, an arc of 90 degrees 9,
            // and one of 25 degrees still 4. The size of the angle counts, so an arc may also run
            // backwards.
            const int steps = std::max(4, int(std::fabs(to - from) / 10));
            std::vector<std::pair<float, float>> outer, inner;
            for (int s = 0; s <= steps; ++s) {
                const float a = (from + (to - from) * float(s) / steps) * pi / 180;
                outer.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
                inner.emplace_back(cx + (r - t) * std::cos(a), cy + (r - t) * std::sin(a));
            }
            // Not closed, as the points include both ends; for a ring the last point already lies
            // on the first.
            band(m, outer, inner, k, k, false);
        } else if (kind == "poly" || kind == "fan") {
            const Colour k = colourValue(c);
            std::vector<int32_t> face;
            while (!c.done()) {
                // Two statements, so that x is surely read before y.
                const float x = c.number();
                const float y = c.number();
                face.push_back(m.vertex(x, y, k));
            }
            // Repeats the second point to add the triangle between the last point and it. Points 0
            // 1 2 3 become 0 1 2 3 1, drawn as 0 1 2, 0 2 3 and 0 3 1, all around point 0.
            if (kind == "fan" && face.size() >= 3)
                face.push_back(face[1]);
            if (face.size() < 3)
                fail(c.s, "a polygon has three points at least");
            m.faces.push_back(face);
        } else if (kind == "line") {
            const float x1 = c.number(), y1 = c.number(), x2 = c.number(), y2 = c.number();
            const float t = c.number();
            const Colour k = colourValue(c);
            const float dx = x2 - x1, dy = y2 - y1;
            const float len = std::sqrt(dx * dx + dy * dy);
            // Without a length there is no direction, and the division below would be by zero.
            if (len == 0)
                fail(c.s, "a line has a length");
            // The direction turned by a right angle and cut to half the thickness. From (0, 0) to
            // (10, 0) with t 2 it is (0, 1), so the corners are (0, 1), (10, 1), (10, -1) and (0,
            // -1).
            const float nx = -dy / len * t * 0.5f, ny = dx / len * t * 0.5f;
            m.faces.push_back({m.vertex(x1 + nx, y1 + ny, k), m.vertex(x2 + nx, y2 + ny, k),
                               m.vertex(x2 - nx, y2 - ny, k), m.vertex(x1 - nx, y1 - ny, k)});
        } else if (kind == "star") {
            const float cx = c.number(), cy = c.number(), r1 = c.number(), r2 = c.number();
            const int32_t points = c.integer();
            if (points < 2 || points > 64)
                fail(c.s, "a star has 2 to 64 points");
            const Colour k = colourValue(c);
            // With y pointing down, -90 degrees puts the first tip straight up.
            const float turn = c.done() ? -90 : c.number();
            std::vector<int32_t> face{m.vertex(cx, cy, k)};
            for (int s = 0; s <= 2 * points; ++s) {
                // Tips and notches take turns, 180 / points degrees apart: 36 for a star of five
                // points. The last step, 10 in that case, wraps to the first angle and closes the
                // fan around the centre.
                const float a = (turn + 180.0f * float(s % (2 * points)) / float(points)) * pi / 180;
                // Even steps are tips at r1, odd ones notches at r2. The closing step is even as
                // well, so it meets the first tip.
                const float r = s % 2 == 0 ? r1 : r2;
                face.push_back(m.vertex(cx + r * std::cos(a), cy + r * std::sin(a), k));
            }
            m.faces.push_back(face);
        } else {
            fail(c.s, "\"" + kind + "\" is nothing to draw");
        }
    }

    // A straight blend of all four parts, alpha included: f 0 gives a and f 1 gives b. f is not
    // limited here.
    static Colour mix(const Colour& a, const Colour& b, float f)
    {
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                a.a + (b.a - a.a) * f};
    }

    // Clockwise on screen from the top-left corner's arc; a radius larger
    // than the rectangle allows is cut down.
    // A frame's two outlines share one step count, so that a sharp inner
    // corner repeats its point.
    static std::vector<std::pair<float, float>> roundedOutline(float x, float y, float w, float h,
                                                               float r, int steps = -1)
    {
        // Steps are the pieces of one corner's arc. Six give seven points a corner and 28 in all;
        // none gives the four corners of a plain rectangle.
        if (steps < 0)
            steps = r > 0 ? 6 : 0;
        // At most half the shorter side, so that arcs do not overlap: 10 by 4 with r 5 gets 2. The
        // outer max also turns a negative radius into 0.
        r = std::max(0.0f, std::min(r, std::min(w, h) * 0.5f));
        std::vector<std::pair<float, float>> points;
        const float cx[4] = {x + r, x + w - r, x + w - r, x + r};
        const float cy[4] = {y + r, y + r, y + h - r, y + h - r};
        for (int corner = 0; corner < 4; ++corner) {
            for (int s = 0; s <= steps; ++s) {
                // Each corner covers 90 degrees, the first from 180 to 270, which with y down
                // leads from the left edge to the top edge. The max avoids dividing 0 by 0 when
                // there are no steps.
                const float a = (180.0f + 90.0f * float(corner) + 90.0f * float(s) /
                                 float(std::max(steps, 1))) * pi / 180;
                points.emplace_back(cx[corner] + r * std::cos(a), cy[corner] + r * std::sin(a));
                if (steps == 0)
                    break;
            }
        }
        return points;
    }

    // Quads between two point runs of equal length; closed runs join their
    // ends.
    static void band(Mesh& m, const std::vector<std::pair<float, float>>& outer,
                     const std::vector<std::pair<float, float>>& inner, const Colour& a,
                     const Colour& b, bool closed = true)
    {
        const size_t n = std::min(outer.size(), inner.size());
        if (n < 2)
            return;
        // A closed run has one quad more, from the last point back to the first through the modulo
        // below: 28 points give 28 quads, while the 37 of an open ring give 36.
        const size_t segments = closed ? n : n - 1;
        for (size_t k = 0; k < segments; ++k) {
            const size_t j = (k + 1) % n;
            // Every quad has four points of its own, so neighbours share places but not indices.
            m.faces.push_back({m.vertex(outer[k].first, outer[k].second, a),
                               m.vertex(outer[j].first, outer[j].second, a),
                               m.vertex(inner[j].first, inner[j].second, b),
                               m.vertex(inner[k].first, inner[k].second, b)});
        }
    }

    // Reads an animate block into the node and leaves i on its closing brace. The table of widths
    // serves both as the list of attributes that can be animated and as the count of numbers a key
    // takes.
    void animation(size_t& i, OutNode& n)
    {
        const Statement& s = statements[i];
        Cursor c{s};
        Animation a;
        a.attribute = c.next().text;
        static const std::map<std::string, size_t> widths = {
            {"at", 2}, {"scale", 2}, {"rotate", 1}, {"colour", 4}, {"visible", 1}};
        const auto width = widths.find(a.attribute);
        if (width == widths.end())
            fail(s, "\"" + a.attribute + "\" cannot be animated");
        const Token& name = c.next();
        if (!name.quoted)
            fail(s, "a sequence's name is quoted");
        a.sequence = name.text;
        c.finish();
        if (!s.opens)
            fail(s, "an animation is: animate ATTRIBUTE \"sequence\" {");
        const size_t end = blockEnd(statements, i);
        for (++i; i < end; ++i) {
            const Statement& k = statements[i];
            if (k.head() != "key" || k.opens)
                fail(k, "an animation holds keys: key TIME VALUE... [smooth S]");
            Cursor kc{k};
            Key key;
            key.time = kc.integer();
            // A colour goes through colourValue, so a key may name a palette entry as well as give
            // four numbers.
            if (a.attribute == "colour") {
                const Colour v = colourValue(kc);
                key.value = {v.r, v.g, v.b, v.a};
            } else {
                for (size_t v = 0; v < width->second; ++v)
                    key.value.push_back(kc.number());
            }
            // The smoothness may be left out and is then 0, but nothing else may follow the value.
            if (!kc.done()) {
                if (kc.next().text != "smooth")
                    fail(k, "after a key's value comes only \"smooth S\"");
                key.smoothness = kc.number();
            }
            kc.finish();
            a.keys.push_back(key);
        }
        if (a.keys.empty())
            fail(s, "an animation has keys");
        n.animations.push_back(std::move(a));
    }

    // ----- the flat description -----

    static std::string quote(const std::string& text)
    {
        // Escapes just what would end the text or the line early, so the description's reader gets
        // back the same string. Other bytes pass unchanged.
        std::string q = "\"";
        for (char ch : text) {
            if (ch == '"' || ch == '\\')
                q += '\\', q += ch;
            else if (ch == '\n')
                q += "\\n";
            else
                q += ch;
        }
        return q + "\"";
    }

    static std::string num(float v)
    {
        std::ostringstream s;
        // Nine significant digits are enough to bring any float back exactly; 0.1f is written as
        // 0.100000001.
        s.precision(9);
        s << v;
        return s.str();
    }

    static std::string vec(const Colour& k)
    {
        return num(k.r) + " " + num(k.g) + " " + num(k.b) + " " + num(k.a);
    }

    // Frames and sequences of one attribute: frame 0 is the still value;
    // each key of each of the attribute's animations adds its own frame.
    void attribute(std::ostream& out, const std::string& tag, const std::string& type,
                   const std::vector<float>& still, const OutNode& n, const std::string& which,
                   bool always) const
    {
        std::vector<const Animation*> used;
        for (const Animation& a : n.animations)
            if (a.attribute == which)
                used.push_back(&a);
        // An attribute at its default is left out, unless an animation needs its frames or the
        // caller wants it always.
        if (used.empty() && !always)
            return;
        auto frame = [&](const std::vector<float>& v) {
            out << "    frame";
            if (which == "scale") {
                // The deformation matrix, column by column.
                out << ' ' << num(v[0]) << " 0 0 0 0 " << num(v[1]) << " 0 0 0 0 1 0 0 0 0 1";
            } else if (which == "rotate") {
                // Turning in the plane is a rotation about z, the third part of the vector.
                out << " 0 0 " << num(v[0]);
            } else if (which == "visible") {
                // The attribute holds integers, so a fraction is cut off: 0.9 is written as 0.
                out << ' ' << int(v[0]);
            } else {
                for (float f : v)
                    out << ' ' << num(f);
            }
            out << '\n';
        };
        out << "  " << tag << " attribute " << type << " {\n";
        frame(still);
        // Key frames are numbered on from the still value across all sequences: with two keys in
        // the first and three in the second, they use frames 1 to 2 and 3 to 5. Both loops must go
        // through the animations and keys in the same order for the numbers to match.
        int32_t next = 1;
        for (const Animation* a : used)
            for (const Key& k : a->keys)
                frame(k.value);
        for (const Animation* a : used) {
            out << "    sequence " << quote(a->sequence) << " {\n";
            for (const Key& k : a->keys)
                out << "      key " << next++ << ' ' << k.time << ' ' << num(k.smoothness) << '\n';
            out << "    }\n";
        }
        out << "  }\n";
    }

    // Text and colours are written as attributes with a single frame, since a node's animations do
    // not reach into its text; the sizes and spacings are plain values.
    static void emitTextShape(std::ostream& out, const TextSpec& t)
    {
        out << "TextShape {\n  TextShape.string attribute wstring {\n    frame " << quote(t.text)
            << "\n  }\n";
        out << "  TextShape.color attribute vec4 {\n    frame " << vec(t.colour) << "\n  }\n";
        out << "  TextShape.strokeColor attribute vec4 {\n    frame " << vec(t.strokeColour)
            << "\n  }\n";
        out << "  TextShape.pixelSize float " << num(t.size) << '\n';
        out << "  TextShape.strokeRadius float " << num(t.stroke) << '\n';
        out << "  TextShape.lineSpacing float " << num(t.lineSpacing) << '\n';
        out << "  TextShape.spacing float " << num(t.letterSpacing) << '\n';
        out << "  TextShape.wrapWidth float " << num(t.wrap) << '\n';
        out << "  TextShape.flags int " << t.flags << '\n';
        out << "  TextShape.fontName string " << quote(t.font) << "\n}\n";
    }

    static void emitMeshShape(std::ostream& out, const Mesh& m)
    {
        // The one count serves positions, colours and flags, which must agree in length; vertex()
        // sees to that.
        const size_t count = m.colours.size();
        out << "SmoothMeshShape {\n  SmoothMeshShape.subdivisions int 0\n";
        out << "  SmoothMeshShape.vertexPositions array vec2 {\n    size " << count << "\n    frame";
        for (float f : m.xy)
            out << ' ' << num(f);
        out << "\n  }\n  SmoothMeshShape.vertexColors array vec4 {\n    size " << count
            << "\n    frame";
        for (const Colour& k : m.colours)
            out << ' ' << vec(k);
        out << "\n  }\n  SmoothMeshShape.vertexFlags int " << count;
        for (size_t v = 0; v < count; ++v)
            out << " int 1";
        out << '\n';
        for (const auto& face : m.faces) {
            // The number of points comes first, then their indices, so faces of different sizes
            // can follow one another.
            out << "  SmoothMeshShape.face int " << face.size();
            for (int32_t v : face)
                out << " int " << v;
            out << '\n';
        }
        out << "}\n";
    }

    // Numbers each node's shape in file order; -1 for a node without one.
    std::vector<int32_t> emitShapes(std::ostream& out) const
    {
        // Starts at -1 for every node, which emitNodes reads as no shape.
        std::vector<int32_t> shapeOf(nodes.size(), -1);
        int32_t shapes = 0;
        // From 1, as node 0 is the caller's node and has nothing of its own to write. The other
        // writers of node parts begin there too.
        for (size_t k = 1; k < nodes.size(); ++k) {
            const OutNode& n = nodes[k];
            if (n.text)
                emitTextShape(out, *n.text);
            else if (!n.mesh.empty())
                emitMeshShape(out, n.mesh);
            else
                continue;
            // Counts only shapes really written, matching the loader, which gives each shape
            // element the next number from 0.
            shapeOf[k] = shapes++;
        }
        return shapeOf;
    }

    void emitTransformations(std::ostream& out) const
    {
        // Writes one for every node, even without any settings, so that node k owns number k - 1
        // and no table is needed. Skipping one would shift all that follow.
        for (size_t k = 1; k < nodes.size(); ++k) {
            const OutNode& n = nodes[k];
            out << "Transformation {\n";
            attribute(out, "Transformation.translation", "vec2", {n.at[0], n.at[1]}, n, "at", true);
            out << "  Transformation.pivot attribute vec2 {\n    frame " << num(n.pivot[0]) << ' '
                << num(n.pivot[1]) << "\n  }\n";
            // Rotation and scale are left out when they change nothing, while the position is
            // always written.
            attribute(out, "Transformation.rotation", "vec3", {n.rotate}, n, "rotate",
                      n.rotate != 0);
            attribute(out, "Transformation.deformation", "matrix", {n.scale[0], n.scale[1]}, n,
                      "scale", n.scale[0] != 1 || n.scale[1] != 1);
            out << "}\n";
        }
    }

    void emitDisplays(std::ostream& out) const
    {
        // One for each node in the same order as the transformations, as emitNodes uses k - 1 for
        // both.
        for (size_t k = 1; k < nodes.size(); ++k) {
            const OutNode& n = nodes[k];
            out << "Display {\n";
            attribute(out, "Display.visibility", "int", {n.hidden ? 0.0f : 1.0f}, n, "visible",
                      true);
            attribute(out, "Display.fillColor", "vec4",
                      {n.colour.r, n.colour.g, n.colour.b, n.colour.a}, n, "colour", true);
            if (n.clip)
                out << "  Display.clipping attribute int {\n    frame 1\n  }\n";
            out << "}\n";
        }
    }

    static void emitWidget(std::ostream& out, const WidgetSpec& w)
    {
        out << w.kind << " {\n";
        out << "  Widget.bindPos vec2 " << num(w.x) << ' ' << num(w.y) << '\n';
        out << "  Widget.bindSize vec2 " << num(w.w) << ' ' << num(w.h) << '\n';
        // The frame less its margins: a frame at 10 20 of 100 by 50 with margins of 4 has its
        // inner part at 14 24, with a size of 92 by 42. The current frame written below equals the
        // design frame.
        out << "  Widget.innerBindPos vec2 " << num(w.x + w.left) << ' ' << num(w.y + w.top) << '\n';
        out << "  Widget.innerBindSize vec2 " << num(w.w - w.left - w.right) << ' '
            << num(w.h - w.top - w.bottom) << '\n';
        out << "  Widget.framePos vec2 " << num(w.x) << ' ' << num(w.y) << '\n';
        out << "  Widget.frameSize vec2 " << num(w.w) << ' ' << num(w.h) << '\n';
        if (w.flags)
            out << "  Widget.flags int " << w.flags << '\n';
        // Zero values are left out here and above, unlike the optional settings below, which are
        // written whenever they were given, 0 included.
        if (w.alignX)
            out << "  Widget.horizontalAlignment int " << w.alignX << '\n';
        if (w.alignY)
            out << "  Widget.verticalAlignment int " << w.alignY << '\n';
        if (w.type)
            out << "  Button.type int " << *w.type << '\n';
        if (w.direction)
            out << "  " << w.kind << ".direction int " << *w.direction << '\n';
        if (w.caption)
            out << "  Widget.caption wstring " << quote(*w.caption) << '\n';
        out << "}\n";
    }

    // Numbers each node's widget in file order; -1 for a node without one.
    std::vector<int32_t> emitWidgets(std::ostream& out) const
    {
        std::vector<int32_t> widgetOf(nodes.size(), -1);
        int32_t widgets = 0;
        // Widgets have their own count, apart from shapes, so a node's two numbers seldom agree.
        for (size_t k = 1; k < nodes.size(); ++k) {
            if (!nodes[k].widget)
                continue;
            emitWidget(out, *nodes[k].widget);
            widgetOf[k] = widgets++;
        }
        return widgetOf;
    }

    void emitNodes(std::ostream& out, const std::vector<int32_t>& shapeOf,
                   const std::vector<int32_t>& widgetOf) const
    {
        for (size_t k = 0; k < nodes.size(); ++k) {
            const OutNode& n = nodes[k];
            out << "Node {\n";
            if (k > 0) {
                if (n.name)
                    out << "  Node.wname wstring " << quote(*n.name) << '\n';
                // Node 0 has no transformation or display, hence the difference of one.
                out << "  Node.transformation int " << k - 1 << '\n';
                out << "  Node.display int " << k - 1 << '\n';
                if (shapeOf[k] >= 0)
                    out << "  Node.shape int " << shapeOf[k] << '\n';
                if (widgetOf[k] >= 0)
                    out << "  Node.widget int " << widgetOf[k] << '\n';
                if (n.flags)
                    out << "  Node.flags int " << n.flags << '\n';
            }
            // Nodes are written in list order, so a child's index in the list is its number in the
            // file. It may point further down, as the loader links children after reading all
            // nodes.
            for (size_t child : n.children)
                out << "  Node.child int " << child << '\n';
            out << "}\n";
        }
    }

    std::string emit() const
    {
        std::ostringstream out;
        out << "QuoralGraphics int 1\n";
        // Shapes, transformations, displays and widgets are numbered in file
        // order; every node but the first owns one transformation and one
        // display, and its shape and widget when it has them.
        const std::vector<int32_t> shapeOf = emitShapes(out);
        emitTransformations(out);
        emitDisplays(out);
        const std::vector<int32_t> widgetOf = emitWidgets(out);
        emitNodes(out, shapeOf, widgetOf);
        return out.str();
    }

    std::vector<Statement> statements;
    std::map<std::string, Colour> colours;
    std::vector<OutNode> nodes;
};

} // namespace outline_form

bool translateSceneOutline(const std::string& text, std::string& description, std::string& error)
{
    // The description is set only when the whole outline could be read; otherwise it keeps what it
    // held and the error gets the message.
    try {
        description = outline_form::OutlineCompiler().compile(text);
    } catch (const outline_form::OutlineError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// Looks at the first line that is neither blank nor a comment and compares its first word, so a
// leading comment block does not hide the mark. A text with no such line is not an outline.
bool isSceneOutline(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        // The last line may lack its line end; find then gives npos, which the min turns into the
        // text's size.
        const size_t end = std::min(text.find('\n', i), text.size());
        const std::string line = text.substr(i, end - i);
        const size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos && line[first] != '#') {
            const size_t last = line.find_first_of(" \t\r#", first);
            return line.substr(first, last == std::string::npos ? std::string::npos : last - first) ==
                   "outline";
        }
        i = end + 1;
    }
    return false;
}

} // namespace quoral
