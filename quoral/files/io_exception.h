#pragma once
#include <string>

namespace quoral {

// The library's only exceptions, thrown by its file readers and caught by
// whoever loads (a font lookup treats the file as unavailable).
class Exception {
public:
    explicit Exception(std::string message) : text(std::move(message)) {}
    virtual ~Exception() = default;
    virtual const std::string& message() const { return text; }

private:
    std::string text;
};

class IOException : public Exception {
public:
    IOException(std::string message, std::string fileName)
        : Exception(std::move(message)), fileName(std::move(fileName))
    {}

    std::string fileName;
};

// The message is the file's name followed by the complaint, so that a
// failing load says which file it was.
class InvalidFileFormatException : public IOException {
public:
    explicit InvalidFileFormatException(const std::string& fileName)
        : IOException(fileName + " has invalid format.", fileName)
    {}
};

class InvalidVersionException : public IOException {
public:
    explicit InvalidVersionException(const std::string& fileName)
        : IOException(fileName + " has invalid version.", fileName)
    {}
};

} // namespace quoral
