/*
 * Checks that temporary file names take the form .kestrum-<process id>-<number>.tmp. It also
 * checks that temporaryFileOwner gives the process id back only from a bare name of exactly that
 * form.
 */
#include "common/platform/temporary_file_name.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestrum {
namespace {

TEST(TemporaryFileName, OwnerIsReadBackOnlyFromNamesOfThatForm) {
    struct Case {
        const char* name;
        std::string fileName;
        std::optional<std::uint32_t> owner;
    };
    // The process id must fit in 32 bits, so 4294967296 is refused. A second number of eleven
    // digits is refused too, as are a sign, an empty number, another letter case, a directory in
    // front and a name without the leading dot.
    const Case cases[] = {
        {"made here", temporaryFileName(4321, 7), 4321},
        {"largest process id", temporaryFileName(4294967295u, 0), 4294967295u},
        {"process id 0", ".kestrum-0-0.tmp", 0},
        {"process id too large", ".kestrum-4294967296-0.tmp", std::nullopt},
        {"number too large", ".kestrum-12-99999999999.tmp", std::nullopt},
        {"no number", ".kestrum-12-.tmp", std::nullopt},
        {"no process id", ".kestrum--3.tmp", std::nullopt},
        {"sign", ".kestrum-+12-3.tmp", std::nullopt},
        {"other extension", ".kestrum-12-3.tmpx", std::nullopt},
        {"upper case", ".KESTRUM-12-3.TMP", std::nullopt},
        {"without the dot", "kestrum-12-3.tmp", std::nullopt},
        {"the settings file", "Kestrum.ini", std::nullopt},
        {"a name of the old Windows form", "Kestrum.ini.12.tmp", std::nullopt},
        {"in a path", "/x/.kestrum-12-3.tmp", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(temporaryFileOwner(c.fileName), c.owner) << c.name;
    EXPECT_EQ(temporaryFileName(12, 3), ".kestrum-12-3.tmp");
}

}  // namespace
}  // namespace kestrum
