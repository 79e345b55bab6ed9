#pragma once
// The process's standard error as the layer's own code shapes it, and its last words.

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::detail {

// Hands the text to the handler of SetLastWordsHandler, if any; nothing it throws leaves.
void SayLastWords(const std::string& text);

// What other libraries write on standard error while something is tried again and again (a
// display library's complaint about its runtime folder at each try of the display), shown once:
// while captured, each line written through the C library's stderr is passed on as it comes,
// unless a capture of this object passed it on before. Nothing is held back, so a process that ends
// inside a capture (an exit, a signal) loses no line; a piece without its line's end, which the
// stream holds until the end comes, goes out with any flush of the stream (an exit flushes it).
// What is written on the descriptor itself passes as it is.
class TRepeatedLines {
public:
    TRepeatedLines() = default;
    ~TRepeatedLines() { Release(); }
    TRepeatedLines(const TRepeatedLines&) = delete;
    TRepeatedLines& operator=(const TRepeatedLines&) = delete;

    // From now on until Release, stderr leaves out the repeats. Does nothing while another object
    // captures, or where the stream cannot be made: the lines then go out as they are.
    void Capture();
    // stderr back as it was; what the stream held goes out.
    void Release();

private:
    // The one stream that stands for stderr in every capture, made once and never closed: another
    // thread may still write to it after a capture ends, through the stderr it read before.
    static FILE* Stream();
    // Its writer: the lines of data passed on, but for repeats while an object captures.
    static ssize_t Write(void* cookie, const char* data, size_t size);

    FILE* previous_ = nullptr; // stderr before the capture, while one stands
    std::vector<std::string> seen_;
};

} // namespace platform::detail
