#pragma once
// What a launcher sees of the startup notifications on an X server: the messages sent to the root
// window, each whole.

#include <map>
#include <string>
#include <vector>

struct _XDisplay;

namespace testing_support {

class StartupMessages {
public:
    // Listens on the connection's root window from now on.
    explicit StartupMessages(_XDisplay* x);
    // The messages received so far, the pieces of one sender's window joined up to the closing NUL.
    const std::vector<std::string>& Read();

private:
    _XDisplay* x_;
    unsigned long begin_, more_;
    std::map<unsigned long, std::string> pieces_;
    std::vector<std::string> messages_;
};

} // namespace testing_support
