#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quoral {

// Compiles a readable scene description into a tagged scene file, so that
// the project's scenes are written from text kept in the repository.
//
// One statement a line; "#" starts a comment; words are separated by blanks
// and a text in double quotes is one word (\" \\ \n and \xHH escapes; other
// bytes pass as UTF-8, which wide strings turn into UTF-16). A statement is
// an element: its tag, then what its chunk holds.
//
//   Tag {                 a container: the elements up to a line "}"
//   Tag type value...     a value element; several typed values may follow
//                         one another (a "Node.variable" holds two strings)
//   Tag attribute type {  an attribute element (type int, wstring, float,
//     frame value           vec2, vec3, vec4 or matrix): frames are its
//     sequence "name" {     values 0, 1, ... in order; a sequence holds
//       key frame time smoothness        keys
//     }
//   }
//   Tag array type {      an array attribute (type float, vec2 or vec4):
//     size n              the element count, then frames of n values each
//     frame value...
//   }
//
// Value types: int, float, string, wstring, vec2, vec3, vec4, matrix (16
// floats, column by column) and the byte arrays "bytes" and "zbytes" (an
// int32 count, then the bytes; zbytes deflates them), each followed by hex
// digits or by "repeat count byte...", the bytes repeated count times.
//
// A text whose first statement is "outline" is in the outline form below
// and is translated into this form first.
//
// False with a message naming the line for anything it cannot read.
bool compileSceneDescription(const std::string& text, std::vector<uint8_t>& file,
                             std::string& error);

// The outline form: a scene as a tree of nodes, one node a line or block,
// for scenes written by hand. Statements end at a line end or ";"; "{"
// opens a block that "}" closes; "#" starting a word comments out the rest
// of the line.
//
//   outline                      first statement
//   colour NAME COLOUR           a palette entry
//   template NAME { ... }        statements that "like NAME w1 w2..." puts
//                                in its place, $1..$9 standing for the words
//   node "name" { ... }          a node (the name may be left out); at the
//                                top level, a child of the node loaded under
//
// A node's statements:
//   at X Y | pivot X Y | scale SX [SY] | rotate DEGREES
//   colour COLOUR                its display's fill, which tints its shape
//   hidden | clip | flags N      visibility 0, clipping, node flags
//   widget KIND X Y W H [margins M | margins L T R B] [flags N] [align H V]
//          [type N] [direction N] [caption "text"]
//                                KIND: Widget Button ListWidget Edit
//                                ScrollButton ScrollSlider PopUpButton; the
//                                frame is the design, the margins keep their
//                                size when the frame is stretched
//   text "string" [size S] [stroke R] [colour C] [outline C] [flags F]
//          [wrap W] [spacing L] [letters L] [font "file"]
//                                the font is "resource1.dat" unless named
//   draw rect X Y W H C [C2]     C2: the colour at the bottom edge
//   draw round X Y W H R C [C2]  a rounded rectangle
//   draw border X Y W H R T C    a rounded frame T wide inside that outline
//   draw circle X Y R C [C2]     C2: the colour at the rim
//   draw ring X Y R T C | draw arc X Y R T FROM TO C   (degrees, y down)
//   draw poly C X Y X Y...       a convex polygon
//   draw fan C X Y X Y...        a polygon seen whole from its first point
//   draw line X1 Y1 X2 Y2 T C | draw star X Y R1 R2 POINTS C [TURN]
//   animate at|scale|rotate|colour|visible "sequence" {
//     key TIME VALUE... [smooth S]     frame 0 is the still value
//   }
//   node ...                     a child, drawn over the ones before it
// A node shows either one text or one drawing, all its draw statements
// together. A text with a stroke is the outline layer; a first child
// without a name, made for it, draws the text's fill over it. COLOUR is a palette name, h:RRGGBB, h:RRGGBBAA or four numbers.
bool isSceneOutline(const std::string& text);
// The outline as a description of the element form above.
bool translateSceneOutline(const std::string& text, std::string& description,
                           std::string& error);

// The older ".qra" chunk format, written out literally, one statement a
// line:
//   chunk tag {       a chunk: its tag, then its size, filled in at "}"
//   }
//   int v...          32-bit integers
//   float v...        32-bit floats
//   string "text"     a narrow string (its length, then its bytes)
//   wstring "text"    a wide string (its count of UTF-16 units, then them)
bool compileLegacySceneDescription(const std::string& text, std::vector<uint8_t>& file,
                                   std::string& error);

} // namespace quoral
