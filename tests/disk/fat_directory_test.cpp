#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk/fat_directory.h"

namespace tembrix {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A root entry from its eleven name bytes, a size and nothing else.
Bytes Entry(const std::string& name11, std::uint32_t size = 16) {
    Bytes entry(32, 0);
    std::copy(name11.begin(), name11.end(), entry.begin());
    entry[11] = 0x20;
    entry[26] = 2;
    for (int i = 0; i < 4; ++i) entry[28 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    return entry;
}

std::vector<std::string> Names(const std::vector<Bytes>& entries) {
    Bytes root;
    for (const Bytes& entry : entries) root.insert(root.end(), entry.begin(), entry.end());
    std::vector<std::string> names;
    for (const FatFileEntry& file : ListRootFiles(root)) names.push_back(file.name);
    return names;
}

TEST(FatDirectory, ANameFieldOfOnlyBlanksIsTrimmedToNothingAndNoFurther) {
    // First in the directory: nothing lies before its name field.
    EXPECT_EQ(Names({Entry("        SNG"), Entry("TNB00002SNG")}), (std::vector<std::string>{".SNG", "TNB00002.SNG"}));
    // A blank byte before each blank field: the size's last byte before the
    // name, the name's last blank before the extension.
    EXPECT_EQ(Names({Entry("TNB00001SNG", 0x20000010), Entry("        SNG"), Entry("AB         ")}),
              (std::vector<std::string>{"TNB00001.SNG", ".SNG", "AB"}));
}

} // namespace
} // namespace tembrix
