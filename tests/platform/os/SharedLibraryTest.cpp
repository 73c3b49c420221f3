#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/SharedLibrary.h"

namespace {

using platform::SharedLibrary;

// A library opened on first use finds its functions, and says which library or which function is missing
// instead of handing out a null pointer silently.
TEST(SharedLibraryTest, FindsFunctionsAndNamesWhatIsMissing) {
    SharedLibrary libc("libc.so.6");
    int (*absolute)(int) = nullptr;
    libc.Find(absolute, "abs");
    ASSERT_TRUE(libc.ok()) << libc.error();
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ(absolute(-3), 3);

    void (*none)() = nullptr;
    libc.Find(none, "citybus_no_such_function");
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(libc.error().find("libc.so.6 has no citybus_no_such_function"), std::string::npos) << libc.error();

    SharedLibrary missing("libcitybus-missing.so.1");
    missing.Find(absolute, "abs");
    EXPECT_EQ(absolute, nullptr);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind("libcitybus-missing.so.1 cannot be opened", 0), 0u) << missing.error();
}

}  // namespace
