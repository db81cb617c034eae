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
// False with a message naming the line for anything it cannot read.
bool compileSceneDescription(const std::string& text, std::vector<uint8_t>& file,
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
