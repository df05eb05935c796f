#pragma once

#include <cerrno>
#include <cstdio>
#include <string_view>

// Where the UTF-8 text of standard output or standard error goes. Writes
// are buffered: they reach their place at Flush, or when the buffer is full.
class ITextOutput {
public:
    virtual ~ITextOutput() = default;
    // False when the text could not be taken or written out.
    virtual bool Write(std::string_view text) = 0;
    virtual bool Flush() = 0;
    // The errno of the last failure.
    virtual int Error() const = 0;
};

// A C stream, which takes the bytes as they are and buffers as it is set to.
class FileOutput : public ITextOutput {
public:
    explicit FileOutput(std::FILE* file) : m_file(file) {}

    bool Write(std::string_view text) override {
        return std::fwrite(text.data(), 1, text.size(), m_file) == text.size() || Failed();
    }
    bool Flush() override { return (std::fflush(m_file) == 0 && !std::ferror(m_file)) || Failed(); }
    int Error() const override { return m_error; }

private:
    bool Failed() {
        m_error = errno;
        return false;
    }

    std::FILE* m_file;
    int m_error = 0;
};
