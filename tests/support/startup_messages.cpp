/*
 * Collects the startup-notification messages sent to the root window: the constructor subscribes
 * to the root window's events, and Read drains what is pending, joining the 20-byte pieces of each
 * sender's window until a NUL ends the message.
 */
#include "tests/support/startup_messages.h"

#include <X11/Xlib.h>

namespace testing_support {

StartupMessages::StartupMessages(Display* x)
    : x_(x), begin_(XInternAtom(x, "_NET_STARTUP_INFO_BEGIN", False)),
      more_(XInternAtom(x, "_NET_STARTUP_INFO", False)) {
    XSelectInput(x, DefaultRootWindow(x), PropertyChangeMask);
    XSync(x, False);
}

const std::vector<std::string>& StartupMessages::Read() {
    XSync(x_, False);
    while (XPending(x_)) {
        XEvent e;
        XNextEvent(x_, &e);
        if (e.type != ClientMessage || e.xclient.format != 8 ||
            (e.xclient.message_type != begin_ && e.xclient.message_type != more_))
            continue;
        std::string& text = pieces_[e.xclient.window];
        // A BEGIN piece drops any unfinished text from that window.
        if (e.xclient.message_type == begin_)
            text.clear();
        text.append(e.xclient.data.b, 20);
        const size_t end = text.find('\0');
        if (end != std::string::npos) {
            messages_.push_back(text.substr(0, end));
            pieces_.erase(e.xclient.window);
        }
    }
    return messages_;
}

} // namespace testing_support
