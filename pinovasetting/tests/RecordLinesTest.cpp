/*
 * Checks the line format in both directions: writeRecord turns a record into KEY=value lines
 * ending in CR LF, and readBlock turns a block of such lines back into a list. The writer tests
 * fix the keys, their order and the default values, since stored blocks and parameter files depend
 * on them. The reader tests fix its tolerance for odd input, and the last test joins both
 * directions.
 */
#include "pinovasetting/core/LineFormat.h"

#include <gtest/gtest.h>

namespace pinovasetting {
namespace {

template <typename Record>
std::string lines(const Record& record) {
    std::string out;
    writeRecord(out, record);
    return out;
}

TEST(RecordLines, EveryKindInItsOrderWithItsDefaults) {
    CDialupSetup dialup{"Home", "0123", 1, "ATZ", "me", "pa=ss", {192, 168, 0, 1}, {}};
    EXPECT_EQ(lines(dialup),
              "PPP_TITLE=Home\r\nPPP_TELNO=0123\r\nPPP_DIALMODE=1\r\nPPP_AT=ATZ\r\nPPP_LOGIN=me\r\n"
              "PPP_PASSWORD=pa=ss\r\nPPP_DNS1=192.168.0.1\r\nPPP_DNS2=0.0.0.0\r\n");
    // Only the name is set, so the remaining lines show the defaults a new record starts with.
    CWLanSetup wlan;
    wlan.name = "Air";
    EXPECT_EQ(lines(wlan),
              "WLAN_TITLE=Air\r\nWLAN_MODE=0\r\nWLAN_ESSID=\r\nWLAN_OWNSSID=\r\nWLAN_SPEED=0\r\nWLAN_CH=0\r\n"
              "WLAN_POWER=0\r\nWLAN_WEPKEY=\r\nWLAN_KEYTYPE=0\r\nWLAN_KEYSIZE=0\r\nWLAN_AUTH=0\r\n");
    // DHCP and automatic DNS default to 1, unlike the other numbers and addresses, which start at
    // zero.
    CNetworkSetup network;
    network.name = "Net";
    network.local = {255, 0, 10, 200};
    EXPECT_EQ(lines(network),
              "NETWORK_TITLE=Net\r\nNETWORK_HOST=\r\nNETWORK_PASSWORD=\r\nNETWORK_DHCP=1\r\n"
              "NETWORK_LOCAL=255.0.10.200\r\nNETWORK_SUBNET=0.0.0.0\r\nNETWORK_GATEWAY=0.0.0.0\r\n"
              "NETWORK_DNSAUTO=1\r\nNETWORK_DNS1=0.0.0.0\r\nNETWORK_DNS2=0.0.0.0\r\n");
    EXPECT_EQ(lines(CFtpSendSetup{"F", "ftp.example", "u", "p", "/in", 1}),
              "FTP_TITLE=F\r\nFTP_SERVER=ftp.example\r\nFTP_LOGIN=u\r\nFTP_PASSWORD=p\r\nFTP_DIR=/in\r\nFTP_OVER=1\r\n");
    EXPECT_EQ(lines(CMailSetup{"M", "smtp", "sl", "sp", "me@example", "", "", ""}),
              "MAIL_TITLE=M\r\nSMTP_SERVER=smtp\r\nSMTP_LOGIN=sl\r\nSMTP_PASSWORD=sp\r\nMAIL_SELFADDRESS=me@example\r\n"
              "POP3_SERVER=\r\nPOP3_LOGIN=\r\nPOP3_PASSWORD=\r\n");
    EXPECT_EQ(lines(CAddressSetup{"A", "you@example"}), "ADDRESS_TITLE=A\r\nADDRESS_EMAIL=you@example\r\n");
    CQuickSendSetup entry;
    entry.name = "Q";
    EXPECT_EQ(lines(entry),
              "QUICK_TITLE=Q\r\nQUICK_CONNECTMODE=0\r\nQUICK_CONNECTNAME=\r\nQUICK_NETWORK=\r\n"
              "QUICK_SENDTYPEMODE=1\r\nQUICK_SENDTYPENAME=\r\nQUICK_ADDRESS=\r\n");
}

TEST(RecordLines, AValueNeverCarriesALineBreak) {
    // A value ends at its first CR or NUL, so the text after it cannot become a line of its own.
    // The explicit length 3 keeps the NUL inside the string; without it the literal would already
    // end at "x".
    EXPECT_EQ(lines(CAddressSetup{"A\r\nADDRESS_EMAIL=forged", std::string("x\0y", 3)}),
              "ADDRESS_TITLE=A\r\nADDRESS_EMAIL=x\r\n");
}

// A title line starts a new record, and fields not named after it keep the values of the record
// before: in the "LF only" case "b" gets the telephone number 12 given under "a". Lines before the
// first title yield no record.
TEST(BlockReader, Rules) {
    struct Case {
        const char* what;
        std::string block;
        std::vector<CDialupSetup> expected;
    };
    CDialupSetup defaults;
    // Builds an expected record from the defaults, so each case states just the fields it changes.
    auto with = [&](auto change) {
        CDialupSetup r = defaults;
        change(r);
        return r;
    };
    // Octets keep their low byte: 300 - 256 gives 44, -1 gives 255, 256 gives 0, and a missing
    // fourth octet is 0. Keys match as a prefix at the start of the line, so "PPP_TITLEX=yes"
    // counts as a title while " PPP_TITLE=no" with its leading blank does not.
    const Case cases[] = {
        {"empty", "", {}},
        {"no title: nothing", "PPP_TELNO=1\r\n", {}},
        {"LF only as CR LF", "PPP_TITLE=a\nPPP_TELNO=12\nPPP_TITLE=b", {with([](auto& r) { r.name = "a"; r.telNo = "12"; }),
                                                                        with([](auto& r) { r.name = "b"; r.telNo = "12"; })}},
        {"first = splits; the rest is the value", "PPP_TITLE=x\r\nPPP_PASSWORD=a=b=\r\n",
         {with([](auto& r) { r.name = "x"; r.password = "a=b="; })}},
        {"low byte of each octet", "PPP_TITLE=x\r\nPPP_DNS1=300.1.2.3\r\nPPP_DNS2=-1.256.7\r\n",
         {with([](auto& r) { r.name = "x"; r.dns1 = {44, 1, 2, 3}; r.dns2 = {255, 0, 7, 0}; })}},
        {"no dot keeps the address", "PPP_TITLE=x\r\nPPP_DNS1=1.2.3.4\r\nPPP_TITLE=y\r\nPPP_DNS1=\r\n",
         {with([](auto& r) { r.name = "x"; r.dns1 = {1, 2, 3, 4}; }), with([](auto& r) { r.name = "y"; r.dns1 = {1, 2, 3, 4}; })}},
        {"integers as the C library converts, saturated", "PPP_TITLE=x\r\nPPP_DIALMODE= -12abc\r\nPPP_TITLE=y\r\nPPP_DIALMODE=99999999999\r\n",
         {with([](auto& r) { r.name = "x"; r.dialMode = -12; }),
          with([](auto& r) { r.name = "y"; r.dialMode = 2147483647; })}},
        {"unknown lines and blanks ignored; key matched at the start", "\r\nfoo=1\r\n PPP_TITLE=no\r\nPPP_TITLEX=yes\r\n",
         {with([](auto& r) { r.name = "yes"; })}},
        {"twice the same name: both", "PPP_TITLE=d\r\nPPP_TITLE=d\r\n",
         {with([](auto& r) { r.name = "d"; }), with([](auto& r) { r.name = "d"; })}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupList<CDialupSetup> got = readBlock<CDialupSetup>(c.block);
        // Must stop the case on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(lines(got[i]), lines(c.expected[i]));
    }
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type.
    EXPECT_EQ(parseInteger("-99999999999"), -2147483647 - 1);
}

// The writer puts out every field, defaults included, so nothing carries over when reading: the
// dhcp 0 of "one" is replaced by the NETWORK_DHCP=1 line of "two". The password "=x=" shows that
// only the first equals sign splits a line.
TEST(BlockReader, WhatTheWriterWroteReadsBack) {
    SetupList<CNetworkSetup> list(2);
    list[0].name = "one";
    list[0].host = "cam-1";
    list[0].dhcp = 0;
    list[1].name = "two";
    list[1].password = "=x=";
    list[1].dns2 = {8, 8, 4, 4};
    std::string block;
    for (auto& r : list) writeRecord(block, r);
    SetupList<CNetworkSetup> back = readBlock<CNetworkSetup>(block);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(lines(back[0]), lines(list[0]));
    EXPECT_EQ(lines(back[1]), lines(list[1]));
}

}  // namespace
}  // namespace pinovasetting
