// Resources registered from their module headers: tag, id, sub-id, name and data, and the
// headers that are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineFixture.h"
#include "engine/init/ModuleHeader.h"
#include "support/TempDir.h"

namespace {

GofModuleHeader Header(const char* name, void* entry) {
  GofModuleHeader h{};
  h.match = kGofModuleMatch;
  h.tag = GofTag("CODE");
  h.id = 9;
  h.subId = 2;
  std::strncpy(h.name, name, kGofModuleNameBytes - 1);
  h.entry = entry;
  return h;
}

struct ModuleWithData {
  GofModuleHeader header;
  std::uint32_t data[2];
};

TEST(ModuleHeader, RegistersUnderItsTagIdSubIdAndName) {
  qeltest::TempDir dir;
  enginetest::RunningEngine engine(dir.str());
  GofResourceTable& table = *RscStartTable();
  const std::uint16_t used = table.used;
  int entry = 0;
  GofModuleHeader h = Header("RSS14", &entry);
  h.self = &h;
  ASSERT_EQ(RscRegisterModule(&table, &h), kGofOk);
  GofResourceEntry* found = nullptr;
  ASSERT_EQ(RscFindEntry(GofTag("CODE"), 9, 2, &found), kGofOk);
  EXPECT_STREQ(found->name, "RSS14");
  EXPECT_EQ(found->data, &entry);

  // Without an entry the data follows the header.
  ModuleWithData m{Header("ZGRA 7", nullptr), {7, 8}};
  m.header.tag = GofTag("ZGRA");
  m.header.self = &m.header;
  ASSERT_EQ(RscRegisterModule(&table, &m.header), kGofOk);
  ASSERT_EQ(RscFindEntry(GofTag("ZGRA"), 9, 2, &found), kGofOk);
  EXPECT_EQ(found->data, static_cast<void*>(m.data));

  GofModuleHeader copy = h;  // its own address is not where it lies
  EXPECT_EQ(RscRegisterModule(&table, &copy), kGofBadArgument);
  GofModuleHeader bad = Header("x", &entry);
  bad.self = &bad;
  bad.match = 0x4AFD;
  EXPECT_EQ(RscRegisterModule(&table, &bad), kGofBadArgument);
  bad.match = kGofModuleMatch;
  std::memset(bad.name, 'n', kGofModuleNameBytes);  // no terminator
  EXPECT_EQ(RscRegisterModule(&table, &bad), kGofBadArgument);
  EXPECT_EQ(RscRegisterModule(&table, nullptr), kGofBadArgument);
  EXPECT_EQ(table.used, used + 2);
}

}  // namespace
