// What the host program prints reaches its file or pipe as it is printed
// (a session killed in a long run keeps it), and a key pressed during a
// line goes down at the look of the system it was given for.

#include "host/KeyDuringLine.h"
#include "host/ScriptLine.h"
#include "host/SessionOutput.h"

#include "platform/gui/Window.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// A stream buffer that keeps only what was handed on (flushed): what a
// reader at the other end of a pipe has seen.
class PipeBuffer : public std::streambuf {
public:
    std::string delivered;

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) pending_ += static_cast<char>(c);
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int sync() override {
        delivered += pending_;
        pending_.clear();
        return 0;
    }

private:
    std::string pending_;
};

TEST(SessionOutput, EveryTextIsHandedOnAsItIsPrinted) {
    PipeBuffer pipe;
    std::ostream stream(&pipe);
    host::SessionOutput out(stream);
    out.write("Command: Run\n");
    EXPECT_EQ(pipe.delivered, "Command: Run\n");
    out.write("\nThe operation file has been saved.");
    EXPECT_EQ(pipe.delivered, "Command: Run\n\nThe operation file has been saved.");
    out.startLine();
    EXPECT_EQ(pipe.delivered, "Command: Run\n\nThe operation file has been saved.\n");
}

std::vector<std::string> Words(const std::string& line) { return host::ParseScriptLine("t", 1, line).words; }

// The key is seen down at exactly one look: the n-th look at that key, or
// the first look once the span has passed.
TEST(KeyDuringLine, KeyGoesDownAtTheLookItWasGivenFor) {
    struct Case {
        const char* line;
        int downAtLook;   // 1-based; 0: never within the looks made
    };
    const Case cases[] = {
        {"press-during-run esc", 1},
        {"press-during-run esc after 3 steps", 3},
        {"press-during-run esc after 40 ms", 5},
        {"press-during-run esc after 0.04 s", 5},
        {"press-during-run esc after 20 steps", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        xq::gui::ScopedManualClock clock(1000);
        const host::KeyPress press = host::ParseKeyPress(Words(c.line), 1, VK_ESCAPE, "t:1");
        std::vector<int> downAt;
        {
            host::KeyDuringLine keyboard(press);
            for (int look = 1; look <= 10; ++look) {
                // Another key looked at does not count as a look at Esc.
                (void)GetAsyncKeyState(VK_RETURN);
                if (GetAsyncKeyState(VK_ESCAPE) < 0) downAt.push_back(look);
                xq::gui::AdvanceClock(10);
            }
            EXPECT_EQ(keyboard.pressed(), c.downAtLook != 0);
        }
        EXPECT_EQ(downAt, c.downAtLook ? std::vector<int>{c.downAtLook} : std::vector<int>{});
        EXPECT_GE(GetAsyncKeyState(VK_ESCAPE), 0); // let go when the line is over
    }
}

TEST(KeyDuringLine, MalformedPressesAreErrors) {
    for (const char* line : {"press-during-run esc after", "press-during-run esc after 0 steps",
                             "press-during-run esc after 2.5 steps", "press-during-run esc after 3 minutes",
                             "press-during-run esc 3 steps", "press-during-run esc after x ms"}) {
        SCOPED_TRACE(line);
        EXPECT_THROW(host::ParseKeyPress(Words(line), 1, VK_ESCAPE, "t:1"), host::ScriptError);
    }
}

} // namespace
