// The recognizer's exceptions. A weight table that does not have the shape
// its net declares is the only failure the nets report.
#pragma once

#include <exception>
#include <string>

namespace vantor {

class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class IOException : public virtual Exception {
public:
    explicit IOException(std::string message = {}) : Exception(std::move(message)) {}
};

class FileException : public virtual Exception {
public:
    explicit FileException(std::string message = {}) : Exception(std::move(message)) {}
};

class FileReadException : public IOException, public FileException {
public:
    explicit FileReadException(std::string message = {})
        : Exception(std::move(message)), IOException(), FileException()
    {
    }
};

} // namespace vantor
