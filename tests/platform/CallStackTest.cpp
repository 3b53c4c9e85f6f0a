/*
 * Checks that a raw backtrace frame is turned into a demangled function name followed by the file
 * name of its module.
 */
#include <gtest/gtest.h>

#include "platform/CallStack.h"

using platform::CallStack;

// Frames as glibc writes them; a checkout may live in a folder whose name holds parentheses.
TEST(CallStack, EachFrameReadsAsItsFunctionAndModule) {
    struct Case {
        const char* frame;
        const char* readable;
    };
    // Without a function name the offset stays, as in "test_x(+0x1c2f)". A plain C name is kept as
    // it is, and a bare address comes back unchanged.
    for (const Case& c : {
             Case{"/work/build/test_x(_Z3fooRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE+0x1f) [0x55d0]",
                  "foo(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&) "
                  "(test_x)"},
             Case{"/work/ci dir (2)/build/test_x(_Z3barv+0x8) [0x55d0]", "bar() (test_x)"},
             Case{"/work/ci (x)/build/test_x(+0x1c2f) [0x55d0]", "test_x(+0x1c2f)"},
             Case{"/lib/libc.so.6(__libc_start_main+0x85) [0x7f00]", "__libc_start_main (libc.so.6)"},
             Case{"[0x55d0]", "[0x55d0]"},
         }) {
        EXPECT_EQ(CallStack::readable(c.frame), c.readable) << c.frame;
    }
}
