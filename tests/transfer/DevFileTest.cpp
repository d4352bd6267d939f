#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DwuFixture.h"
#include "platform/ByteOrder.h"
#include "transfer/DevFile.h"
#include "transfer/TabFormat.h"

namespace {

using dwutest::slurp;
using dwutest::spit;

class DevFile : public dwutest::DwuTest {
 protected:
  std::string path() { return dir.file("devtcp"); }
  DwuResult fill(DeviceRecord& r) {
    std::memset(&r, 0, sizeof r);
    return dwu_filldev(path().c_str(), &r);
  }
  // A device file holding the defaults, with its record cut or extended to a data length.
  std::string with_length(int datalen, const std::string& base) {
    std::string b = base.substr(0, TAB_HEAD_HE922 + 2);
    std::string rec = base.substr(TAB_HEAD_HE922 + 2);
    rec.resize(static_cast<size_t>(datalen), 'Z');
    plat::PutLe16(reinterpret_cast<uint8_t*>(b.data()) + TAB_HEAD_HE922, static_cast<uint16_t>(datalen + 2));
    return b + rec;
  }
  std::string created() {
    DeviceRecord r;
    EXPECT_EQ(fill(r), DWU_E_DEVDEFAULT);
    return slurp(path());
  }
};

TEST_F(DevFile, MissingFileIsCreatedWithDefaultsAndOwnerOnly) {
  ::setenv("DWU_LOG", "/var/log/dwu", 1);
  DeviceRecord r;
  ASSERT_EQ(fill(r), DWU_E_DEVDEFAULT);
  struct stat st {};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "it holds the login password";
  std::string b = slurp(path());
  ASSERT_EQ(b.size(), 1346u + 246u);
  TabHead h;
  ASSERT_TRUE(tab_head_read(reinterpret_cast<const uint8_t*>(b.data()), b.size(), h));
  EXPECT_EQ(std::string(h.name, 6), "DEVICE");
  ASSERT_EQ(h.fields.size(), 41u);
  EXPECT_EQ(std::string(h.fields[21].sym, 4), "PTXT");
  EXPECT_EQ(h.fields[21].opt, 1);
  EXPECT_EQ(h.blklen, 244);
  EXPECT_EQ(h.blkanz, 1u);
  EXPECT_EQ(plat::GetLe16(reinterpret_cast<const uint8_t*>(b.data()) + 1346), 246);

  // The second run reads the defaults back.
  ASSERT_EQ(fill(r), 0);
  EXPECT_STREQ(r.DEVI, "COM1");
  EXPECT_EQ(r.BAUD, 19200);
  EXPECT_EQ(r.DSTA, 3);
  EXPECT_EQ(r.SRCA, 1);
  EXPECT_EQ(r.DBIT, 8);
  EXPECT_STREQ(r.PARI, "N");
  EXPECT_EQ(r.PROT, 2);
  EXPECT_STREQ(r.STYP, "S");
  EXPECT_STREQ(r.IAKT, "N");
  EXPECT_STREQ(r.IDNA, "UHR");
  EXPECT_EQ(r.MOST, 1);
  EXPECT_EQ(r.RCMD, 1);
  EXPECT_EQ(r.LOZE, 24);
  EXPECT_STREQ(r.ELOG, "/var/log/dwu/dwu_err.log");
  EXPECT_EQ(r.INMO, 1);
  EXPECT_EQ(r.AUSW, 100);
  EXPECT_EQ(r.MTMO, 5);
  EXPECT_EQ(r.FLOW, 2);
  EXPECT_EQ(r.RETR, 3);
}

TEST_F(DevFile, TheFiveRecordForms) {
  std::string base = created();
  struct Case {
    int datalen;
    int16_t mtmo, flow;
  } cases[] = {{232, 5, 1}, {234, 5, 1}, {236, 5, 2}, {244, 5, 2}, {282, 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datalen);
    std::string b = with_length(c.datalen, base);
    if (c.datalen == 234) plat::PutLe16(reinterpret_cast<uint8_t*>(b.data()) + 1348 + 232, 9);  // MTMO
    spit(path(), b);
    DeviceRecord r;
    ASSERT_EQ(fill(r), 0);
    EXPECT_STREQ(r.DEVI, "COM1");
    EXPECT_EQ(r.TOUT, 0);
    EXPECT_EQ(r.MTMO, c.datalen == 234 ? 9 : c.mtmo);
    EXPECT_EQ(r.FLOW, c.flow);
    EXPECT_EQ(r.KENN, c.datalen == 236 ? 0 : r.KENN);
  }
}

TEST_F(DevFile, OtherLengthsReadNoKey) {
  std::string base = created();
  for (int len : {100, 240, 296}) {
    std::string b = with_length(len, base);
    spit(path(), b);
    DeviceRecord r;
    ASSERT_EQ(fill(r), 0) << len;
    EXPECT_STREQ(r.DEVI, "") << len;
    EXPECT_EQ(r.BAUD, 0);
  }
  // A length word above 298 counts as 296: no key read.
  std::string b = base;
  plat::PutLe16(reinterpret_cast<uint8_t*>(b.data()) + 1346, 400);
  spit(path(), b);
  DeviceRecord r;
  ASSERT_EQ(fill(r), 0);
  EXPECT_EQ(r.BAUD, 0);
}

TEST_F(DevFile, DamagedFiles) {
  std::string base = created();
  DeviceRecord r;
  spit(path(), base.substr(0, 1346));
  EXPECT_EQ(fill(r), DWU_E_DEVEMPTY);
  spit(path(), base.substr(0, 1));
  EXPECT_EQ(fill(r), DWU_E_DEVREAD);
  spit(path(), base.substr(0, 1000));
  EXPECT_EQ(fill(r), DWU_E_DEVREAD) << "header cut short";
  spit(path(), base.substr(0, 1347));
  EXPECT_EQ(fill(r), DWU_E_DEVREAD) << "length word cut short";
  spit(path(), base.substr(0, 1346 + 100));
  EXPECT_EQ(fill(r), DWU_E_DEVINCOMPLETE) << "record ends before its keys";
  std::string huge = base + std::string(5000, '\0');
  plat::PutLe16(reinterpret_cast<uint8_t*>(huge.data()), 4000);
  spit(path(), huge);
  EXPECT_EQ(fill(r), DWU_E_DEVREAD) << "header larger than any kind";
  ::chmod(dir.str().c_str(), 0500);
  if (::access(dir.str().c_str(), W_OK) != 0) {  // not when the tests run as root
    std::memset(&r, 0, sizeof r);
    EXPECT_EQ(dwu_filldev(dir.file("new.dev").c_str(), &r), DWU_E_DEVHEAD);
  }
  ::chmod(dir.str().c_str(), 0700);
}

TEST_F(DevFile, DottedAddressSwitchesToTcp) {
  std::string base = created();
  struct Case {
    const char* devi;
    int16_t prot;
    bool tcp;
  } cases[] = {{"192.168.1.20", 2, true}, {"10.0.1", 2, false}, {"1.2.3.4", 1, true}, {"a.b.c.d.e", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devi);
    std::string b = base;
    uint8_t* rec = reinterpret_cast<uint8_t*>(b.data()) + 1348;
    std::memset(rec + 8, 0, 22);
    std::memcpy(rec + 8, c.devi, std::strlen(c.devi));
    plat::PutLe16(rec + 60, static_cast<uint16_t>(c.prot));  // PROT
    spit(path(), b);
    DeviceRecord r;
    ASSERT_EQ(fill(r), 0);
    if (c.tcp) {
      EXPECT_EQ(r.PROT, 1);
      EXPECT_STREQ(r.STYP, "S");
      if (c.prot == 2) {
        EXPECT_EQ(r.BASE, 1025);
        EXPECT_EQ(r.MOST, 4);
        EXPECT_EQ(r.BAUD, 0);
        EXPECT_STREQ(r.PARI, "");
        EXPECT_EQ(r.RETR, 3) << "RETR keeps its value";
      } else {
        EXPECT_EQ(r.BASE, 0) << "a TCP record is left as it is";
        EXPECT_EQ(r.MOST, 1);
      }
    } else {
      EXPECT_EQ(r.PROT, 2);
      EXPECT_EQ(r.BAUD, 19200);
    }
  }
}

TEST_F(DevFile, HostOptionDoesNotSwitchAndEnvironmentOverrides) {
  created();
  std::strcpy(g_cmdpar.host, "10.1.2.3");
  DeviceRecord r;
  ASSERT_EQ(fill(r), 0);
  EXPECT_STREQ(r.DEVI, "10.1.2.3");
  EXPECT_EQ(r.PROT, 2) << "/host comes after the switch";

  g_cmdpar.host[0] = '\0';
  ::setenv("DWU_PORT", "0x3", 1);
  ::setenv("DWU_DEVICE", "a-very-long-device-name-beyond-22", 1);
  ::setenv("DWU_BAUD", "9600", 1);
  ::setenv("DWU_RCMD", "7", 1);
  ::setenv("DWU_INMO", "0", 1);
  ::setenv("DWU_ERR", std::string(100, 'e').c_str(), 1);
  ASSERT_EQ(fill(r), 0);
  EXPECT_EQ(r.DDID, 3);
  EXPECT_STREQ(r.DEVI, "a-very-long-device-nam") << "cut to the key";
  EXPECT_EQ(r.BAUD, 9600);
  EXPECT_EQ(r.RCMD, 7);
  EXPECT_EQ(r.INMO, 0);
  EXPECT_EQ(std::strlen(r.ELOG), 66u);

  struct Bad {
    const char* name;
    const char* value;
  } bad[] = {{"DWU_PORT", "5"}, {"DWU_PORT", "x"}, {"DWU_BAUD", "300"}, {"DWU_INMO", "2"}};
  for (const Bad& b : bad) {
    dwutest::clear_settings();
    ::setenv(b.name, b.value, 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(fill(r), EDV_PARNOTOK_E) << b.name << "=" << b.value;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind(std::string("Parameter error: ") + b.name + " = ", 0), 0u) << out;
  }
}

}  // namespace
