/*
 * Checks percentEncoded: bytes outside the unreserved set and the extra characters passed come out
 * as upper-case %XX, with é as its two UTF-8 bytes.
 */
#include "platform/core/percent_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(PercentEncoding, KeepsOnlyUnreservedCharactersAndThoseAskedFor) {
    EXPECT_EQ(core::percentEncoded("a b/c?d=é~_.-"), "a%20b%2Fc%3Fd%3D%C3%A9~_.-");
    EXPECT_EQ(core::percentEncoded("/tmp/a b:c", "/"), "/tmp/a%20b%3Ac");
    EXPECT_EQ(core::percentEncoded(""), "");
}

}  // namespace
