#pragma once
// The setup records of PinovaSetting and their fields in line order. Every kind lists its
// fields once, in forEachField(), and the line writer, the block reader and the pages all
// walk that list: the keys and their order exist in one place only.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace pinovasetting {

// Four octets, first octet first; 0.0.0.0 means not set.
using IpAddress = std::array<std::uint8_t, 4>;

struct CDialupSetup {
    std::string name{}, telNo{};
    std::int32_t dialMode = 0;  // 0 tone, 1 pulse, -1 neither
    std::string at{}, login{}, password{};
    IpAddress dns1{}, dns2{};
};

struct CWLanSetup {
    std::string name{};
    std::int32_t mode = 0;  // 0 infrastructure, 1 ad hoc
    std::string essid{}, ownSsid{};
    std::int32_t speed = 0, channel = 0, power = 0;
    std::string wepKey{};
    std::int32_t keyType = 0;  // 0 string, 1 hex, -1 neither
    std::int32_t keySize = 0;  // 0 none, 1 40 bit, 2 128 bit
    std::int32_t auth = 0;     // 0 open system, 1 shared key
};

struct CNetworkSetup {
    std::string name{}, host{}, password{};
    std::int32_t dhcp = 1;  // 0 automatic address, 1 the fixed one below, -1 neither
    IpAddress local{}, subnet{}, gateway{};
    std::int32_t dnsAuto = 1;  // 0 automatic DNS servers, 1 the fixed ones below, -1 neither
    IpAddress dns1{}, dns2{};
};

struct CFtpSendSetup {
    std::string name{}, server{}, login{}, password{}, dir{};
    std::int32_t overwriteGuard = 0;  // 1: the camera does not send a name that exists on the server
};

struct CMailSetup {
    std::string name{}, smtpServer{}, smtpLogin{}, smtpPassword{}, selfAddress{}, pop3Server{}, pop3Login{}, pop3Password{};
};

struct CAddressSetup {
    std::string name{}, email{};
};

// One Communication List entry: setups combined by name.
struct CQuickSendSetup {
    std::string name{};
    std::int32_t connectMode = 0;  // 0 dial-up, 1 wireless LAN, -1 neither
    std::string connectName{}, network{};
    std::int32_t sendTypeMode = 1;  // 0 FTP, 1 mail, -1 neither
    std::string sendTypeName{}, address{};
};

template <typename Record>
using SetupList = std::vector<Record>;

template <typename R, typename Kind>
concept Is = std::is_same_v<std::remove_const_t<R>, Kind>;

// Calls field(key, member) for every field of the record in line order; the first one is
// the record's name (its TITLE key).
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CDialupSetup> {
    f("PPP_TITLE", r.name); f("PPP_TELNO", r.telNo); f("PPP_DIALMODE", r.dialMode); f("PPP_AT", r.at);
    f("PPP_LOGIN", r.login); f("PPP_PASSWORD", r.password); f("PPP_DNS1", r.dns1); f("PPP_DNS2", r.dns2);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CWLanSetup> {
    f("WLAN_TITLE", r.name); f("WLAN_MODE", r.mode); f("WLAN_ESSID", r.essid); f("WLAN_OWNSSID", r.ownSsid);
    f("WLAN_SPEED", r.speed); f("WLAN_CH", r.channel); f("WLAN_POWER", r.power); f("WLAN_WEPKEY", r.wepKey);
    f("WLAN_KEYTYPE", r.keyType); f("WLAN_KEYSIZE", r.keySize); f("WLAN_AUTH", r.auth);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CNetworkSetup> {
    f("NETWORK_TITLE", r.name); f("NETWORK_HOST", r.host); f("NETWORK_PASSWORD", r.password);
    f("NETWORK_DHCP", r.dhcp); f("NETWORK_LOCAL", r.local); f("NETWORK_SUBNET", r.subnet);
    f("NETWORK_GATEWAY", r.gateway); f("NETWORK_DNSAUTO", r.dnsAuto); f("NETWORK_DNS1", r.dns1);
    f("NETWORK_DNS2", r.dns2);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CFtpSendSetup> {
    f("FTP_TITLE", r.name); f("FTP_SERVER", r.server); f("FTP_LOGIN", r.login); f("FTP_PASSWORD", r.password);
    f("FTP_DIR", r.dir); f("FTP_OVER", r.overwriteGuard);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CMailSetup> {
    f("MAIL_TITLE", r.name); f("SMTP_SERVER", r.smtpServer); f("SMTP_LOGIN", r.smtpLogin);
    f("SMTP_PASSWORD", r.smtpPassword); f("MAIL_SELFADDRESS", r.selfAddress); f("POP3_SERVER", r.pop3Server);
    f("POP3_LOGIN", r.pop3Login); f("POP3_PASSWORD", r.pop3Password);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CAddressSetup> {
    f("ADDRESS_TITLE", r.name); f("ADDRESS_EMAIL", r.email);
}
template <typename R, typename F> void forEachField(R& r, F&& f) requires Is<R, CQuickSendSetup> {
    f("QUICK_TITLE", r.name); f("QUICK_CONNECTMODE", r.connectMode); f("QUICK_CONNECTNAME", r.connectName);
    f("QUICK_NETWORK", r.network); f("QUICK_SENDTYPEMODE", r.sendTypeMode); f("QUICK_SENDTYPENAME", r.sendTypeName);
    f("QUICK_ADDRESS", r.address);
}

// The registry section each kind is stored in.
template <typename Record> constexpr const char* sectionOf();
template <> constexpr const char* sectionOf<CDialupSetup>() { return "Dialup"; }
template <> constexpr const char* sectionOf<CWLanSetup>() { return "WLan"; }
template <> constexpr const char* sectionOf<CNetworkSetup>() { return "Network"; }
template <> constexpr const char* sectionOf<CFtpSendSetup>() { return "FtpSend"; }
template <> constexpr const char* sectionOf<CMailSetup>() { return "Mail"; }
template <> constexpr const char* sectionOf<CAddressSetup>() { return "Address"; }
template <> constexpr const char* sectionOf<CQuickSendSetup>() { return "QuickSend"; }

// Walks the list from its head: the first record bearing `name` (compared exactly).
template <typename Record>
const Record* findSetup(const SetupList<Record>& list, const std::string& name) {
    for (const Record& r : list)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace pinovasetting
