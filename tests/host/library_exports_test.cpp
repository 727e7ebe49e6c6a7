/*
 * Checks the built library's dynamic symbols from outside the program. dlopen must resolve the
 * three entry points and must not resolve a mangled internal function. The defined dynamic symbols
 * that nm lists must be exactly those three names. LIBRARY_PATH is a string-literal macro, pasted
 * into both the dlopen call and the nm command.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

// Returns a command's whole standard output. pclose is the deleter, so the pipe is closed on every
// path. If popen fails the pointer is null, the loop never runs and the result is empty, so the
// export check then sees an empty set.
std::string run(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buf{};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) {
        out += buf.data();
    }
    return out;
}

TEST(LibraryExportsTest, TheThreeEntryPointsResolve) {
    void* library = dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"DBSync", "Ex_F_ConsultaPedidos", "LibExit"}) {
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    }
    // The library's own code stays hidden (library::load here).
    EXPECT_EQ(dlsym(library, "_ZN7library4loadEv"), nullptr);
    dlclose(library);
}

TEST(LibraryExportsTest, NoOtherSymbolIsExported) {
    // Each line is read as three tokens: address, kind and name, which is the layout nm gives
    // defined symbols. Only the names are kept, so duplicates collapse in the set.
    std::istringstream lines(run("nm -D --defined-only '" LIBRARY_PATH "'"));
    std::set<std::string> exported;
    std::string address, kind, name;
    while (lines >> address >> kind >> name) {
        exported.insert(name);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"DBSync", "Ex_F_ConsultaPedidos", "LibExit"}));
}

}  // namespace
